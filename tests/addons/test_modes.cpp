// SPDX-License-Identifier: GPL-3.0-or-later
// The add and remove modes on the main window: what the controls show, and
// the buttons driven through the window's own dispatch.
#include "AddOnTestSupport.h"

#include "ModalRecorder.h"
#include "addons/AddOnMessages.h"
#include "addons/AddOnProgress.h"
#include "carfolder/frmCarFolderProgress.h"
#include "widgets/ComboInput.h"
#include "widgets/ImageControl.h"
#include "app/WindowPrompts.h"
#include "app/frmVLM.h"
#include "widgets/DirListBox.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

class ModesTest : public AddOnTest
{
protected:
    void SetUp() override
    {
        AddOnTest::SetUp();
        form = std::make_unique<frmVLM>();
        form->Load();
    }
    void show(const QString& folder) { form->dir[0]->setPath(folder); }
    QStringList items(int box) const
    {
        QStringList out;
        for (int i = 0; i < form->cbo[box]->count(); ++i)
            out.append(form->cbo[box]->itemText(i));
        return out;
    }
    static bool samePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }
    QStringList models() const { return form->txt[3]->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    ScopedPrompts scoped{prompts};
    std::unique_ptr<frmVLM> form;
};

TEST_F(ModesTest, APackageFillsTheAddMode)
{
    game.writeFile(teamPath(QStringLiteral("lotus")) + QStringLiteral("\\Cla10a.3do"), "Clark's own shape");
    show(package(QStringLiteral("lotus"), LotusPackage()));

    EXPECT_EQ(items(1), (QStringList{"Complete Lotus", "Wheel Pack", "Mirrors"}));
    EXPECT_EQ(form->cbo[1]->currentIndex(), 0);
    EXPECT_EQ(form->txt[2]->toPlainText(), QStringLiteral("Lotus 49, 1967 season.Cosworth DFV, new shapes and textures."));
    EXPECT_TRUE(samePicture(form->img[0]->pixmap(), LoadResPicture(110)));
    EXPECT_EQ(form->img[1]->pixmap().size(), QSize(6, 4));
    EXPECT_TRUE(form->lbl[6]->isHidden());
    EXPECT_EQ(models(), QStringList{"cla10a.3do"}); // "Excl. Generic" ticked
    EXPECT_EQ(form->lst[0]->count(), 3);            // Clark, Spence, Rodriguez

    // Clearing the box lists the standard shapes too, and leaves the description.
    form->chk[2]->setChecked(false);
    QStringList all = models();
    all.sort();
    EXPECT_EQ(all, (QStringList{"cla10a.3do", "lot10.3do", "lot11.3do", "lot18.3do"}));
    EXPECT_FALSE(form->txt[2]->toPlainText().isEmpty());

    // An item without picture or description file; the model list stays.
    form->cbo[1]->setCurrentIndex(2);
    EXPECT_TRUE(form->txt[2]->toPlainText().isEmpty());
    EXPECT_TRUE(form->img[1]->pixmap().isNull());
    EXPECT_FALSE(form->lbl[6]->isHidden());
    EXPECT_EQ(models().size(), 4);
}

TEST_F(ModesTest, ADescriptorWithoutItemsAndAFolderWithoutDescriptor)
{
    game.writeFile(QStringLiteral("D:\\packages\\bare\\zarvcar.zarv"), "[header]\r\nteam=ferrari\r\n[files]\r\n");
    show(QStringLiteral("D:\\packages\\bare"));
    EXPECT_TRUE(items(1).isEmpty());
    EXPECT_TRUE(samePicture(form->img[0]->pixmap(), LoadResPicture(109)));
    EXPECT_EQ(form->lst[0]->count(), 3); // Bandini, Scarfiotti, Amon
    EXPECT_TRUE(form->txt[2]->toPlainText().isEmpty());

    show(QStringLiteral("D:\\packages"));
    EXPECT_TRUE(items(1).isEmpty());
    EXPECT_TRUE(form->img[0]->pixmap().isNull());
    EXPECT_TRUE(form->img[1]->pixmap().isNull());
    EXPECT_EQ(form->lst[0]->count(), 0);
    EXPECT_TRUE(form->txt[3]->toPlainText().isEmpty());
}

TEST_F(ModesTest, ModelListsComeFromTheTeamsRealFolder)
{
    PackageSpec cooper = AnyTeamPackage();
    cooper.team = QStringLiteral("cooper");
    form->chk[2]->setChecked(false);
    show(package(QStringLiteral("cooper"), cooper));
    QStringList listed = models();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"cov15.3do", "cov16.3do", "cov5.3do"}));

    // A package for any team names no folder: nothing is listed, nothing reported.
    show(package(QStringLiteral("any"), AnyTeamPackage()));
    EXPECT_TRUE(models().isEmpty());
    EXPECT_TRUE(samePicture(form->img[0]->pixmap(), LoadResPicture(104)));
}

TEST_F(ModesTest, AddFilesInstallsAndShowsThePackageAgain)
{
    show(package(QStringLiteral("lotus"), LotusPackage()));
    form->cmd_Click(1);
    ASSERT_EQ(prompts.told.size(), 1);
    // The notice says where the game's own car went.
    EXPECT_TRUE(prompts.told[0].message.startsWith(LoadResString(StringId::CarAdded)));
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("\\cars\\replacedcars\\lotus")));
    EXPECT_FALSE(BusyPointer::isBusy());
    EXPECT_TRUE(game.exists(teamPath(QStringLiteral("lotus")) + QStringLiteral("\\zarvcardesc.zarv")));
    EXPECT_EQ(items(1).size(), 3);

    prompts.told.clear();
    show(QStringLiteral("D:\\packages"));
    const Tree before = gameTree();
    form->cmd_Click(1);
    EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::NoItem()});
    EXPECT_EQ(gameTree(), before);
}

TEST_F(ModesTest, RemoveModeListsPreviewsAndRemoves)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    show(lotus);
    form->cmd_Click(1);              // Complete Lotus
    form->cbo[1]->setCurrentIndex(1);
    form->cmd_Click(1);              // Wheel Pack
    ASSERT_EQ(prompts.told.size(), 2);

    form->cmd_Click(3);
    EXPECT_TRUE(form->fra[2]->isHidden());
    EXPECT_FALSE(form->fra[1]->isHidden());
    EXPECT_EQ(form->cbo[3]->currentText(), QStringLiteral("Lotus"));
    EXPECT_TRUE(samePicture(form->img[2]->pixmap(), LoadResPicture(110)));
    EXPECT_EQ(items(2), (QStringList{"Complete Car", "Wheel Pack"}));
    EXPECT_EQ(form->cbo[2]->currentText(), QStringLiteral("Complete Car"));
    EXPECT_TRUE(form->cmd[4]->isEnabled());
    EXPECT_TRUE(form->txt[1]->toPlainText().startsWith(QLatin1String("Lotus 49")));
    EXPECT_EQ(form->img[1]->pixmap().size(), QSize(6, 4));

    form->cbo[2]->setCurrentIndex(1);
    EXPECT_EQ(form->txt[1]->toPlainText(), QStringLiteral("Dunlop wheelswith period rims."));
    EXPECT_FALSE(form->img[1]->pixmap().isNull()); // the JPEG

    // No: nothing changes.
    prompts.answer = false;
    const Tree before = gameTree();
    form->cmd_Click(4);
    EXPECT_EQ(gameTree(), before);
    EXPECT_EQ(items(2).size(), 2);

    prompts.answer = true;
    form->cmd_Click(4);
    EXPECT_EQ(prompts.messages().last(), LoadResString(StringId::AccessoryRemoved));
    EXPECT_EQ(items(2), QStringList{"Complete Car"});

    form->cmd_Click(4);
    EXPECT_TRUE(prompts.messages().last().startsWith(LoadResString(StringId::CarRemoved)));
    EXPECT_TRUE(items(2).isEmpty());
    EXPECT_FALSE(form->cmd[4]->isEnabled());
    EXPECT_FALSE(form->cbo[2]->isEnabled());
    EXPECT_TRUE(samePicture(form->img[2]->pixmap(), LoadResPicture(110))); // the badge is still shown

    form->cmd_Click(5);
    EXPECT_FALSE(form->fra[2]->isHidden());
    EXPECT_TRUE(form->fra[1]->isHidden());
    EXPECT_EQ(items(1).size(), 3);
    EXPECT_EQ(form->lst[0]->count(), 3);
    EXPECT_TRUE(form->txt[1]->toPlainText().isEmpty());
    EXPECT_EQ(form->cbo[2]->count(), 0);
}

TEST_F(ModesTest, RemoveModeFollowsTheTeamList)
{
    PackageSpec honda = AnyTeamPackage();
    honda.team = QStringLiteral("murasama");
    show(package(QStringLiteral("honda"), honda));
    form->cmd_Click(3);
    EXPECT_EQ(form->cbo[3]->currentText(), QStringLiteral("Honda"));
    EXPECT_TRUE(samePicture(form->img[2]->pixmap(), LoadResPicture(111)));
    EXPECT_FALSE(form->cmd[4]->isEnabled());

    // A record name too short to hold a name: reported, earlier entries kept.
    game.writeFile(teamPath(QStringLiteral("brm")) + QStringLiteral("\\zarvcardesc.zarv"), "car\r\n");
    game.writeFile(teamPath(QStringLiteral("brm")) + QStringLiteral("\\zarvacc_.zar"), "");
    ModalRecorder rec;
    form->cbo[3]->setCurrentIndex(1);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, QStringLiteral("5\nInvalid procedure call or argument\n"
                                                "C:\\sierra\\gpl\\cars\\cars67\\brm\\zarvacc_.zar"));
    EXPECT_EQ(rec.shown[0].caption, QStringLiteral("VelmoraError"));
    EXPECT_EQ(items(2), QStringList{"Complete Car"});
    EXPECT_FALSE(form->cmd[4]->isEnabled());
}

// A long installation shows the car-folder copy's kind of progress window
// (its clock set by the test, so nothing waits); meanwhile the main window
// takes no input, and neither a click on "Add Files" nor the action itself
// starts a second installation. Afterwards the window works as before.
TEST_F(ModesTest, ALongInstallationShowsProgressAndStartsNoSecondOne)
{
    PackageItemSpec item{QStringLiteral("Many Files"), QStringLiteral("accessory"), {}, {}, {}};
    for (int i = 0; i < 12; ++i)
        item.files.append({QStringLiteral("acc%1.srf").arg(i), QByteArray(100, 'x')});
    show(package(QStringLiteral("many"), PackageSpec{QStringLiteral("lotus"), {item}}));
    form->show();

    qint64 now = 0;
    const AddOnWork::ScopedClock clock([&] { return now; });
    int copies = 0;
    QString caption;
    QString counts;
    bool runningInside = false;
    FileFaults::Scoped duringWork([&](FileFaults::Op op, const QString& path) {
        if (op != FileFaults::Op::Write || !path.contains(QStringLiteral("cars67\\lotus\\acc")))
            return;
        now += 400; // each file takes 0.4 s by this clock
        if (++copies != 6)
            return;
        runningInside = AddOnWork::Running();
        if (frmCarFolderProgress* window = AddOnWork::Window()) {
            caption = window->lbl[0]->text();
            counts = window->lbl[1]->text();
        }
        QTest::mouseClick(form->cmd[1], Qt::LeftButton); // dropped: the main window takes no input
        form->cmd[1]->setFocus();
        QTest::keyClick(form->cmd[1], Qt::Key_Space);
        form->cmd_Click(1); // and the action itself does nothing meanwhile
    });
    form->cmd_Click(1);

    EXPECT_EQ(copies, 12); // one installation, each file once
    EXPECT_TRUE(runningInside);
    EXPECT_EQ(caption, QStringLiteral("Installing Many Files ..."));
    // Shown past about a second (the third file), brought up to date at the fifth.
    EXPECT_EQ(counts, ProgressCountsText(5, 500) + QStringLiteral("  (2 s)"));
    EXPECT_EQ(prompts.messages(), QStringList{LoadResString(StringId::AccessoriesAdded)});
    EXPECT_FALSE(AddOnWork::Running());
    EXPECT_EQ(AddOnWork::Window(), nullptr);

    // The same click now installs it again (the earlier installation undone first).
    copies = 0;
    QTest::mouseClick(form->cmd[1], Qt::LeftButton);
    EXPECT_EQ(copies, 12);
    EXPECT_EQ(prompts.messages(), (QStringList{LoadResString(StringId::AccessoriesAdded), LoadResString(StringId::AccessoriesAdded)}));
}
