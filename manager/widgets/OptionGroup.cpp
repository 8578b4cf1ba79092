// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionGroup.h"

#include <QKeyEvent>
#include <QRadioButton>

OptionGroup::OptionGroup(std::initializer_list<QRadioButton*> options) : QObject(*options.begin())
{
    for (QRadioButton* option : options) {
        m_options.append(option);
        option->installEventFilter(this);
        connect(option, &QAbstractButton::toggled, this, &OptionGroup::MoveTabStop);
    }
    MoveTabStop();
}

void OptionGroup::MoveTabStop()
{
    QRadioButton* stop = nullptr;
    for (QRadioButton* option : m_options)
        if (option && option->isChecked())
            stop = option;
    if (!stop && !m_options.isEmpty())
        stop = m_options.first();
    for (QRadioButton* option : m_options)
        if (option)
            option->setFocusPolicy(option == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool OptionGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: step = -1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: step = 1; break;
    default: return false;
    }
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const qsizetype at = m_options.indexOf(static_cast<QRadioButton*>(watched));
    if (at < 0)
        return false;
    // The next option that can be chosen, going round.
    for (qsizetype i = 1; i < m_options.size(); ++i) {
        QRadioButton* next = m_options[(at + step * i + m_options.size()) % m_options.size()];
        if (next && next->isEnabled() && next->isVisibleTo(next->window())) {
            next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            if (!next->isChecked())
                next->click(); // a choice by the user: toggled and clicked, as by the mouse
            break;
        }
    }
    return true;
}
