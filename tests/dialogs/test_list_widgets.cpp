// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ComboInput.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"
#include "platform/VbError.h"
#include "DialogTestSupport.h"
#include "ModalRecorder.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// Folders and files spelled on disk in another case than the tests ask for them.
class ListWidgets : public ::testing::Test
{
protected:
    TempDrives drives;
    void SetUp() override
    {
        drives.makeFolder(QStringLiteral("c/Sierra/GPL/tracks"));
        drives.makeFolder(QStringLiteral("c/Sierra/GPL/Cars"));
        drives.makeFolder(QStringLiteral("c/Sierra/GPL/addons"));
        drives.makeFile(QStringLiteral("c/Sierra/GPL/Driver.INI"));
        drives.makeFile(QStringLiteral("c/Sierra/GPL/gpl.exe"));
        drives.makeFile(QStringLiteral("c/Sierra/GPL/GPL_AI.ini"));
        drives.makeFile(QStringLiteral("c/Sierra/GPL/readme"));
        drives.makeFolder(QStringLiteral("d/Packages/Lotus49"));
    }
};

TEST_F(ListWidgets, DriveListTakesAnyDriveSpelling)
{
    DriveListBox drv;
    ASSERT_EQ(drv.count(), 2);
    EXPECT_TRUE(drv.itemText(0).startsWith(QLatin1String("c: [")));
    EXPECT_EQ(drv.Drive(), QStringLiteral("c:"));
    QSignalSpy change(&drv, &DriveListBox::Change);

    const struct
    {
        const char* given;
        const char* drive;
        int changes;
    } steps[] = {{"d", "d:", 1}, {"D:", "d:", 1}, {"c:\\sierra\\gpl", "c:", 2}, {"C", "c:", 2}, {"d:\\", "d:", 3}};
    for (const auto& s : steps) {
        drv.setDrive(QString::fromLatin1(s.given));
        EXPECT_EQ(drv.Drive(), QString::fromLatin1(s.drive)) << s.given;
        EXPECT_EQ(change.count(), s.changes) << s.given;
    }
    EXPECT_EQ(errorOf([&] { drv.setDrive(QStringLiteral("q:\\")); }), 68);
    EXPECT_EQ(drv.Drive(), QStringLiteral("d:"));

    // The user's choice is a change like any other.
    drv.setFocus();
    QTest::keyClick(&drv, Qt::Key_Up);
    EXPECT_EQ(drv.Drive(), QStringLiteral("c:"));
    EXPECT_EQ(change.count(), 4);
}

TEST_F(ListWidgets, FolderListResolvesCaseAndShowsTheTree)
{
    DirListBox dir;
    QSignalSpy change(&dir, &DirListBox::Change);
    dir.setPath(QStringLiteral("c:\\SIERRA\\gpl\\"));
    EXPECT_EQ(dir.Path(), QStringLiteral("C:\\Sierra\\GPL"));
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(dir.List(-1), QStringLiteral("C:\\Sierra\\GPL"));
    EXPECT_EQ(dir.List(-2), QStringLiteral("C:\\Sierra"));
    EXPECT_EQ(dir.List(-3), QStringLiteral("C:\\"));
    EXPECT_EQ(dir.ListIndex(), -1);
    ASSERT_EQ(dir.ListCount(), 3);
    EXPECT_EQ(dir.List(0), QStringLiteral("C:\\Sierra\\GPL\\addons"));
    EXPECT_EQ(dir.List(1), QStringLiteral("C:\\Sierra\\GPL\\Cars"));
    EXPECT_EQ(dir.List(2), QStringLiteral("C:\\Sierra\\GPL\\tracks"));

    // The same folder in another spelling is no change.
    dir.setPath(QStringLiteral("C:\\sierra\\GPL"));
    EXPECT_EQ(change.count(), 1);

    dir.setPath(QStringLiteral("c:\\"));
    EXPECT_EQ(dir.Path(), QStringLiteral("C:\\"));
    EXPECT_EQ(dir.ListCount(), 1);
    EXPECT_EQ(change.count(), 2);
}

// A new list stands in the program's current folder. It reads that folder only
// when first shown or asked; a path set before then is what it shows.
TEST_F(ListWidgets, NewFolderListStandsInTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(drives.host(QStringLiteral("c/Sierra/GPL")));

    DirListBox asked;
    EXPECT_EQ(asked.Path(), QStringLiteral("C:\\Sierra\\GPL"));
    EXPECT_EQ(asked.ListCount(), 3);
    EXPECT_EQ(asked.ListIndex(), -1);
    EXPECT_EQ(asked.List(-3), QStringLiteral("C:\\"));
    EXPECT_EQ(asked.List(1), QStringLiteral("C:\\Sierra\\GPL\\Cars"));

    DirListBox shown;
    shown.show();
    EXPECT_EQ(shown.rowCount(), 3 + 3);

    DirListBox moved;
    moved.setPath(QStringLiteral("d:\\packages"));
    moved.show();
    EXPECT_EQ(moved.List(-1), QStringLiteral("D:\\Packages"));
    EXPECT_EQ(moved.ListCount(), 1);
    EXPECT_EQ(moved.rowCount(), 2 + 1);
    // Its drive's last folder is still the start folder.
    moved.setPath(QStringLiteral("c:"));
    EXPECT_EQ(moved.Path(), QStringLiteral("C:\\Sierra\\GPL"));

    QDir::setCurrent(previous);
}

TEST_F(ListWidgets, FolderListRefusesMissingFolderAndKeepsItsList)
{
    DirListBox dir;
    dir.setPath(QStringLiteral("c:\\sierra\\gpl"));
    QSignalSpy change(&dir, &DirListBox::Change);
    const int rows = dir.ListCount();
    for (const char* bad : {"c:\\sierra\\nowhere", "c:\\sierra\\gpl\\gpl.exe", "q:\\", "sierra"}) {
        EXPECT_EQ(errorOf([&] { dir.setPath(QString::fromLatin1(bad)); }), 76) << bad;
        EXPECT_EQ(dir.Path(), QStringLiteral("C:\\Sierra\\GPL"));
        EXPECT_EQ(dir.ListCount(), rows);
    }
    EXPECT_EQ(change.count(), 0);
}

TEST_F(ListWidgets, DriveAloneGoesToTheFolderLastShownThere)
{
    DirListBox dir;
    dir.setPath(QStringLiteral("d:"));
    EXPECT_EQ(dir.Path(), QStringLiteral("D:\\"));
    dir.setPath(QStringLiteral("d:\\packages\\lotus49"));
    dir.setPath(QStringLiteral("c:\\sierra"));
    dir.setPath(QStringLiteral("D:"));
    EXPECT_EQ(dir.Path(), QStringLiteral("D:\\Packages\\Lotus49"));
    dir.setPath(QStringLiteral("c:"));
    EXPECT_EQ(dir.Path(), QStringLiteral("C:\\Sierra"));
}

TEST_F(ListWidgets, FolderListClickSelectsDoubleClickOpens)
{
    DirListBox dir;
    dir.resize(300, 300);
    dir.show();
    dir.setPath(QStringLiteral("c:\\sierra\\gpl"));
    QSignalSpy change(&dir, &DirListBox::Change);
    QSignalSpy click(&dir, &DirListBox::Click);
    const QPoint cars = dir.visualRect(dir.model()->index(3 + 1, 0)).center(); // three folders above, then addons, Cars
    QTest::mouseClick(dir.viewport(), Qt::LeftButton, Qt::NoModifier, cars);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(dir.ListIndex(), 1);
    EXPECT_EQ(dir.Path(), QStringLiteral("C:\\Sierra\\GPL"));
    QTest::mouseClick(dir.viewport(), Qt::LeftButton, Qt::NoModifier, cars);
    EXPECT_EQ(click.count(), 2); // the same entry again is still a click
    DoubleClick(dir.viewport(), cars);
    EXPECT_EQ(dir.Path(), QStringLiteral("C:\\Sierra\\GPL\\Cars"));
    EXPECT_EQ(change.count(), 1);
    // Up again through the folder above.
    DoubleClick(dir.viewport(), dir.visualRect(dir.model()->index(1, 0)).center());
    EXPECT_EQ(dir.Path(), QStringLiteral("C:\\Sierra"));
    EXPECT_EQ(change.count(), 2);
}

// A name wider than the list is cut short; its tooltip shows it whole, and a
// name that fits has none.
TEST_F(ListWidgets, FolderListShowsACutShortNameWholeInItsTooltip)
{
    const QString longName = QStringLiteral("Complete Lotus 49 with every wheel and mirror of 1967");
    drives.makeFolder(QStringLiteral("c/Sierra/GPL/") + longName);
    DirListBox dir;
    dir.resize(140, 300);
    dir.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dir));
    dir.setPath(QStringLiteral("c:\\sierra\\gpl"));
    ASSERT_EQ(dir.List(2), QStringLiteral("C:\\Sierra\\GPL\\") + longName); // addons, Cars, then the long one

    const auto tooltipAt = [&](int row) {
        const QRect rect = dir.visualRect(dir.model()->index(row, 0));
        QHelpEvent help(QEvent::ToolTip, rect.center(), dir.viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(dir.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipAt(3 + 0), QString()); // addons fits
    EXPECT_EQ(tooltipAt(3 + 2), longName);
    EXPECT_FALSE(dir.horizontalScrollBar()->isVisible());
}

// A whole list set at once (a package's items) replaces what was there and
// chooses nothing; choosing, the type-ahead search and clearing work on it as
// on entries added one by one.
TEST(ComboItems, ASetInOneGoReplacesTheListAndChoosesNothing)
{
    ComboBox box;
    box.addItem(QStringLiteral("old entry"));
    box.setCurrentIndex(0);
    QSignalSpy click(&box, &ComboBox::Click);

    box.setItems({QStringLiteral("Complete Lotus"), QStringLiteral("Wheel Pack"), QStringLiteral("Mirrors")});
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.currentText(), QString());
    EXPECT_EQ(click.count(), 0);

    EXPECT_EQ(FindString(&box, QStringLiteral("wheel")), 1);
    box.setCurrentIndex(2);
    EXPECT_EQ(box.currentText(), QStringLiteral("Mirrors"));
    EXPECT_EQ(click.count(), 1);

    box.setItems({QStringLiteral("Only")});
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.currentIndex(), -1);
    box.clear();
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(click.count(), 1);
}

TEST(FilePattern, MatchesLikeTheGamesFileSystem)
{
    const struct
    {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Driver.INI", "driver.ini", true},  {"driver.ini.bak", "driver.ini", false},
        {"gpl.exe", "*.*", true},            {"readme", "*.*", true},
        {"gpl.exe", "*.ini;*.EXE", true},    {"gpl.dat", "*.ini; *.exe", false},
        {"a.ini", "?.ini", true},            {"ab.ini", "?.ini", false},
        {"abcabc", "a*c", true},             {"abcd", "a*c", false},
        {"x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileListBox::MatchesPattern(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.matches)
            << c.name << " / " << c.pattern;
}

TEST_F(ListWidgets, FileListFiltersSortsAndReportsChoice)
{
    FileListBox fle;
    fle.resize(300, 300);
    fle.show();
    fle.setPath(QStringLiteral("c:\\sierra\\GPL"));
    EXPECT_EQ(fle.Path(), QStringLiteral("C:\\Sierra\\GPL"));
    QStringList all;
    for (int i = 0; i < fle.ListCount(); ++i)
        all << fle.List(i);
    EXPECT_EQ(all, QStringList({"Driver.INI", "gpl.exe", "GPL_AI.ini", "readme"}));
    EXPECT_EQ(fle.ListIndex(), -1);
    EXPECT_TRUE(fle.FileName().isEmpty());

    fle.setPattern(QStringLiteral("*.ini"));
    ASSERT_EQ(fle.ListCount(), 2);
    QSignalSpy click(&fle, &FileListBox::Click);
    QSignalSpy dblClick(&fle, &FileListBox::DblClick);
    const QPoint second = fle.visualItemRect(fle.item(1)).center();
    QTest::mouseClick(fle.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    EXPECT_EQ(fle.FileName(), QStringLiteral("GPL_AI.ini"));
    EXPECT_EQ(click.count(), 1);
    DoubleClick(fle.viewport(), second);
    EXPECT_EQ(dblClick.count(), 1);

    EXPECT_EQ(errorOf([&] { fle.setPath(QStringLiteral("c:\\sierra\\none")); }), 76);
    EXPECT_EQ(fle.Path(), QStringLiteral("C:\\Sierra\\GPL"));
    EXPECT_EQ(fle.ListCount(), 2);
}

TEST_F(ListWidgets, FocusAloneChoosesNoFile)
{
    FileListBox fle;
    fle.setPath(QStringLiteral("c:\\sierra\\gpl"));
    fle.show();
    QSignalSpy click(&fle, &FileListBox::Click);
    fle.activateWindow();
    fle.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(click.count(), 0);
    EXPECT_TRUE(fle.FileName().isEmpty());
}

}
