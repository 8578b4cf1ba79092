// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A group of option buttons as one stop of the Tab key, as on Windows.
#include <QList>
#include <QObject>
#include <QPointer>
#include <initializer_list>

class QRadioButton;

// Tab and Shift+Tab land on the checked option (the first while none is);
// the arrow keys move the focus and the choice to the previous (Left, Up) or
// next (Right, Down) option, going round at the ends. The group goes with
// the first option.
class OptionGroup : public QObject
{
public:
    explicit OptionGroup(std::initializer_list<QRadioButton*> options);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Only the checked option takes the focus from Tab; all take it from a click.
    void MoveTabStop();

    QList<QPointer<QRadioButton>> m_options;
};
