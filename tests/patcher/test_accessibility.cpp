// SPDX-License-Identifier: GPL-3.0-or-later
// Typhra through a screen reader and the keyboard: each size box is named by
// its field's label (its buddy), not read as its value, and Tab goes through
// the window in reading order.
#include "SyntheticGpl.h"
#include "Typhra.h"
#include "MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TyphraAccessibility, SizeBoxesAreNamedByTheirFieldsAndTabReadsTheWindowInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    synthetic::writeFile(dir.path(), synthetic::gplContent(GplRelease::V1202));
    const MessageHandler previous = setMessageHandler([](QWidget*, const MessageRecord&) {});
    Typhra window(dir.path());
    window.Form_Load();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const struct
    {
        QComboBox* box;
        QLabel* label;
    } fields[] = {
        {window.Chat2, window.ChatLabel},         {window.Fps2, window.FpsLabel},
        {window.OilPress2, window.OilPressLabel}, {window.OilTemp2, window.OilTempLabel},
        {window.Fuel2, window.FuelLabel},         {window.Rpm2, window.RpmLabel},
        {window.Gear2, window.GearLabel},         {window.Speed2, window.SpeedLabel},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.label->text().toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field.box);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(field.label->buddy(), field.box);
        EXPECT_EQ(iface->text(QAccessible::Name), field.label->text());
        EXPECT_EQ(iface->role(), QAccessible::ComboBox);
        EXPECT_FALSE(field.box->currentText().isEmpty());
        EXPECT_EQ(iface->text(QAccessible::Value), field.box->currentText());
    }

    const std::vector<QWidget*> order{window.Valeursdefaut, window.Chat2,  window.Fps2,
                                      window.OilPress2,     window.OilTemp2, window.Fuel2,
                                      window.Rpm2,          window.Gear2,  window.Speed2,
                                      window.Appliquer};
    window.Valeursdefaut->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, order);
    setMessageHandler(previous);
}

} // namespace
