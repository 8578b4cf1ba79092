#include "Modal.h"

#include <QDialog>

namespace {
Modal::Responder& currentResponder()
{
    static Modal::Responder responder;
    return responder;
}
}

int Modal::exec(QDialog& dialog)
{
    if (Responder& responder = currentResponder())
        return responder(dialog);
    return dialog.exec();
}

Modal::ScopedResponder::ScopedResponder(Responder responder)
    : m_previous(std::move(currentResponder()))
{
    currentResponder() = std::move(responder);
}

Modal::ScopedResponder::~ScopedResponder()
{
    currentResponder() = std::move(m_previous);
}
