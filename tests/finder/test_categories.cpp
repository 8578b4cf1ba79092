// SPDX-License-Identifier: GPL-3.0-or-later
// The category table, the category list and the connection step; pages come
// from a site on loopback.
#include "FinderSupport.h"
#include "LoopbackSite.h"
#include "ModalRecorder.h"

#include "app/Globals.h"
#include "finder/frmBrowser.h"
#include "finder/CategoryTable.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {


QString notice()
{
    return LoadResString(StringId::ConnectionMade) + QStringLiteral("\n\n") + LoadResString(StringId::CloseToDisconnect);
}

QStringList listed(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

class FinderTest : public ::testing::Test
{
protected:
    void SetUp() override { strSiteURL = kSite; }
    void TearDown() override { CloseBrowserWindows(); }

    // No test here goes beyond this machine: pages come from the loopback site.
    LoopbackSite site;
    const QString kSite = site.address(QStringLiteral("/zarvo"));
    FinderPage page;
};

TEST(CategoryPageTest, MatchesTheListTextExactly)
{
    const QString kSite = QStringLiteral("http://www.example.com/zarvo");
    strSiteURL = kSite;
    const struct
    {
        const char* category;
        QString address;
    } cases[] = {
        {"Hi-Res Skies", kSite + "/AddOnsSkies.htm"},
        {"F2 & F3 Sites", kSite + "/AddOnsF2andF3Sites.htm"},
        {"Photos / Historical Reference", kSite + "/AddOnsPhotos.htm"},
        {"Tracks", kSite + "/AddOnsTracks.htm"},
        {"cars / carsets", QString()},
        {"Tracks ", QString()},
        {" Tracks", QString()},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CategoryPage(QString::fromLatin1(c.category)), c.address) << c.category;
}

TEST_F(FinderTest, ShowAddOnsOnlyListsTheEightMarkedCategoriesInTableOrder)
{
    page.chk1->setChecked(true);
    EXPECT_EQ(listed(page.cbo0),
              QStringList({"Cars / Carsets", "Dashboards / Cockpits", "Hi-Res Skies", "Paintjobs",
                           "Setups", "Software", "Track Updates", "Tracks"}));
    EXPECT_EQ(page.cbo0->currentIndex(), 0);

    page.chk1->setChecked(false);
    const QStringList all = listed(page.cbo0);
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all.first(), "Cars / Carsets");
    EXPECT_EQ(all.last(), "Tracks");
    // Table order, not alphabetical.
    EXPECT_LT(all.indexOf("Hi-Res Skies"), all.indexOf("Official GPL Sites"));
    EXPECT_LT(all.indexOf("Official GPL Sites"), all.indexOf("Miscellaneous"));
    EXPECT_EQ(page.cbo0->currentText(), "Cars / Carsets");
}

TEST_F(FinderTest, BeforeTheConnectionNothingIsLoadedAndNoEngineStarts)
{
    QSignalSpy navigations(page.web0, &WebBrowser::NavigateRequested);
    page.chk1->setChecked(true);
    page.chk1->setChecked(false);
    Choose(page.cbo0, QStringLiteral("Hi-Res Skies"));
    ASSERT_EQ(page.cbo0->currentText(), "Hi-Res Skies");

    EXPECT_EQ(navigations.count(), 0);
    EXPECT_EQ(page.web0->view(), nullptr);
    for (QWidget* widget : QApplication::allWidgets())
        EXPECT_FALSE(widget->inherits("QWebEngineView")) << "a web view exists";
}

TEST_F(FinderTest, ConnectingLoadsTheFirstCategoryTwiceAndTellsTheUserOnce)
{
    page.chk1->setChecked(true);
    const QString title = page.windowTitle();
    QSignalSpy navigations(page.web0, &WebBrowser::NavigateRequested);
    QSize noticeSize;
    ModalRecorder sizing([&](QDialog& dialog) {
        noticeSize = QSize(Twips::width(&dialog), Twips::height(&dialog));
        return 0;
    });

    page.finder.ConnectToInternet();
    page.finder.ConnectToInternet();
    // Told once the page has come, not before.
    EXPECT_TRUE(sizing.shown.isEmpty());
    EXPECT_EQ(page.windowTitle(), title);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sizing.shown.isEmpty(); }, 30000));
    // The page shown a second time, as a user switching tabs back and forth.
    page.finder.ConnectToInternet();

    EXPECT_TRUE(page.blnConnected);
    ASSERT_EQ(navigations.count(), 2);
    EXPECT_EQ(navigations.at(0).at(0).toString(), kSite + "/AddOnsCars.htm");
    EXPECT_EQ(navigations.at(1).at(0).toString(), kSite + "/AddOnsCars.htm");
    EXPECT_EQ(sizing.shown.size(), 1);
    EXPECT_EQ(noticeSize, QSize(7000, 2000));
    EXPECT_EQ(page.windowTitle(), title + LoadResString(StringId::ConnectedCaption));
    EXPECT_TRUE(page.windowTitle().endsWith("v1.0.0          *** CONNECTED TO INTERNET! ***"));
}

TEST_F(FinderTest, TheNoticeIsTheMessageWindowWithBothTexts)
{
    ModalRecorder rec;
    page.finder.ConnectToInternet();
    page.finder.ConnectToInternet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.isEmpty(); }, 30000));
    // Later pages bring no second notice.
    Choose(page.cbo0, QStringLiteral("Tracks"));
    ASSERT_TRUE(WaitForPage(page.web0, "/zarvo/AddOnsTracks.htm"));
    QTest::qWait(50);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].className, "frmMsgBox");
    EXPECT_EQ(rec.shown[0].text, notice());
}

TEST_F(FinderTest, AfterTheConnectionEachChoiceLoadsItsPage)
{
    ModalRecorder rec;
    page.finder.ConnectToInternet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.isEmpty(); }, 30000));
    QSignalSpy navigations(page.web0, &WebBrowser::NavigateRequested);
    Choose(page.cbo0, QStringLiteral("F2 & F3 Sites"));
    page.chk1->setChecked(true); // refilled: the first entry is chosen again
    ASSERT_EQ(navigations.count(), 2);
    EXPECT_EQ(navigations.at(0).at(0).toString(), kSite + "/AddOnsF2andF3Sites.htm");
    EXPECT_EQ(navigations.at(1).at(0).toString(), kSite + "/AddOnsCars.htm");
}

// The help window opens at once; the notice follows when the category page
// behind the finder's tab has come.
TEST_F(FinderTest, HelpBeforeTheFinderOpensTheHelpWindowAndTheNoticeFollowsThePage)
{
    Twips::setGeometry(&page, 1500, 1000, 9000, 6000);
    ModalRecorder rec;

    page.finder.ShowOnlineHelp();
    const QList<frmBrowser*> browsers = BrowserWindows();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(browsers[0]->URL(), kSite + "/velmorahelpcontents.htm");
    EXPECT_EQ(Twips::geometry(browsers[0]), QRect(1650, 1100, 9000, 6000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.isEmpty(); }, 30000));
    ASSERT_EQ(rec.texts(), QStringList{notice()});
    EXPECT_TRUE(page.windowTitle().endsWith(LoadResString(StringId::ConnectedCaption)));

    // A second request opens another window without a second notice.
    page.finder.ShowOnlineHelp();
    QTest::qWait(50);
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(BrowserWindows().size(), 2);
}

} // namespace
