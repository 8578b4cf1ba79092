// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A screen reader's view of a window, taken through Qt's accessibility
// interfaces: every control that Tab reaches (and every control the caller
// counts as a button) must have a name, must not be named by its value (a
// combo box read as "12"; some of Qt's interfaces give a list's name as its
// value too, which is no fault), and a button must be a push button. Needs
// Qt alone, so that both programs' tests can use it.
#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace accessibility_walk {

// Whether a control is a button to a player though Qt does not know it (a picture).
using IsButton = std::function<bool(QWidget*)>;

inline QString describe(QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char(' ') + w->objectName();
    // Where it is, so that an unnamed control can be found.
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    return text + QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
}

inline void walk(QAccessibleInterface* iface, QStringList& faults, int depth, const IsButton& isButton)
{
    if (!iface || !iface->isValid() || depth > 40)
        return;
    auto* widget = qobject_cast<QWidget*>(iface->object());
    if (widget && widget->isVisible()) {
        const bool button = isButton && isButton(widget);
        const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        if (button || tabStop) {
            const QString name = iface->text(QAccessible::Name).trimmed();
            const QString value = iface->text(QAccessible::Value).trimmed();
            if (name.isEmpty())
                faults << describe(widget) + QStringLiteral(": no name");
            else if (!value.isEmpty() && name == value && name != widget->accessibleName())
                faults << describe(widget) + QStringLiteral(": named by its value \"%1\"").arg(value);
            if (button && iface->role() != QAccessible::Button)
                faults << describe(widget) + QStringLiteral(": a picture button that is no push button");
        }
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), faults, depth + 1, isButton);
}

} // namespace accessibility_walk

// The faults of the window's shown controls; empty when a screen reader finds
// every one named. The window itself must have a name too.
inline QStringList AccessibilityFaultsOf(QWidget* window, const accessibility_walk::IsButton& isButton)
{
    QStringList faults;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        return {QStringLiteral("no accessible interface for the window")};
    if (root->text(QAccessible::Name).trimmed().isEmpty())
        faults << QStringLiteral("the window has no name");
    accessibility_walk::walk(root, faults, 0, isButton);
    return faults;
}
