// SPDX-License-Identifier: GPL-3.0-or-later
// Browser windows: placement, caption, independence and the view's size.
#include "FinderSupport.h"
#include "LoopbackSite.h"
#include "AccessibilityWalk.h"

#include "finder/frmBrowser.h"
#include "platform/Twips.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class BrowserTest : public ::testing::Test
{
protected:
    void TearDown() override { CloseBrowserWindows(); }

    LoopbackSite site;
};

TEST_F(BrowserTest, OpensAtOnePointOneTimesTheCallersPlaceWithItsSize)
{
    ShowBrowser(site.address("/help.htm"), 1500, 1000, 9600, 7200, false);
    const QList<frmBrowser*> windows = BrowserWindows();
    ASSERT_EQ(windows.size(), 1);
    frmBrowser* browser = windows[0];
    EXPECT_EQ(Twips::geometry(browser), QRect(1650, 1100, 9600, 7200));
    EXPECT_FALSE(browser->isMaximized());
    EXPECT_EQ(browser->windowTitle(), " Zarvo's  Tarnell  v1.0.0  - Browser");
    EXPECT_FALSE(browser->windowIcon().isNull());
    // The address bar and, below it, the view fill the window.
    EXPECT_EQ(browser->txtAddress->geometry().united(browser->web->geometry()), browser->rect());
    EXPECT_EQ(browser->web->geometry().top(), browser->txtAddress->geometry().bottom() + 1);
}

TEST_F(BrowserTest, TheAddressOfThePageIsShownAndCannotBeEdited)
{
    site.servePageWithLink("/zarvo/first.htm", "/zarvo/second.htm");
    ShowBrowser(site.address("/zarvo/first.htm"), 0, 0, 6000, 4500, false);
    ASSERT_EQ(BrowserWindows().size(), 1);
    frmBrowser* browser = BrowserWindows()[0];
    EXPECT_TRUE(browser->txtAddress->isVisible());
    EXPECT_TRUE(browser->txtAddress->isReadOnly());
    EXPECT_EQ(browser->txtAddress->text(), site.address("/zarvo/first.htm"));

    // A link followed in the window: the bar follows it.
    ASSERT_TRUE(WaitForPage(browser->web, "/zarvo/first.htm"));
    ASSERT_TRUE(ClickPage(browser->web));
    ASSERT_TRUE(WaitForPage(browser->web, "/zarvo/second.htm"));
    EXPECT_EQ(browser->txtAddress->text(), site.address("/zarvo/second.htm"));
}

// A screen reader finds the window named by its caption, the address bar
// named as what it is (not read as the address) and every control named.
TEST_F(BrowserTest, AScreenReaderFindsTheWindowAndItsControlsNamed)
{
    ShowBrowser(site.address("/help.htm"), 0, 0, 6000, 4500, false);
    ASSERT_EQ(BrowserWindows().size(), 1);
    frmBrowser* browser = BrowserWindows()[0];
    ASSERT_TRUE(WaitForPage(browser->web, "/help.htm"));
    const QStringList faults = AccessibilityFaults(browser);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(browser);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), browser->windowTitle());
    QAccessibleInterface* address = QAccessible::queryAccessibleInterface(browser->txtAddress);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->text(QAccessible::Name), QStringLiteral("Address of the page"));
    EXPECT_EQ(address->text(QAccessible::Value), site.address("/help.htm"));
}

TEST_F(BrowserTest, TheMaximiseFlagMaximises)
{
    ShowBrowser(site.address("/help.htm"), 0, 0, 5160, 3690, true);
    ASSERT_EQ(BrowserWindows().size(), 1);
    EXPECT_TRUE(BrowserWindows()[0]->isMaximized());
}

TEST_F(BrowserTest, TwoCallsOpenTwoIndependentWindows)
{
    ShowBrowser(site.address("/one.htm"), 1500, 1000, 6000, 4500, false);
    ShowBrowser(site.address("/two.htm"), 3000, 2000, 6000, 4500, false);
    QList<frmBrowser*> windows = BrowserWindows();
    ASSERT_EQ(windows.size(), 2);
    std::sort(windows.begin(), windows.end(),
              [](frmBrowser* a, frmBrowser* b) { return a->URL() < b->URL(); });
    ASSERT_TRUE(WaitForPage(windows[1]->web, "/two.htm"));
    EXPECT_EQ(windows[1]->web->title(), LoopbackSite::titleFor("/two.htm"));

    // Closing one leaves the other open and working.
    QPointer<frmBrowser> closed = windows[0];
    closed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    ASSERT_EQ(BrowserWindows(), QList<frmBrowser*>{windows[1]});
    windows[1]->web->Navigate(site.address("/three.htm"));
    ASSERT_TRUE(WaitForPage(windows[1]->web, "/three.htm"));
}

TEST_F(BrowserTest, AMinimisedWindowKeepsItsViewSize)
{
    ShowBrowser(site.address("/help.htm"), 0, 0, 6000, 4500, false);
    ASSERT_EQ(BrowserWindows().size(), 1);
    frmBrowser* browser = BrowserWindows()[0];
    const QSize before = browser->web->size();

    browser->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(browser->isMinimized());
    browser->resize(120, 40);
    EXPECT_EQ(browser->web->size(), before);

    // Restored, the view follows the window again.
    browser->setWindowState(Qt::WindowNoState);
    browser->resize(500, 400);
    EXPECT_EQ(browser->web->size(), QSize(500, 400 - browser->txtAddress->height()));
}

} // namespace
