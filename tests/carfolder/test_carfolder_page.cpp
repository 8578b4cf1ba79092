// SPDX-License-Identifier: GPL-3.0-or-later
// The "Car Folders" tab on the main window: the variant switch on chk(0) and
// "Save" through the real dispatch, message and question windows.
#include "ModalRecorder.h"
#include "app/MainWindowHarness.h"
#include "dialogs/frmMsgBox.h"
#include "dialogs/frmYesNo.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "platform/Twips.h"
#include "roster/TeamTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

QColor textColour(const QWidget* w)
{
    return w->palette().color(QPalette::WindowText);
}

struct Asked
{
    QString className;
    QString text;
    int width = 0;
    int height = 0;
};

// Records each dialog's class, text and size in twips, and answers questions.
struct DialogLog
{
    QList<Asked> asked;
    bool answerYes = true;
    ModalRecorder recorder{[this](QDialog& dialog) {
        Asked a;
        a.className = QString::fromLatin1(dialog.metaObject()->className());
        a.width = Twips::width(&dialog);
        a.height = Twips::height(&dialog);
        if (auto* q = qobject_cast<frmYesNo*>(&dialog)) {
            a.text = q->lbl[0]->text();
            asked.append(a);
            return AnswerYesNo(dialog, answerYes);
        }
        if (auto* m = qobject_cast<frmMsgBox*>(&dialog))
            a.text = m->lbl[0]->text();
        asked.append(a);
        return int(QDialog::Accepted);
    }};
};

class CarFolderPageTest : public ::testing::Test
{
protected:
    void makeCarSet(const QString& folder, const QByteArray& marker)
    {
        for (const TeamRow& row : TeamTable)
            h.game.writeFile(folder + QLatin1Char('\\') + row.folder() + QStringLiteral("\\x.dat"), "x");
        h.game.writeFile(folder + QStringLiteral("\\set.txt"), marker);
    }

    MainWindowHarness h;
};

TEST_F(CarFolderPageTest, TickingSwitchesToTheDeleteVariantAndClearingBack)
{
    frmVLM& f = h.load();
    const QColor buttonText = QApplication::palette().color(QPalette::ButtonText);
    f.txt[0]->setPlainText(QStringLiteral("typed"));

    f.chk[0]->setChecked(true);
    EXPECT_FALSE(f.lbl[3]->isHidden());
    EXPECT_FALSE(f.drv[2]->isEnabled());
    EXPECT_FALSE(f.dir[2]->isEnabled());
    EXPECT_EQ(Twips::left(f.lbl[0]), 330);
    EXPECT_EQ(textColour(f.lbl[0]), QColor(Qt::red));
    EXPECT_EQ(f.lbl[0]->text(), QStringLiteral("*** CURRENT CAR FOLDER WILL BE DELETED! ***"));
    EXPECT_FALSE(f.txt[0]->isEnabled());
    EXPECT_TRUE(f.txt[0]->toPlainText().isEmpty());
    EXPECT_EQ(textColour(f.chk[0]), QColor(Qt::red));

    f.chk[0]->setChecked(false);
    EXPECT_TRUE(f.lbl[3]->isHidden());
    EXPECT_TRUE(f.drv[2]->isEnabled());
    EXPECT_TRUE(f.dir[2]->isEnabled());
    EXPECT_EQ(Twips::left(f.lbl[0]), 120);
    EXPECT_EQ(textColour(f.lbl[0]), buttonText);
    EXPECT_EQ(f.lbl[0]->text(), QStringLiteral("Destination for Current GPL Car Folder"));
    EXPECT_TRUE(f.txt[0]->isEnabled());
    EXPECT_TRUE(f.txt[0]->toPlainText().isEmpty()) << "an emptied name is not restored";
    EXPECT_EQ(textColour(f.chk[0]), buttonText);
}

TEST_F(CarFolderPageTest, SaveWithoutANameAsksForItAndPutsTheFocusThere)
{
    frmVLM& f = h.load();
    f.show();
    f.tabVLM->setCurrentIndex(1);
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.cmd[0]->setFocus();
    DialogLog log;
    f.cmd[0]->click();
    ASSERT_EQ(log.asked.size(), 1);
    EXPECT_EQ(log.asked[0].className, QStringLiteral("frmMsgBox"));
    EXPECT_EQ(log.asked[0].text, QStringLiteral("Please enter the new name for the Current Car Folder."));
    EXPECT_EQ(QApplication::focusWidget(), f.txt[0]);
}

TEST_F(CarFolderPageTest, SaveThroughTheWindowsMovesBothFolders)
{
    makeCarSet(QStringLiteral("D:\\sets\\new"), "new set");
    h.game.makeFolder(QStringLiteral("D:\\archive"));
    frmVLM& f = h.load();
    f.drv[1]->setDrive(QStringLiteral("d"));
    f.dir[1]->setPath(QStringLiteral("D:\\sets\\new"));
    f.drv[2]->setDrive(QStringLiteral("d"));
    f.dir[2]->setPath(QStringLiteral("D:\\archive"));
    f.txt[0]->setPlainText(QStringLiteral("old67"));
    f.opt[0]->setChecked(true);

    DialogLog log;
    f.cmd[0]->click();
    ASSERT_EQ(log.asked.size(), 1);
    EXPECT_EQ(log.asked[0].className, QStringLiteral("frmYesNo"));
    EXPECT_EQ(log.asked[0].width, 5300);
    EXPECT_EQ(log.asked[0].height, 3200);
    EXPECT_TRUE(log.asked[0].text.contains(QStringLiteral("renamed as old67 and will be moved to the selected "
                                                          "destination  and the selected new folder")));
    EXPECT_EQ(h.game.readFile(QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\set.txt")), QByteArray("new set"));
    EXPECT_TRUE(h.game.exists(QStringLiteral("D:\\archive\\old67\\lotus\\lotus.dat")));
    EXPECT_FALSE(h.game.exists(QStringLiteral("D:\\sets\\new")));
}

TEST_F(CarFolderPageTest, InvalidSourceMessageIsSized4000By1500)
{
    h.game.makeFolder(QStringLiteral("D:\\sets\\empty"));
    frmVLM& f = h.load();
    f.drv[1]->setDrive(QStringLiteral("d"));
    f.dir[1]->setPath(QStringLiteral("D:\\sets\\empty"));
    f.chk[0]->setChecked(true);

    DialogLog log;
    f.cmd[0]->click();
    ASSERT_EQ(log.asked.size(), 1);
    EXPECT_EQ(log.asked[0].className, QStringLiteral("frmMsgBox"));
    EXPECT_EQ(log.asked[0].text, QStringLiteral("New Folder is not a valid Car Folder - Please re-select."));
    EXPECT_EQ(log.asked[0].width, 4000);
    EXPECT_EQ(log.asked[0].height, 1500);
    EXPECT_TRUE(h.game.exists(QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\lotus")));
}

// Keys as a person types them: each goes to the control that has the focus.
void Type(QDialog& dialog, const QList<Qt::Key>& keys)
{
    for (const Qt::Key key : keys)
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
}

// The questions whose Yes deletes a folder for good: a stray Enter answers No
// there, and Yes takes a deliberate move to the green button first.
TEST_F(CarFolderPageTest, DeletingQuestionsAnswerNoOnEnter)
{
    const QString carSet = QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\set.txt");
    const struct
    {
        const char* what;
        bool deleteVariant;
        QList<Qt::Key> keys;
        bool deletes;
    } cases[] = {
        {"delete, Enter", true, {Qt::Key_Return}, false},
        {"delete, Space", true, {Qt::Key_Space}, false},
        {"delete, Tab then Enter", true, {Qt::Key_Tab, Qt::Key_Return}, true},
        {"delete, Left then Space", true, {Qt::Key_Left, Qt::Key_Space}, true},
        {"delete, Tab twice then Enter", true, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, false},
        {"overwrite, Enter", false, {Qt::Key_Return}, false},
        {"overwrite, Tab then Enter", false, {Qt::Key_Tab, Qt::Key_Return}, true},
        {"overwrite, Right then Enter", false, {Qt::Key_Right, Qt::Key_Return}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowHarness harness;
        const auto carSetFile = [&](const QString& folder, const QByteArray& marker) {
            for (const TeamRow& row : TeamTable)
                harness.game.writeFile(folder + QLatin1Char('\\') + row.folder() + QStringLiteral("\\x.dat"), "x");
            harness.game.writeFile(folder + QStringLiteral("\\set.txt"), marker);
        };
        carSetFile(QStringLiteral("D:\\sets\\new"), "new set");
        carSetFile(QStringLiteral("D:\\archive\\old67"), "kept set");
        harness.game.writeFile(carSet, "current set");
        frmVLM& f = harness.load();
        f.drv[1]->setDrive(QStringLiteral("d"));
        f.dir[1]->setPath(QStringLiteral("D:\\sets\\new"));
        f.drv[2]->setDrive(QStringLiteral("d"));
        f.dir[2]->setPath(QStringLiteral("D:\\archive"));
        f.txt[0]->setPlainText(QStringLiteral("old67"));
        f.chk[0]->setChecked(c.deleteVariant);
        const QByteArray before = harness.game.readFile(carSet);

        QStringList asked;
        ModalRecorder recorder([&](QDialog& dialog) {
            auto& question = dynamic_cast<frmYesNo&>(dialog);
            asked << question.lbl[0]->text();
            question.show();
            // The first question of the rename variant deletes nothing: Enter is Yes there.
            const bool overwrite = question.lbl[0]->text().startsWith(QStringLiteral("The folder"));
            if (!c.deleteVariant && !overwrite)
                Type(question, {Qt::Key_Return});
            else
                Type(question, c.keys);
            return question.result();
        });
        f.cmd[0]->click();

        ASSERT_EQ(asked.size(), c.deleteVariant ? 1 : 2);
        if (c.deleteVariant) {
            // Deleted, and the new set copied in its place; or nothing changed.
            EXPECT_EQ(harness.game.readFile(carSet), c.deletes ? QByteArray("new set") : before);
        } else {
            EXPECT_EQ(harness.game.readFile(QStringLiteral("D:\\archive\\old67\\set.txt")),
                      c.deletes ? before : QByteArray("kept set"));
            EXPECT_EQ(harness.game.readFile(carSet), c.deletes ? QByteArray("new set") : before);
        }
    }
}

} // namespace
