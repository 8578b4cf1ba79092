// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Dialogs.h"
#include "dialogs/frmFile.h"
#include "dialogs/frmMsgBox.h"
#include "dialogs/frmTeamFolder.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"
#include "DialogTestSupport.h"
#include "ModalRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

QListWidgetItem* fileItem(FileListBox* list, const QString& name)
{
    const auto found = list->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void clickFile(FileListBox* list, const QString& name)
{
    QListWidgetItem* item = fileItem(list, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

void doubleClickFile(FileListBox* list, const QString& name)
{
    QListWidgetItem* item = fileItem(list, name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    DoubleClick(list->viewport(), list->visualItemRect(item).center());
}

// A drive C: with a game folder spelled differently on disk than the callers spell it.
class FileChooser : public ::testing::Test
{
protected:
    TempDrives drives;
    void SetUp() override
    {
        drives.makeFile(QStringLiteral("c/Sierra/GPL/driver.ini"));
        drives.makeFile(QStringLiteral("c/Sierra/GPL/gpl.exe"));
        drives.makeFile(QStringLiteral("c/Sierra/GPL/driver.ini.bak"));
        drives.makeFile(QStringLiteral("c/driver.ini"));
        drives.makeFolder(QStringLiteral("d/Games"));
    }

    // Shows the chooser like ChooseFile does and lets the test act in it.
    template <class Act>
    QString choose(const QString& start, Act&& act, bool* selected = nullptr)
    {
        frmFile chooser;
        chooser.setPath(start);
        chooser.setPattern(QStringLiteral("driver.ini"));
        chooser.setTopCaption(QStringLiteral(" Please select the driver.ini file..."));
        Modal::ScopedResponder responder([&](QDialog& dialog) {
            return ActIn(dialog, [&] { act(dynamic_cast<frmFile&>(dialog)); });
        });
        chooser.ShowModal();
        if (selected)
            *selected = chooser.FileSelected();
        return chooser.FileSelected() ? chooser.lbl[0]->text() : QString();
    }
};

TEST_F(FileChooser, LoadsAtThePathWithTheGreyButton)
{
    choose(QStringLiteral("c:\\sierra\\gpl"), [](frmFile& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral(" Please select the driver.ini file..."));
        EXPECT_EQ(f.drv->Drive(), QStringLiteral("c:"));
        EXPECT_EQ(f.dir->Path(), QStringLiteral("C:\\Sierra\\GPL"));
        EXPECT_EQ(f.fle->Path(), QStringLiteral("C:\\Sierra\\GPL"));
        EXPECT_EQ(f.fle->ListCount(), 1); // the pattern shows driver.ini only
        EXPECT_EQ(f.fle->List(0), QStringLiteral("driver.ini"));
        EXPECT_EQ(f.fle->toolTip(), LoadResString(125));
        EXPECT_EQ(f.img[0]->toolTip(), LoadResString(123));
        EXPECT_EQ(f.img[0]->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(f.img[1]->toolTip(), LoadResString(124));
        EXPECT_EQ(Twips::geometry(f.img[0]), QRect(4000, 3960, 945, 225));
        EXPECT_EQ(Twips::geometry(f.img[1]), QRect(5080, 3960, 945, 225));
        EXPECT_FALSE(f.windowIcon().isNull());
        EXPECT_TRUE(f.lbl[0]->text().isEmpty());
        Click(f.img[1]);
    });
}

TEST_F(FileChooser, AcceptWithoutAFileDoesNothing)
{
    bool stillOpen = false;
    bool selected = true;
    choose(QStringLiteral("c:\\sierra\\gpl"), [&](frmFile& f) {
        Click(f.img[0]);
        QTest::keyClick(f.fle, Qt::Key_Return);
        stillOpen = f.isVisible();
        Click(f.img[1]);
    }, &selected);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(selected);
}

TEST_F(FileChooser, ClickChoosesTheFileAndLightsTheButton)
{
    const QString chosen = choose(QStringLiteral("c:\\sierra\\gpl"), [](frmFile& f) {
        clickFile(f.fle, QStringLiteral("driver.ini"));
        EXPECT_EQ(f.lbl[0]->text(), QStringLiteral("C:\\Sierra\\GPL\\driver.ini"));
        EXPECT_EQ(f.img[0]->toolTip(), LoadResString(126));
        EXPECT_EQ(f.img[0]->cursor().shape(), Qt::BitmapCursor);
        // Another drive keeps the chosen file.
        f.drv->setDrive(QStringLiteral("d"));
        EXPECT_EQ(f.dir->Path(), QStringLiteral("D:\\"));
        EXPECT_EQ(f.fle->Path(), QStringLiteral("D:\\"));
        EXPECT_EQ(f.lbl[0]->text(), QStringLiteral("C:\\Sierra\\GPL\\driver.ini"));
        Click(f.img[0]);
    });
    EXPECT_EQ(chosen, QStringLiteral("C:\\Sierra\\GPL\\driver.ini"));
}

TEST_F(FileChooser, CancelAfterAClickChoosesNothing)
{
    bool selected = true;
    const QString chosen = choose(QStringLiteral("c:\\sierra\\gpl"), [](frmFile& f) {
        clickFile(f.fle, QStringLiteral("driver.ini"));
        Click(f.img[1]);
    }, &selected);
    EXPECT_FALSE(selected);
    EXPECT_TRUE(chosen.isEmpty());
}

TEST_F(FileChooser, DoubleClickAcceptsAtOnce)
{
    bool closed = false;
    const QString chosen = choose(QStringLiteral("c:\\sierra\\gpl"), [&](frmFile& f) {
        doubleClickFile(f.fle, QStringLiteral("driver.ini"));
        closed = !f.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(chosen, QStringLiteral("C:\\Sierra\\GPL\\driver.ini"));
}

TEST_F(FileChooser, DriveRootGivesTwoBackslashes)
{
    const QString chosen = choose(QStringLiteral("c:\\"), [](frmFile& f) {
        EXPECT_EQ(f.dir->Path(), QStringLiteral("C:\\"));
        clickFile(f.fle, QStringLiteral("driver.ini"));
        QTest::keyClick(f.fle, Qt::Key_Return);
    });
    EXPECT_EQ(chosen, QStringLiteral("C:\\\\driver.ini"));
}

TEST_F(FileChooser, EscapeCancels)
{
    bool selected = true;
    choose(QStringLiteral("c:\\sierra\\gpl"), [](frmFile& f) {
        clickFile(f.fle, QStringLiteral("driver.ini"));
        QTest::keyClick(f.fle, Qt::Key_Escape);
    }, &selected);
    EXPECT_FALSE(selected);
}

TEST_F(FileChooser, MissingStartFolderIsReported)
{
    ModalRecorder recorder([](QDialog& dialog) {
        if (auto* f = qobject_cast<frmFile*>(&dialog)) {
            EXPECT_TRUE(f->windowTitle().isEmpty()); // the rest of the load was skipped
            return int(QDialog::Rejected);
        }
        return int(QMessageBox::Ok);
    });
    frmFile chooser;
    chooser.setPath(QStringLiteral("c:\\nowhere"));
    chooser.setTopCaption(QStringLiteral("x"));
    chooser.ShowModal();
    ASSERT_EQ(recorder.shown.size(), 2);
    EXPECT_EQ(recorder.shown[0].className, QStringLiteral("QMessageBox"));
    EXPECT_TRUE(recorder.shown[0].text.startsWith(QLatin1String("76\n")));
    EXPECT_FALSE(chooser.FileSelected());
}

// ---- team chooser ----

TEST(TeamChooser, LoadsTheSevenTeamsWithNothingChosen)
{
    frmTeamFolder chooser;
    chooser.Load();
    QStringList teams;
    for (int i = 0; i < chooser.cbo[0]->count(); ++i)
        teams << chooser.cbo[0]->itemText(i);
    EXPECT_EQ(teams, QStringList({"Brabham", "BRM", "Cooper", "Eagle", "Ferrari", "Honda", "Lotus"}));
    EXPECT_EQ(chooser.cbo[0]->currentIndex(), -1);
    EXPECT_TRUE(chooser.cbo[0]->currentText().isEmpty());
    EXPECT_TRUE(chooser.cbo[0]->isEditable());
    EXPECT_EQ(QSize(Twips::width(&chooser), Twips::height(&chooser)), QSize(3600, 1785));
    EXPECT_TRUE(chooser.img[0]->toolTip().isEmpty());
}

TEST(TeamChooser, EmptyTextAsksAgainAndAnyTextIsAccepted)
{
    const struct
    {
        const char* typed;
        bool byEnter;
    } cases[] = {{"Lotus", false}, {" ", false}, {"Matra", true}, {"Bra", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList events;
        ModalRecorder recorder([&](QDialog& dialog) {
            if (auto* box = qobject_cast<frmMsgBox*>(&dialog)) {
                events << QStringLiteral("message %1 x %2").arg(Twips::width(box)).arg(Twips::height(box));
                return ActIn(dialog, [&] { Click(box->img[0]); });
            }
            auto& chooser = dynamic_cast<frmTeamFolder&>(dialog);
            return ActIn(dialog, [&] {
                Click(chooser.img[0]);
                events << QStringLiteral("open %1").arg(chooser.isVisible());
                QTest::keyClicks(chooser.cbo[0]->lineEdit(), QString::fromLatin1(c.typed));
                if (c.byEnter)
                    QTest::keyClick(chooser.cbo[0]->lineEdit(), Qt::Key_Return);
                else
                    Click(chooser.img[0]);
                events << QStringLiteral("open %1").arg(chooser.isVisible());
                EXPECT_EQ(chooser.cbo[0]->count(), 7);
            });
        });
        EXPECT_EQ(ChooseTeam(), QString::fromLatin1(c.typed));
        EXPECT_EQ(events, QStringList({"message 3600 x 1785", "open 1", "open 0"}));
        EXPECT_EQ(recorder.texts(),
                  QStringList({QStringLiteral("Please select the team that these files are to be added to:"),
                               QStringLiteral("Please select the team.")}));
    }
}

}
