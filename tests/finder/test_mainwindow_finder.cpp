// SPDX-License-Identifier: GPL-3.0-or-later
// The finder inside the real main window: its dispatch rows, the tab switch,
// the help buttons, and the web engine that is not started until needed.
#include "FinderSupport.h"
#include "GameFixture.h"
#include "LoopbackSite.h"
#include "ModalRecorder.h"

#include "widgets/ComboInput.h"
#include "app/Globals.h"
#include "app/frmVLM.h"
#include "finder/frmBrowser.h"
#include "dialogs/frmURL.h"
#include "finder/AddOnFinder.h"
#include "finder/WebEngineModule.h"
#include "platform/SettingsStore.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

bool AnyWebViewExists()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->inherits("QWebEngineView"))
            return true;
    }
    return false;
}

class MainWindowFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A first run: "Show Add-ons Only" is stored as ticked during the load.
        SettingsStore::remove(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"),
                              QStringLiteral("AddOnsOnly"));
        game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
        strSiteURL = site.address(QStringLiteral("/zarvo"));
        UnloadURLEditor();
        form = std::make_unique<frmVLM>();
        form->Load();
        Twips::setGeometry(form.get(), 1500, 1000, Twips::width(form.get()), Twips::height(form.get()));
    }
    void TearDown() override
    {
        CloseBrowserWindows();
        UnloadURLEditor();
        form.reset();
    }

    WebBrowser* web() { return form->finder().web(); }

    LoopbackSite site;
    GameFixture game;
    std::unique_ptr<frmVLM> form;
};

TEST_F(MainWindowFinderTest, TheLoadFillsTheListButStartsNoWebEngine)
{
    EXPECT_TRUE(form->chk[1]->isChecked());
    EXPECT_EQ(form->cbo[0]->count(), 8);
    EXPECT_EQ(form->cbo[0]->currentText(), "Cars / Carsets");
    Choose(form->cbo[0], QStringLiteral("Hi-Res Skies"));
    form->chk[1]->setChecked(false);
    EXPECT_EQ(form->cbo[0]->count(), 18);

    EXPECT_EQ(form->web[0], nullptr);
    EXPECT_FALSE(AnyWebViewExists());
    EXPECT_TRUE(site.requests.isEmpty());
    EXPECT_FALSE(form->windowTitle().contains(LoadResString(StringId::ConnectedCaption)));
}

// Qt WebEngine in the process at all (linked, or its module loaded).
bool WebEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST_F(MainWindowFinderTest, TheWindowStartsWithoutQtWebEngineAndLoadsItForTheFirstPage)
{
    if (WebEngineModuleLoaded())
        GTEST_SKIP() << "an earlier test in this process loaded the engine; ctest runs each test alone";
    EXPECT_FALSE(WebEngineMapped());

    PageLoads loads(web());
    ModalRecorder rec;
    form->tabVLM->setCurrentIndex(2);
    ASSERT_TRUE(loads.waitFor("/zarvo/AddOnsCars.htm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.isEmpty(); }, 30000)); // the notice follows the page
    EXPECT_TRUE(WebEngineModuleLoaded());
    EXPECT_TRUE(WebEngineMapped());
    EXPECT_TRUE(form->web[0]->inherits("QWebEngineView"));
}

TEST_F(MainWindowFinderTest, TheFindAddOnsTabConnectsOnceAndLoadsTheChosenCategory)
{
    const QString title = form->windowTitle();
    PageLoads loads(web());
    {
        ModalRecorder rec;
        form->tabVLM->setCurrentIndex(2);
        form->tabVLM->setCurrentIndex(0);
        form->tabVLM->setCurrentIndex(2);
        EXPECT_TRUE(rec.shown.isEmpty()); // nothing has come from the site yet
        EXPECT_EQ(form->windowTitle(), title);
        ASSERT_TRUE(loads.waitFor("/zarvo/AddOnsCars.htm"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.isEmpty(); }, 30000));
        form->tabVLM->setCurrentIndex(0);
        form->tabVLM->setCurrentIndex(2);
        QTest::qWait(50);
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].text, LoadResString(StringId::ConnectionMade) + "\n\n" + LoadResString(StringId::CloseToDisconnect));
    }
    EXPECT_TRUE(form->blnConnected);
    EXPECT_EQ(form->windowTitle(), title + LoadResString(StringId::ConnectedCaption));
    ASSERT_NE(form->web[0], nullptr);
    EXPECT_EQ(form->web[0], web()->view());

    Choose(form->cbo[0], QStringLiteral("Hi-Res Skies"));
    ASSERT_TRUE(loads.waitFor("/zarvo/AddOnsSkies.htm"));
    EXPECT_EQ(web()->title(), LoopbackSite::titleFor("/zarvo/AddOnsSkies.htm"));

    // "Update URL" with a new address reloads the category there.
    const QString moved = site.address(QStringLiteral("/moved"));
    ModalRecorder editor([&](QDialog& dialog) {
        auto& url = dynamic_cast<frmURL&>(dialog);
        url.txt[0]->setText(moved);
        emit url.img[0]->Click();
        return url.result();
    });
    form->cmd[2]->click();
    EXPECT_EQ(strSiteURL, moved);
    ASSERT_TRUE(loads.waitFor("/moved/AddOnsSkies.htm"));
}

TEST_F(MainWindowFinderTest, HelpButtonsConnectThenOpenTheHelpPageBesideTheWindow)
{
    QList<int> browsersAtNotice;
    ModalRecorder rec([&](QDialog&) {
        browsersAtNotice.append(int(BrowserWindows().size()));
        return 0;
    });
    PageLoads categoryLoads(web());
    form->pic_Click(1);

    QList<frmBrowser*> browsers = BrowserWindows();
    ASSERT_EQ(browsers.size(), 1);
    EXPECT_EQ(Twips::geometry(browsers[0]),
              QRect(1650, 1100, Twips::width(form.get()), Twips::height(form.get())));
    ASSERT_TRUE(WaitForPage(browsers[0]->web, "/zarvo/velmorahelpcontents.htm"));
    EXPECT_EQ(browsers[0]->web->title(), LoopbackSite::titleFor("/zarvo/velmorahelpcontents.htm"));
    // The page behind the finder's tab came along with the first help
    // request, and the notice with it.
    ASSERT_TRUE(categoryLoads.waitFor("/zarvo/AddOnsCars.htm"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.isEmpty(); }, 30000));
    EXPECT_EQ(browsersAtNotice, QList<int>{1});

    form->pic_Click(0);
    QTest::qWait(50);
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(BrowserWindows().size(), 2);
    EXPECT_EQ(form->windowTitle().count(QStringLiteral("*** CONNECTED TO INTERNET! ***")), 1);
}

// No network, or no such site: the engine shows its own error page, and the
// program says nothing of a connection until a page has actually come.
TEST_F(MainWindowFinderTest, AnUnreachableSiteBringsNoNoticeAndNoMarker)
{
    QTcpServer probe; // a loopback port where nothing listens
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    strSiteURL = QStringLiteral("http://127.0.0.1:%1/zarvo").arg(port);
    const QString title = form->windowTitle();

    QSignalSpy finished(web(), &WebBrowser::loadFinished);
    ModalRecorder rec;
    form->tabVLM->setCurrentIndex(2);
    // The first category's page has failed, and the time a success would
    // take to be told has passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() >= 1; }, 30000));
    QTest::qWait(1000);
    for (const QList<QVariant>& load : finished)
        EXPECT_FALSE(load.at(0).toBool());
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_TRUE(site.requests.isEmpty());

    // Once the site can be reached, the first page that comes brings them.
    strSiteURL = site.address(QStringLiteral("/zarvo"));
    Choose(form->cbo[0], QStringLiteral("Tracks"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rec.shown.isEmpty(); }, 30000));
    EXPECT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(form->windowTitle(), title + LoadResString(StringId::ConnectedCaption));
}

} // namespace
