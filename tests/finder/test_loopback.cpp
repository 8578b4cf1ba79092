// SPDX-License-Identifier: GPL-3.0-or-later
// The finder against a real web site: a small HTTP server on loopback in this
// process, pages with their own titles, and the real web engine loading them.
// No Chromium flags are needed: on the offscreen platform Qt WebEngine already
// runs without GPU. As root the test script sets QTWEBENGINE_DISABLE_SANDBOX=1.
#include "FinderSupport.h"
#include "LoopbackSite.h"
#include "ModalRecorder.h"

#include "app/Globals.h"
#include "finder/frmBrowser.h"
#include "dialogs/frmURL.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UnloadURLEditor();
        strSiteURL = site.address(QStringLiteral("/zarvo"));
        page.chk1->setChecked(true);
    }
    void TearDown() override
    {
        CloseBrowserWindows();
        UnloadURLEditor();
    }

    // Connects, and waits for the notice that follows the first page.
    void connect()
    {
        ModalRecorder notice;
        page.finder.ConnectToInternet();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.shown.isEmpty(); }, 30000));
        ASSERT_EQ(notice.shown.size(), 1);
    }

    LoopbackSite site;
    FinderPage page;
};

TEST_F(LoopbackTest, TheChosenCategoryIsLoadedOnlyAfterTheConnection)
{
    Choose(page.cbo0, QStringLiteral("Hi-Res Skies"));
    ASSERT_EQ(page.cbo0->currentText(), "Hi-Res Skies");
    EXPECT_EQ(page.web0->view(), nullptr);

    PageLoads loads(page.web0);
    connect();
    ASSERT_TRUE(loads.waitFor("/zarvo/AddOnsCars.htm"));
    EXPECT_EQ(page.web0->title(), LoopbackSite::titleFor("/zarvo/AddOnsCars.htm"));
    // Before the connection nothing at all reached the site.
    ASSERT_FALSE(site.requests.isEmpty());
    EXPECT_EQ(site.requests.first(), "/zarvo/AddOnsCars.htm");

    Choose(page.cbo0, QStringLiteral("Hi-Res Skies"));
    ASSERT_TRUE(WaitForPage(page.web0, "/zarvo/AddOnsSkies.htm"));
    EXPECT_EQ(page.web0->title(), LoopbackSite::titleFor("/zarvo/AddOnsSkies.htm"));
    EXPECT_EQ(site.requests.last(), "/zarvo/AddOnsSkies.htm");
}

TEST_F(LoopbackTest, UpdateURLReloadsTheCategoryAtTheNewAddressOnlyWhenItChanged)
{
    connect();
    Choose(page.cbo0, QStringLiteral("Hi-Res Skies"));
    ASSERT_TRUE(WaitForPage(page.web0, "/zarvo/AddOnsSkies.htm"));

    QSignalSpy navigations(page.web0, &WebBrowser::NavigateRequested);
    const QString sameAddress = strSiteURL;
    const QString moved = site.address(QStringLiteral("/moved"));
    // Cancelled, and saved unchanged: no reload.
    for (const auto& [typed, button] : {std::pair{moved, 1}, std::pair{sameAddress, 0}}) {
        ModalRecorder rec([&](QDialog& dialog) {
            auto& url = static_cast<frmURL&>(dialog);
            url.txt[0]->setText(typed);
            emit url.img[button]->Click();
            return url.result();
        });
        page.finder.UpdateURL();
        EXPECT_EQ(strSiteURL, sameAddress);
    }
    EXPECT_EQ(navigations.count(), 0);

    ModalRecorder rec([&](QDialog& dialog) {
        auto& url = static_cast<frmURL&>(dialog);
        url.txt[0]->setText(QStringLiteral("  ") + moved + QStringLiteral(" "));
        emit url.img[0]->Click();
        return url.result();
    });
    page.finder.UpdateURL();
    EXPECT_EQ(strSiteURL, moved);
    EXPECT_EQ(StoredSiteURL(), moved);
    ASSERT_TRUE(WaitForPage(page.web0, "/moved/AddOnsSkies.htm"));
    EXPECT_EQ(page.web0->title(), LoopbackSite::titleFor("/moved/AddOnsSkies.htm"));
    EXPECT_EQ(navigations.count(), 1);
}

TEST_F(LoopbackTest, HelpOpensTheHelpPageInABrowserWindow)
{
    PageLoads categoryLoads(page.web0);
    ModalRecorder notice;
    page.finder.ShowOnlineHelp();
    const QList<frmBrowser*> windows = BrowserWindows();
    ASSERT_EQ(windows.size(), 1);

    ASSERT_TRUE(WaitForPage(windows[0]->web, "/zarvo/velmorahelpcontents.htm"));
    EXPECT_EQ(windows[0]->web->title(),
              LoopbackSite::titleFor("/zarvo/velmorahelpcontents.htm"));
    EXPECT_TRUE(site.requests.contains("/zarvo/velmorahelpcontents.htm"));
    // The category page behind the finder's tab was loaded as well, and with
    // it came the notice.
    ASSERT_TRUE(categoryLoads.waitFor("/zarvo/AddOnsCars.htm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.shown.isEmpty(); }, 30000));
    EXPECT_EQ(notice.shown.size(), 1);
}

} // namespace
