// SPDX-License-Identifier: GPL-3.0-or-later
// The web-address editor: saving, refusing empty text, cancelling, and the
// stay-loaded lifecycle that keeps the typed text between uses.
#include "FinderSupport.h"
#include "ModalRecorder.h"

#include "app/Globals.h"
#include "dialogs/frmURL.h"
#include "resources/StringTable.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kOld = QStringLiteral("http://www.example.com/zarvo");

// Answers the editor as a user would: types the text, then presses a button
// (0 green, 1 red) or closes the window (-1). Other dialogs are acknowledged.
std::function<int(QDialog&)> editor(const QString& typed, int button)
{
    return [typed, button](QDialog& dialog) {
        auto* url = qobject_cast<frmURL*>(&dialog);
        if (!url)
            return 0;
        url->txt[0]->setText(typed);
        if (button < 0)
            url->close();
        else
            emit url->img[button]->Click();
        return url->result();
    };
}

class URLEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UnloadURLEditor();
        strSiteURL = kOld;
        StoreSiteURL(kOld);
    }
    void TearDown() override { UnloadURLEditor(); }
};

TEST_F(URLEditorTest, SavingTrimsTheAddressAndStoresItAtOnce)
{
    ModalRecorder rec(editor(QStringLiteral("   http://zarvo.example.org/site   "), 0));
    ShowURLEditor();

    EXPECT_EQ(strSiteURL, "http://zarvo.example.org/site");
    EXPECT_EQ(StoredSiteURL(), "http://zarvo.example.org/site");
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].className, "frmURL");
    EXPECT_EQ(rec.shown[0].caption, " Zarvo Internet Address (url)");
    ASSERT_NE(URLEditorInstance(), nullptr);
    EXPECT_FALSE(URLEditorInstance()->isVisible());
}

TEST_F(URLEditorTest, EmptyOrBlankTextIsRefusedAndKeptForTheNextUse)
{
    for (const QString& typed : {QString(), QStringLiteral("     ")}) {
        SCOPED_TRACE(typed.size());
        ModalRecorder rec(editor(typed, 0));
        ShowURLEditor();

        EXPECT_EQ(strSiteURL, kOld);
        EXPECT_EQ(StoredSiteURL(), kOld);
        ASSERT_EQ(rec.shown.size(), 2);
        EXPECT_EQ(rec.shown[1].className, "frmMsgBox");
        EXPECT_EQ(rec.shown[1].text, LoadResString(StringId::AskSiteUrl));

        // Reopened, the editor shows what was typed, not the stored address.
        QString shownText;
        ModalRecorder reopen([&](QDialog& dialog) {
            shownText = static_cast<frmURL&>(dialog).txt[0]->text();
            return 0;
        });
        ShowURLEditor();
        EXPECT_EQ(shownText, typed);
    }
}

// Only a web page's address without user information is kept; an address
// typed without a scheme gets https.
TEST_F(URLEditorTest, OnlyWebAddressesWithoutUserInformationAreSaved)
{
    const struct
    {
        const char* typed;
        const char* saved; // null: refused
    } cases[] = {
        {"www.example.org/zarvo", "https://www.example.org/zarvo"},
        {"127.0.0.1:8080/zarvo", "https://127.0.0.1:8080/zarvo"},
        {"HTTPS://Zarvo.example.org/site", "HTTPS://Zarvo.example.org/site"},
        {"http://zarvo.example.org", "http://zarvo.example.org"},
        {"javascript:alert(document.cookie)", nullptr},
        {"data:text/html,<b>x</b>", nullptr},
        {"file:///etc/passwd#", nullptr},
        {"http://user:pass@zarvo.example.org/site", nullptr},
        {"https://player@zarvo.example.org", nullptr},
        {"ftp://zarvo.example.org/site", nullptr},
        {"steam://run/12345", nullptr},
        {"http://", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        strSiteURL = kOld;
        StoreSiteURL(kOld);
        ModalRecorder rec(editor(QString::fromLatin1(c.typed), 0));
        ShowURLEditor();
        if (c.saved) {
            EXPECT_EQ(strSiteURL, c.saved);
            EXPECT_EQ(StoredSiteURL(), c.saved);
            EXPECT_EQ(rec.shown.size(), 1);
            continue;
        }
        EXPECT_EQ(strSiteURL, kOld);
        EXPECT_EQ(StoredSiteURL(), kOld);
        ASSERT_EQ(rec.shown.size(), 2);
        EXPECT_EQ(rec.shown[1].className, "frmMsgBox");
        EXPECT_TRUE(rec.shown[1].text.startsWith(QStringLiteral("%1 was not saved: ").arg(c.typed)))
            << rec.shown[1].text.toStdString();
    }
}

TEST_F(URLEditorTest, CancelChangesNothingButKeepsTheTypedText)
{
    ModalRecorder rec(editor(QStringLiteral("http://typed.example.net"), 1));
    ShowURLEditor();
    EXPECT_EQ(strSiteURL, kOld);
    EXPECT_EQ(StoredSiteURL(), kOld);
    frmURL* first = URLEditorInstance();
    ASSERT_NE(first, nullptr);

    QString shownText;
    ModalRecorder reopen([&](QDialog& dialog) {
        shownText = static_cast<frmURL&>(dialog).txt[0]->text();
        return 0;
    });
    ShowURLEditor();
    EXPECT_EQ(URLEditorInstance(), first);
    EXPECT_EQ(shownText, "http://typed.example.net");
}

TEST_F(URLEditorTest, TheCloseButtonUnloadsSoTheNextUseShowsTheSiteAddress)
{
    {
        ModalRecorder rec(editor(QStringLiteral("http://typed.example.net"), -1));
        ShowURLEditor();
    }
    EXPECT_EQ(strSiteURL, kOld);
    EXPECT_EQ(URLEditorInstance(), nullptr);

    QString shownText;
    ModalRecorder reopen([&](QDialog& dialog) {
        shownText = static_cast<frmURL&>(dialog).txt[0]->text();
        return 0;
    });
    ShowURLEditor();
    EXPECT_EQ(shownText, kOld);
}

TEST_F(URLEditorTest, EnterSavesAndEscapeCancels)
{
    const struct
    {
        Qt::Key key;
        QString expected;
    } cases[] = {{Qt::Key_Escape, kOld}, {Qt::Key_Return, QStringLiteral("http://keyed.example.org")}};
    for (const auto& c : cases) {
        ModalRecorder rec([&](QDialog& dialog) {
            auto& url = static_cast<frmURL&>(dialog);
            url.txt[0]->setText(QStringLiteral("http://keyed.example.org"));
            QTest::keyClick(url.txt[0], c.key);
            return url.result();
        });
        ShowURLEditor();
        EXPECT_EQ(strSiteURL, c.expected) << c.key;
        EXPECT_NE(URLEditorInstance(), nullptr);
    }
}

} // namespace
