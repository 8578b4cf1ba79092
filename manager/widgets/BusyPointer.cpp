// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusyPointer.h"

#include <QCursor>
#include <QGuiApplication>

bool BusyPointer::isBusy()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

void BusyPointer::set(bool busy)
{
    if (busy) {
        if (!isBusy())
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

BusyPointer::Scope::Scope() : m_wasBusy(isBusy())
{
    set(true);
}

BusyPointer::Scope::~Scope()
{
    set(m_wasBusy);
}

BusyPointer::Pause::Pause() : m_wasBusy(isBusy())
{
    set(false);
}

BusyPointer::Pause::~Pause()
{
    if (m_wasBusy)
        set(true);
}
