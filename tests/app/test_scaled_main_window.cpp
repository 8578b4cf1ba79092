// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's frames as it shows them, at whatever scale factor the
// test runs at: ctest runs these cases again at 1.25x, 1.5x, 1.75x and 2x
// (QT_SCALE_FACTOR). Every framed control of every page keeps its four edges.
#include "MainWindowHarness.h"
#include "WholeFrameCheck.h"
#include "addons/RemoveMode.h"

#include <QLayout>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ScaledMainWindow, EveryFrameOfEveryPageIsWhole)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    const struct
    {
        const char* page;
        int tab;
        bool removeMode;
    } pages[] = {{"add", 0, false},          {"remove", 0, true},        {"car folders", 1, false},
                 {"find add-ons", 2, false}, {"GPL directory", 3, false}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        {
            const QSignalBlocker quiet(f.tabVLM);
            f.tabVLM->setCurrentIndex(p.tab);
        }
        if (p.removeMode)
            f.removeMode().EnterRemoveMode();
        if (p.tab == 2) {
            // The web view fills the area with its page; here the control
            // that holds it is filled with a page colour in its place.
            QWidget* page = f.webArea->layout()->itemAt(0)->widget();
            ASSERT_NE(page, nullptr);
            QPalette colour = page->palette();
            colour.setColor(QPalette::Window, QColor(0xf4, 0xf1, 0xea));
            page->setPalette(colour);
            page->setAutoFillBackground(true);
        }
        const QStringList faults = BrokenFrames(&f, f.tabVLM->currentWidget());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
