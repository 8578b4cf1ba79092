// SPDX-License-Identifier: GPL-3.0-or-later
// The car-folder switch without windows: checks, questions, the disk steps in
// their order, and what is left when a step fails for real.
#include "GameFixture.h"
#include "ScriptedPrompts.h"
#include "carfolder/CarFolderSwitch.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "roster/TeamTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = CarFolderSwitch::Outcome;

const QString kGpl = QStringLiteral("C:\\sierra\\gpl");
const QString kCars = QStringLiteral("C:\\sierra\\gpl\\cars\\cars67");

// Every file and folder under a host folder, with a digest of each file's bytes.
using Tree = std::map<std::string, std::string>;
Tree snapshot(const QString& hostRoot)
{
    Tree tree;
    QDirIterator it(hostRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const std::string key = QDir(hostRoot).relativeFilePath(path).toStdString();
        QFile file(path);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
            tree[key] = "<special>"; // never opened: a pipe would wait for a writer
        else if (it.fileInfo().isDir())
            tree[key + "/"] = "";
        else if (file.open(QIODevice::ReadOnly))
            tree[key] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex().toStdString();
        else
            tree[key] = "<unreadable>";
    }
    return tree;
}

class CarFolderSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.buildInstallation(kGpl);
        game.writeFile(kCars + QStringLiteral("\\old-set.txt"), "the old car set");
        makeCarSet(QStringLiteral("D:\\sets\\new"), "the new car set");
    }

    // A folder with the seven team folders and a marker file.
    void makeCarSet(const QString& folder, const QByteArray& marker, bool capitals = false,
                    const QString& leaveOut = QString()) const
    {
        for (const TeamRow& row : TeamTable) {
            if (row.folder() == leaveOut)
                continue;
            const QString team = capitals ? row.folder().toUpper() : row.folder();
            game.writeFile(folder + QLatin1Char('\\') + team + QLatin1Char('\\') + row.folder()
                               + QStringLiteral(".dat"),
                           "data " + row.folder().toLatin1());
        }
        game.writeFile(folder + QStringLiteral("\\set.txt"), marker);
    }

    CarFolderChoices renameChoices(const QString& name = QStringLiteral("old67"), bool move = false) const
    {
        CarFolderChoices c;
        c.gplFolder = kGpl + QLatin1Char('\\');
        c.source = QStringLiteral("D:\\sets\\new");
        c.destination = QStringLiteral("D:\\archive");
        c.newName = name;
        c.moveSource = move;
        game.makeFolder(c.destination);
        return c;
    }

    CarFolderChoices deleteChoices(bool move = false) const
    {
        CarFolderChoices c = renameChoices(QString(), move);
        c.deleteCurrent = true;
        return c;
    }

    Outcome save(const CarFolderChoices& choices)
    {
        const FileSystem fs;
        CarFolderSwitch sw(fs, prompts);
        return sw.Save(choices);
    }

    Tree everything() const { return snapshot(game.driveHost('C').section('/', 0, -2)); }

    // No temporary copy left beside the car folder.
    QStringList strays() const
    {
        return QDir(game.host(kGpl + QStringLiteral("\\cars"))).entryList(QDir::AllEntries | QDir::Hidden
                                                                         | QDir::NoDotAndDotDot);
    }

    GameFixture game;
    ScriptedPrompts prompts;
};

TEST_F(CarFolderSwitchTest, EmptyNameOnlyAsksForTheName)
{
    CarFolderChoices c = renameChoices(QString());
    c.source = QStringLiteral("D:\\does\\not\\exist"); // not even looked at
    const auto before = everything();
    EXPECT_EQ(save(c), Outcome::NameMissing);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_EQ(prompts.told[0].message, QStringLiteral("Please enter the new name for the Current Car Folder."));
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_TRUE(prompts.errors().isEmpty());
    EXPECT_EQ(everything(), before);
}

TEST_F(CarFolderSwitchTest, SourceWithoutAllSevenTeamFoldersIsRefused)
{
    for (const TeamRow& missing : TeamTable) {
        SCOPED_TRACE(missing.TeamFolder);
        const QString folder = QStringLiteral("D:\\six\\") + missing.folder();
        makeCarSet(folder, "six", false, missing.folder());
        game.makeFolder(folder + QStringLiteral("\\extra")); // other folders do not count
        for (const bool deleteVariant : {false, true}) {
            prompts = ScriptedPrompts();
            CarFolderChoices c = deleteVariant ? deleteChoices() : renameChoices();
            c.source = folder;
            const auto before = everything();
            EXPECT_EQ(save(c), Outcome::NotValid);
            ASSERT_EQ(prompts.told.size(), 1);
            EXPECT_EQ(prompts.told[0].message, QStringLiteral("New Folder is not a valid Car Folder - Please re-select."));
            EXPECT_EQ(prompts.told[0].width, 4000);
            EXPECT_EQ(prompts.told[0].height, 1500);
            EXPECT_TRUE(prompts.asked.isEmpty());
            EXPECT_EQ(everything(), before);
        }
    }
}

TEST_F(CarFolderSwitchTest, TeamFoldersInCapitalsPassTheValidityTest)
{
    makeCarSet(QStringLiteral("D:\\sets\\CAPS"), "caps", true);
    CarFolderChoices c = renameChoices();
    c.source = QStringLiteral("D:\\sets\\caps");
    prompts.answerWith = [](const QString&) { return false; };
    EXPECT_EQ(save(c), Outcome::Declined);
    EXPECT_TRUE(prompts.told.isEmpty());
    EXPECT_EQ(prompts.asked.size(), 1);
}

TEST_F(CarFolderSwitchTest, QuestionTextsAreJoinedExactlyAsWritten)
{
    struct Case
    {
        bool deleteVariant;
        bool move;
        const char* text;
    };
    const Case cases[] = {
        {false, false,
         "The current GPL car folder will be renamed as old67 and will be moved to the selected destination  and "
         "the selected new folder will become the new GPL Cars Folder by being copied into the GPL folder.\r\n\r\n"
         "Do you wish to continue?"},
        {false, true,
         "The current GPL car folder will be renamed as old67 and will be moved to the selected destination  and "
         "the selected new folder will become the new GPL Cars Folder by being moved into the GPL folder.\r\n\r\n"
         "Do you wish to continue?"},
        {true, false,
         "The current GPL car folder will be deleted  and the selected new folder will become the new GPL Cars "
         "Folder by being copied into the GPL folder.\r\n\r\nDo you wish to continue?"},
    };
    for (const Case& k : cases) {
        prompts = ScriptedPrompts();
        prompts.answerWith = [](const QString&) { return false; };
        const CarFolderChoices c = k.deleteVariant ? deleteChoices(k.move) : renameChoices(QStringLiteral("old67"), k.move);
        const auto before = everything();
        EXPECT_EQ(save(c), Outcome::Declined);
        ASSERT_EQ(prompts.asked.size(), 1);
        EXPECT_EQ(prompts.asked[0].message, QString::fromLatin1(k.text));
        EXPECT_EQ(prompts.asked[0].width, 5300);
        EXPECT_EQ(prompts.asked[0].height, 3200);
        // Only the delete variant's Yes deletes the car folder for good.
        EXPECT_EQ(prompts.asked[0].deletes, k.deleteVariant);
        EXPECT_EQ(everything(), before) << "answering No changes nothing";
    }
}

TEST_F(CarFolderSwitchTest, DeleteAndCopyReplacesTheCarFolderAndKeepsTheSource)
{
    EXPECT_EQ(save(deleteChoices(false)), Outcome::Done);
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("\\set.txt")), QByteArray("the new car set"));
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("\\old-set.txt")));
    EXPECT_EQ(game.readFile(QStringLiteral("D:\\sets\\new\\set.txt")), QByteArray("the new car set"));
    EXPECT_EQ(snapshot(game.host(kCars)), snapshot(game.host(QStringLiteral("D:\\sets\\new"))));
    EXPECT_EQ(strays(), QStringList{QStringLiteral("cars67")});
    EXPECT_TRUE(prompts.errors().isEmpty());
    // Aside first, deleted only once the new one is in.
    EXPECT_EQ(prompts.steps, (QStringList{"Setting the current car folder aside",
                                          "Copying the new car folder into the GPL folder",
                                          "Deleting the previous car folder"}));
}

TEST_F(CarFolderSwitchTest, DeleteTakesReadOnlyFilesToo)
{
    const QString readOnly = game.host(kCars + QStringLiteral("\\lotus\\lotus.dat"));
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    EXPECT_EQ(save(deleteChoices(false)), Outcome::Done);
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("\\old-set.txt")));
}

TEST_F(CarFolderSwitchTest, RenameAndMoveOnOneDriveRenamesBothFolders)
{
    // The source and the game share a drive here, so both moves are renames.
    makeCarSet(QStringLiteral("C:\\sets\\new"), "the new car set");
    CarFolderChoices c = renameChoices(QStringLiteral("Old67"), true);
    c.source = QStringLiteral("C:\\sets\\new");
    c.destination = QStringLiteral("C:\\archive");
    game.makeFolder(c.destination);
    struct stat before {};
    ::stat(QFile::encodeName(game.host(QStringLiteral("C:\\sets\\new\\set.txt"))).constData(), &before);
    const auto oldTree = snapshot(game.host(kCars));

    EXPECT_EQ(save(c), Outcome::Done);
    EXPECT_EQ(snapshot(game.host(QStringLiteral("C:\\archive\\Old67"))), oldTree);
    EXPECT_EQ(QFileInfo(game.host(QStringLiteral("C:\\archive\\Old67"))).fileName(), QStringLiteral("Old67"));
    EXPECT_FALSE(game.exists(QStringLiteral("C:\\sets\\new")));
    struct stat after {};
    ::stat(QFile::encodeName(game.host(kCars + QStringLiteral("\\set.txt"))).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a move on one drive is a rename, not a copy";
    EXPECT_EQ(prompts.progressCalls, 0);
}

TEST_F(CarFolderSwitchTest, ExistingDestinationAsksAgain)
{
    game.writeFile(QStringLiteral("D:\\archive\\old67\\earlier.txt"), "an earlier folder");
    const QString target = QStringLiteral("D:\\archive\\old67");

    // No to the second question: nothing changes.
    prompts.answerWith = [](const QString& q) { return q.startsWith(QStringLiteral("The current")); };
    const auto before = everything();
    EXPECT_EQ(save(renameChoices()), Outcome::Declined);
    ASSERT_EQ(prompts.asked.size(), 2);
    EXPECT_EQ(prompts.asked[1].message,
              QStringLiteral("The folder \r\nD:\\archive\\old67\r\n already exists.\r\n\r\nDo you wish to continue "
                             "(which will overwrite this folder with the current GPL Car Folder)?"));
    EXPECT_EQ(prompts.asked[1].width, 5300);
    EXPECT_EQ(prompts.asked[1].height, 3200);
    EXPECT_TRUE(prompts.asked[1].deletes);
    EXPECT_EQ(everything(), before);

    // Yes: the old folder there goes, the current car folder takes its place.
    prompts = ScriptedPrompts();
    EXPECT_EQ(save(renameChoices()), Outcome::Done);
    EXPECT_FALSE(game.exists(target + QStringLiteral("\\earlier.txt")));
    EXPECT_EQ(game.readFile(target + QStringLiteral("\\old-set.txt")), QByteArray("the old car set"));
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("\\set.txt")), QByteArray("the new car set"));
}

TEST_F(CarFolderSwitchTest, OverwriteDeletesWithoutForce)
{
    game.writeFile(QStringLiteral("D:\\archive\\old67\\locked.txt"), "read-only");
    QFile::setPermissions(game.host(QStringLiteral("D:\\archive\\old67\\locked.txt")), QFileDevice::ReadOwner);
    const auto before = everything();
    EXPECT_EQ(save(renameChoices()), Outcome::Failed);
    EXPECT_EQ(prompts.errors(), QList<int>{VbErr::PermissionDenied});
    EXPECT_TRUE(prompts.told.isEmpty());
    EXPECT_EQ(everything(), before);
}

// The source vanishes between the checks and the step: the new folder cannot
// come in, and the current car folder, already moved away, goes back.
TEST_F(CarFolderSwitchTest, FailedBringInPutsTheCurrentCarFolderBack)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        prompts = ScriptedPrompts();
        const auto oldTree = snapshot(game.host(kCars));
        prompts.answerWith = [&](const QString&) {
            QDir(game.host(QStringLiteral("D:\\sets\\new"))).removeRecursively();
            return true;
        };
        EXPECT_EQ(save(renameChoices(QStringLiteral("old67"), move)), Outcome::Failed);
        EXPECT_EQ(snapshot(game.host(kCars)), oldTree);
        EXPECT_FALSE(game.exists(QStringLiteral("D:\\archive\\old67")));
        EXPECT_EQ(strays(), QStringList{QStringLiteral("cars67")});
        EXPECT_EQ(prompts.errors(), QList<int>{VbErr::PathNotFound});
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_EQ(prompts.told[0].message,
                  QStringLiteral("The new car folder could not be brought in. The current car folder has been put "
                                 "back as C:\\sierra\\gpl\\cars\\cars67."));
        EXPECT_EQ(prompts.steps.last(), QStringLiteral("Putting the current car folder back"));
        makeCarSet(QStringLiteral("D:\\sets\\new"), "the new car set");
    }
}

// Once the copy has begun, links to nowhere appear in every team folder of the
// source: the copy breaks off halfway, for real. Returns the progress hook.
std::function<void(const QString&)> breakOffHalfway(const QString& hostSource, const QString& stepPrefix)
{
    return [hostSource, stepPrefix](const QString& caption) {
        if (!caption.startsWith(stepPrefix))
            return;
        for (const TeamRow& row : TeamTable) {
            const QString team = hostSource + QLatin1Char('/') + row.folder();
            QFile::link(team + QStringLiteral("/gone.bin"), team + QStringLiteral("/dangling.3do"));
        }
    };
}

// The regular files and folders of a snapshot, without the links to nowhere.
Tree withoutDangling(Tree tree)
{
    std::erase_if(tree, [](const auto& entry) { return entry.second == "<unreadable>"; });
    return tree;
}

// A copy that breaks off halfway leaves no half car folder: the current one is back, whole.
TEST_F(CarFolderSwitchTest, CopyBrokenOffHalfwayLeavesNoHalfFolder)
{
    prompts.onProgress = breakOffHalfway(game.host(QStringLiteral("D:\\sets\\new")), QStringLiteral("Copying"));
    const auto oldTree = snapshot(game.host(kCars));
    EXPECT_EQ(save(renameChoices()), Outcome::Failed);
    EXPECT_GT(prompts.progressCalls, 0) << "the copy had started";
    EXPECT_EQ(snapshot(game.host(kCars)), oldTree);
    EXPECT_EQ(strays(), QStringList{QStringLiteral("cars67")});
    EXPECT_FALSE(game.exists(QStringLiteral("D:\\archive\\old67")));
    EXPECT_EQ(prompts.errors().size(), 1);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("has been put back")));
}

// Bringing in fails because a file took the car folder's place; putting the
// old folder back fails for the same reason. The report says where it is.
TEST_F(CarFolderSwitchTest, WhenPuttingBackFailsTheReportSaysWhereTheFolderIs)
{
    const QString blocker = game.host(kCars);
    prompts.onProgress = [&](const QString& caption) {
        if (caption.startsWith(QStringLiteral("Copying")) && !QFileInfo::exists(blocker)) {
            QFile file(blocker);
            file.open(QIODevice::WriteOnly);
        }
    };
    const auto oldTree = snapshot(game.host(kCars));
    EXPECT_EQ(save(renameChoices()), Outcome::Failed);
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\old67"))), oldTree);
    ASSERT_EQ(prompts.errors().size(), 1);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.startsWith(
        QStringLiteral("The new car folder could not be brought in, and the current car folder could not be put "
                       "back. It is now at D:\\archive\\old67. The game has no car folder until it is moved back to "
                       "C:\\sierra\\gpl\\cars\\cars67. (error 58: ")))
        << prompts.told[0].message.toStdString();
    // The blocking file, and the record that tells the next Save and start where the old folder is.
    EXPECT_EQ(strays(), (QStringList{QStringLiteral("carfolderswitch.zarv"), QStringLiteral("cars67")}));
}

// The delete variant only sets the current car folder aside before the new
// one is in: when the new one cannot come, the old one is back, whole.
TEST_F(CarFolderSwitchTest, DeleteVariantPutsTheOldFolderBackWhenTheCopyFails)
{
    const auto oldTree = snapshot(game.host(kCars));
    prompts.answerWith = [&](const QString&) {
        QDir(game.host(QStringLiteral("D:\\sets\\new"))).removeRecursively();
        return true;
    };
    EXPECT_EQ(save(deleteChoices(false)), Outcome::Failed);
    EXPECT_EQ(snapshot(game.host(kCars)), oldTree);
    EXPECT_EQ(strays(), QStringList{QStringLiteral("cars67")});
    EXPECT_EQ(prompts.errors(), QList<int>{VbErr::PathNotFound});
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_EQ(prompts.told[0].message,
              QStringLiteral("The new car folder could not be brought in. The current car folder has been put back as "
                             "C:\\sierra\\gpl\\cars\\cars67."));
    EXPECT_EQ(prompts.steps.first(), QStringLiteral("Setting the current car folder aside"));
}

TEST_F(CarFolderSwitchTest, UnsafeChoicesAreRefusedBeforeAnyChange)
{
    makeCarSet(kCars + QStringLiteral("\\spare\\set"), "inside the car folder");
    makeCarSet(kGpl + QStringLiteral("\\cars"), "holds the car folder");
    makeCarSet(QStringLiteral("D:\\archive\\old67\\set"), "inside the target");
    struct Case
    {
        const char* what;
        bool deleteVariant;
        const char* source;
        const char* destination;
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"source is the car folder", true, "C:\\SIERRA\\gpl\\cars\\Cars67", "D:\\archive", "",
         "The selected new folder is the current GPL car folder - Please re-select."},
        {"source inside the car folder", false, "C:\\sierra\\gpl\\cars\\cars67\\spare\\set", "D:\\archive", "x",
         "The selected new folder lies inside the current GPL car folder - Please re-select."},
        {"source holds the car folder", true, "C:\\sierra\\gpl\\cars", "D:\\archive", "",
         "The selected new folder holds the current GPL car folder - Please re-select."},
        {"destination is the car folder", false, "D:\\sets\\new", "C:\\sierra\\gpl\\cars\\cars67", "x",
         "The destination lies inside the current GPL car folder - Please choose another destination."},
        {"destination inside the car folder", false, "D:\\sets\\new", "C:\\sierra\\gpl\\cars\\cars67\\lotus", "x",
         "The destination lies inside the current GPL car folder - Please choose another destination."},
        {"target is the car folder", false, "D:\\sets\\new", "C:\\sierra\\gpl\\cars", "CARS67",
         "The new name and destination lead to the current GPL car folder itself or to a folder that holds it - "
         "Please choose another name or destination."},
        {"target holds the car folder", false, "D:\\sets\\new", "C:\\sierra", "gpl",
         "The new name and destination lead to the current GPL car folder itself or to a folder that holds it - "
         "Please choose another name or destination."},
        {"destination inside the source", false, "D:\\sets\\new", "D:\\sets\\new\\lotus", "old67",
         "The destination lies inside the selected new folder, so the current GPL car folder would end up inside "
         "the new one - Please choose another destination."},
        {"destination is the source", false, "D:\\sets\\new", "D:\\Sets\\New", "old67",
         "The destination lies inside the selected new folder, so the current GPL car folder would end up inside "
         "the new one - Please choose another destination."},
        {"overwriting would delete the source", false, "D:\\archive\\old67\\set", "D:\\archive", "old67",
         "The selected new folder lies inside the folder D:\\archive\\old67, which would be overwritten - Please "
         "choose another name or destination."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        prompts = ScriptedPrompts();
        CarFolderChoices c = renameChoices();
        c.deleteCurrent = k.deleteVariant;
        c.source = QString::fromLatin1(k.source);
        c.destination = QString::fromLatin1(k.destination);
        c.newName = QString::fromLatin1(k.name);
        const auto before = everything();
        EXPECT_EQ(save(c), Outcome::Refused);
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_EQ(prompts.told[0].message, QString::fromLatin1(k.message));
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(CarFolderSwitchTest, NamesThatAreNoFolderNamesAreRefusedBeforeAnyChange)
{
    for (const char* name : {"..", ".", "a\\b", "a/b", "x:y", "what?", " . "}) {
        SCOPED_TRACE(name);
        prompts = ScriptedPrompts();
        const CarFolderChoices c = renameChoices(QString::fromLatin1(name));
        const auto before = everything();
        EXPECT_EQ(save(c), Outcome::Failed);
        EXPECT_EQ(prompts.errors(), QList<int>{VbErr::BadFileName});
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_EQ(everything(), before);
    }
}

// Mode and modification time of a file, as stat gives them.
struct Kept
{
    mode_t mode;
    qint64 mtime;
    bool operator==(const Kept&) const = default;
};

Kept keptOf(const QString& hostPath)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(hostPath).constData(), &st), 0) << hostPath.toStdString();
    return {mode_t(st.st_mode & 07777), qint64(st.st_mtim.tv_sec)};
}

void makeOld(const QString& hostPath, mode_t mode)
{
    const struct timespec times[2] = {{978307200, 0}, {978307200, 0}}; // 1 January 2001
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(hostPath).constData(), times, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(hostPath).constData(), mode), 0);
}

TEST_F(CarFolderSwitchTest, CopyKeepsReadOnlyFlagsAndTimes)
{
    const QString lotus = game.host(QStringLiteral("D:\\sets\\new\\lotus\\lotus.dat"));
    const QString set = game.host(QStringLiteral("D:\\sets\\new\\set.txt"));
    makeOld(lotus, 0444);
    makeOld(set, 0640);
    const Kept lotusWas = keptOf(lotus);
    const Kept setWas = keptOf(set);
    ASSERT_EQ(lotusWas.mode, mode_t(0444));

    EXPECT_EQ(save(renameChoices(QStringLiteral("old67"), false)), Outcome::Done);
    EXPECT_EQ(keptOf(game.host(kCars + QStringLiteral("\\lotus\\lotus.dat"))), lotusWas);
    EXPECT_EQ(keptOf(game.host(kCars + QStringLiteral("\\set.txt"))), setWas);
}

// A relative link whose target stays inside the set comes across as the same link.
void expectSameLinks(const QString& cars)
{
    char target[64] = {};
    ASSERT_GT(::readlink(QFile::encodeName(cars + QStringLiteral("/lotus49")).constData(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "lotus");
    char fileTarget[64] = {};
    ASSERT_GT(::readlink(QFile::encodeName(cars + QStringLiteral("/brm/set-link.txt")).constData(), fileTarget,
                         sizeof fileTarget - 1), 0);
    EXPECT_STREQ(fileTarget, "../set.txt");
    EXPECT_TRUE(QFileInfo::exists(cars + QStringLiteral("/lotus49/lotus.dat")));
}

void addInsideLinks(const QString& hostSet)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("lotus"), hostSet + QStringLiteral("/lotus49"))); // a folder
    ASSERT_TRUE(QFile::link(QStringLiteral("../set.txt"), hostSet + QStringLiteral("/brm/set-link.txt")));
}

TEST_F(CarFolderSwitchTest, LinksInsideTheSetAreCopiedAsTheSameLinks)
{
    addInsideLinks(game.host(QStringLiteral("D:\\sets\\new")));
    EXPECT_EQ(save(renameChoices(QStringLiteral("old67"), false)), Outcome::Done);
    EXPECT_TRUE(prompts.errors().isEmpty());
    expectSameLinks(game.host(kCars));
}

TEST_F(CarFolderSwitchTest, LinksLeadingOutOfTheSetAreRefusedByName)
{
    const QString set = game.host(QStringLiteral("D:\\sets\\new"));
    const struct
    {
        const char* what;
        const char* where;
        QString target;
    } cases[] = {
        {"relative, out of the set", "/ferrari/shared", QStringLiteral("../../common")},
        {"full path", "/eagle/engine.3do", game.host(QStringLiteral("D:\\common\\engine.3do"))},
    };
    game.writeFile(QStringLiteral("D:\\common\\engine.3do"), "shared");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts = ScriptedPrompts();
        const QString link = set + QString::fromLatin1(c.where);
        ASSERT_TRUE(QFile::link(c.target, link));
        const CarFolderChoices choices = renameChoices();
        const auto before = everything();
        EXPECT_EQ(save(choices), Outcome::Refused);
        ASSERT_EQ(prompts.told.size(), 1);
        const QString named = QStringLiteral("D:\\sets\\new") + QString::fromLatin1(c.where).replace('/', '\\');
        EXPECT_TRUE(prompts.told[0].message.contains(named)) << prompts.told[0].message.toStdString();
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_EQ(everything(), before);
        QFile::remove(link);
    }
}

// A switch cut short leaves the game without its car folder. The next Save
// must not switch again (a repeated switch with the same name would overwrite
// the only copy of the old set); it says where the old folder is.
TEST_F(CarFolderSwitchTest, AfterAnInterruptedSwitchTheNextSaveRefusesAndSaysWhere)
{
    const auto oldTree = snapshot(game.host(kCars));
    const QString blocker = game.host(kCars);
    prompts.onProgress = [&](const QString& caption) {
        if (caption.startsWith(QStringLiteral("Copying")) && !QFileInfo::exists(blocker)) {
            QFile file(blocker);
            file.open(QIODevice::WriteOnly);
        }
    };
    ASSERT_EQ(save(renameChoices()), Outcome::Failed);
    QFile::remove(blocker); // the game has no car folder now
    const FileSystem fs;
    EXPECT_TRUE(CarFolderSwitch::SwitchWasCutShort(fs, kGpl + QLatin1Char('\\')));

    for (const bool deleteVariant : {false, true}) {
        SCOPED_TRACE(deleteVariant ? "delete" : "same name again");
        prompts = ScriptedPrompts();
        const auto before = everything();
        EXPECT_EQ(save(deleteVariant ? deleteChoices() : renameChoices()), Outcome::Refused);
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("is missing"))) << prompts.told[0].message.toStdString();
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("\r\nD:\\archive\\old67\r\n")));
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\old67"))), oldTree) << "the only copy";
    }

    // Without any record, a missing car folder is refused all the same.
    QFile::remove(game.host(kGpl + QStringLiteral("\\cars\\carfolderswitch.zarv")));
    prompts = ScriptedPrompts();
    EXPECT_EQ(save(renameChoices()), Outcome::Refused);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("is missing")));
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\old67"))), oldTree);
}

// A record left behind with the car folder in place and nothing aside (it
// could not be removed after a finished switch, or was put there by hand):
// nothing to tell, and the next Save switches.
TEST_F(CarFolderSwitchTest, LeftoverRecordWithNothingAsideIsQuietlyCleared)
{
    const QString record = kGpl + QStringLiteral("\\cars\\carfolderswitch.zarv");
    game.writeFile(record, "old=D:\\archive\\old67\r\nnew=D:\\sets\\new\r\nphase=in\r\n");
    const FileSystem fs;
    EXPECT_FALSE(CarFolderSwitch::SwitchWasCutShort(fs, kGpl + QLatin1Char('\\')));
    EXPECT_TRUE(CarFolderSwitch::InterruptedNotice(fs, kGpl + QLatin1Char('\\')).isEmpty());
    const auto before = snapshot(game.host(kCars));

    EXPECT_EQ(save(renameChoices()), Outcome::Done);
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\old67"))), before);
    EXPECT_FALSE(game.exists(record));
}

// A second entry in cars\ whose name is cars67 in other letters: the game
// sees one of them, and the new set could end up merged into the other one.
// What differs between two snapshots, for failure messages.
std::string changes(const Tree& a, const Tree& b)
{
    std::string out;
    for (const auto& [key, value] : a)
        if (!b.count(key) || b.at(key) != value)
            out += (b.count(key) ? "changed: " : "gone: ") + key + "\n";
    for (const auto& [key, value] : b)
        if (!a.count(key))
            out += "new: " + key + "\n";
    return out;
}

// A car set made beside the car folder under a name in other letters, on the
// host itself (the program's own paths would find cars67).
void makeTwin(const GameFixture& game, const QString& name, const QByteArray& marker)
{
    const QString twin = game.host(kGpl + QStringLiteral("\\cars")) + QLatin1Char('/') + name;
    for (const TeamRow& row : TeamTable) {
        QDir().mkpath(twin + QLatin1Char('/') + row.folder());
        QFile file(twin + QLatin1Char('/') + row.folder() + QLatin1Char('/') + row.folder() + QStringLiteral(".dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("twin data");
    }
    QFile file(twin + QStringLiteral("/set.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(marker);
}

TEST_F(CarFolderSwitchTest, TwinOfTheCarFolderIsRefusedUpFront)
{
    makeTwin(game, QStringLiteral("Cars67"), "the twin");
    const struct
    {
        const char* what;
        bool deleteVariant;
        bool move;
    } cases[] = {{"copy", false, false}, {"move", false, true}, {"delete and copy", true, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        prompts = ScriptedPrompts();
        const CarFolderChoices choices =
            k.deleteVariant ? deleteChoices(k.move) : renameChoices(QStringLiteral("old67"), k.move);
        const auto before = everything();
        EXPECT_EQ(save(choices), Outcome::Refused)
            << prompts.messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("\r\nC:\\sierra\\gpl\\cars\\Cars67\r\n")))
            << prompts.told[0].message.toStdString();
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_TRUE(everything() == before) << changes(before, everything());
    }
}

// A twin that turns up while the switch runs (a set unpacked by hand) is never
// merged into: the new set comes only into a new folder of exactly the name.
TEST_F(CarFolderSwitchTest, TwinAppearingDuringTheSwitchIsNeverMergedInto)
{
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        prompts = ScriptedPrompts();
        const QString twin = kGpl + QStringLiteral("\\cars\\Cars67");
        const auto oldTree = snapshot(game.host(kCars));
        const auto newTree = snapshot(game.host(QStringLiteral("D:\\sets\\new")));
        bool made = false;
        int recordWrites = 0;
        // After the current car folder has gone, as the record says the new one comes.
        FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Write && path.endsWith(QStringLiteral("carfolderswitch.zarv"))
                && ++recordWrites == 2) {
                made = true;
                makeTwin(game, QStringLiteral("Cars67"), "the twin");
            }
        });
        EXPECT_EQ(save(renameChoices(QStringLiteral("old67"), move)), Outcome::Failed);
        ASSERT_TRUE(made);
        EXPECT_EQ(prompts.errors(), QList<int>{VbErr::FileExists});
        ASSERT_FALSE(prompts.reports.isEmpty());
        EXPECT_TRUE(prompts.reports[0].text.contains(twin)) << prompts.reports[0].text.toStdString();
        // The twin as it was, the new set where it was, the old one whole.
        EXPECT_EQ(game.readFile(twin + QStringLiteral("\\set.txt")), QByteArray("the twin"));
        EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\sets\\new"))), newTree);
        EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\old67"))), oldTree);
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_FALSE(prompts.told[0].message.contains(QStringLiteral("is in place")));
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("It is now at D:\\archive\\old67.")))
            << prompts.told[0].message.toStdString();
        // The record keeps saying where the old set is: the twin is neither set.
        const FileSystem fs;
        EXPECT_TRUE(CarFolderSwitch::SwitchWasCutShort(fs, kGpl + QLatin1Char('\\')));
        EXPECT_TRUE(CarFolderSwitch::InterruptedNotice(fs, kGpl + QLatin1Char('\\'))
                        .contains(QStringLiteral("The previous car set is whole at\r\nD:\\archive\\old67\r\n")));
        // Put things back for the next round.
        QDir(game.host(twin)).removeRecursively();
        QDir().rename(game.host(QStringLiteral("D:\\archive\\old67")), game.host(kCars));
        QFile::remove(game.host(kGpl + QStringLiteral("\\cars\\carfolderswitch.zarv")));
    }
}

// Everything that can be checked is checked before the first change, and
// the refusal names the entry.
TEST_F(CarFolderSwitchTest, SpecialAndUnreadableFilesAreRefusedByNameBeforeAnyChange)
{
    const struct
    {
        const char* what;
        QString path;   // made a named pipe, or made unreadable through the seam
        bool pipe;
        bool move;
        bool deleteVariant;
    } cases[] = {
        {"pipe in the new set", QStringLiteral("D:\\sets\\new\\lotus\\fifo"), true, false, false},
        {"pipe in the new set, moved", QStringLiteral("D:\\sets\\new\\brm\\fifo"), true, true, false},
        {"pipe in the current car folder", kCars + QStringLiteral("\\ferrari\\fifo"), true, false, true},
        {"unreadable file in the new set", QStringLiteral("D:\\sets\\new\\eagle\\eagle.dat"), false, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        prompts = ScriptedPrompts();
        if (k.pipe) {
            game.makeFolder(k.path.section(QLatin1Char('\\'), 0, -2));
            ASSERT_EQ(::mkfifo(QFile::encodeName(game.host(k.path)).constData(), 0644), 0);
        }
        FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
            if (!k.pipe && op == FileFaults::Op::Read && path.compare(k.path, Qt::CaseInsensitive) == 0)
                throw VbError::onPath(VbErr::PermissionDenied, path);
        });
        const CarFolderChoices choices =
            k.deleteVariant ? deleteChoices(k.move) : renameChoices(QStringLiteral("old67"), k.move);
        const auto before = everything();
        EXPECT_EQ(save(choices), Outcome::Refused)
            << prompts.messages().join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("\r\n") + k.path + QStringLiteral("\r\n")))
            << prompts.told[0].message.toStdString();
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_TRUE(everything() == before) << changes(before, everything());
        if (k.pipe)
            QFile::remove(game.host(k.path));
    }
}

TEST_F(CarFolderSwitchTest, DanglingLinkInTheFolderOverwrittenIsNoHindrance)
{
    game.writeFile(QStringLiteral("D:\\archive\\old67\\x.txt"), "overwritten");
    ASSERT_TRUE(QFile::link(QStringLiteral("gone.bin"), game.host(QStringLiteral("D:\\archive\\old67\\dangling"))));
    const auto oldTree = snapshot(game.host(kCars));
    EXPECT_EQ(save(renameChoices()), Outcome::Done);
    EXPECT_TRUE(prompts.errors().isEmpty());
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\old67"))), oldTree);
}

// The delete variant deletes the old set only once the new one is in, and at
// its aside name: a delete that breaks off halfway leaves the new set whole
// in cars67 and a leftover that the record names and the next Save removes.
TEST_F(CarFolderSwitchTest, DeleteBrokenOffLeavesTheNewSetInPlaceAndALeftoverTheNextSaveRemoves)
{
    const QString aside = kGpl + QStringLiteral("\\cars\\cars67.velmora-moving");
    const auto newTree = snapshot(game.host(QStringLiteral("D:\\sets\\new")));
    int deletes = 0;
    {
        FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Delete && path.startsWith(aside + QLatin1Char('\\')) && ++deletes == 3)
                throw VbError::onPath(VbErr::PermissionDenied, path);
        });
        EXPECT_EQ(save(deleteChoices(false)), Outcome::Done);
    }
    EXPECT_EQ(deletes, 3) << "the delete had begun";
    EXPECT_EQ(snapshot(game.host(kCars)), newTree);
    EXPECT_TRUE(game.exists(aside));
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.contains(aside)) << prompts.told[0].message.toStdString();
    const FileSystem fs;
    EXPECT_TRUE(CarFolderSwitch::SwitchWasCutShort(fs, kGpl + QLatin1Char('\\')));
    const QString notice = CarFolderSwitch::InterruptedNotice(fs, kGpl + QLatin1Char('\\'));
    EXPECT_TRUE(notice.contains(QStringLiteral("\r\n") + aside + QStringLiteral("\r\nis only a leftover")))
        << notice.toStdString();

    // The next Save says what it removed and switches.
    prompts = ScriptedPrompts();
    makeCarSet(QStringLiteral("D:\\sets\\third"), "a third set");
    CarFolderChoices next = renameChoices(QStringLiteral("second"));
    next.source = QStringLiteral("D:\\sets\\third");
    EXPECT_EQ(save(next), Outcome::Done);
    EXPECT_FALSE(game.exists(aside));
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("has been removed")));
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\second"))), newTree);
    EXPECT_EQ(strays(), QStringList{QStringLiteral("cars67")});
}

// A record that cannot be removed after a finished switch stops nothing.
TEST_F(CarFolderSwitchTest, RecordThatCouldNotBeRemovedRefusesNoSave)
{
    const QString record = kGpl + QStringLiteral("\\cars\\carfolderswitch.zarv");
    {
        FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Delete && path.compare(record, Qt::CaseInsensitive) == 0)
                throw VbError::onPath(VbErr::PermissionDenied, path);
        });
        EXPECT_EQ(save(renameChoices()), Outcome::Done);
    }
    ASSERT_TRUE(game.exists(record));
    const FileSystem fs;
    EXPECT_FALSE(CarFolderSwitch::SwitchWasCutShort(fs, kGpl + QLatin1Char('\\')));
    prompts = ScriptedPrompts();
    makeCarSet(QStringLiteral("D:\\sets\\third"), "a third set");
    CarFolderChoices next = renameChoices(QStringLiteral("second"));
    next.source = QStringLiteral("D:\\sets\\third");
    EXPECT_EQ(save(next), Outcome::Done);
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(game.exists(record));
}

// Runs the body as an ordinary user, for whom permissions hold (root may
// write anywhere); the game's files are handed to that user first.
class AsOrdinaryUser
{
public:
    explicit AsOrdinaryUser(const QString& hostRoot)
    {
        if (::geteuid() != 0)
            return; // an ordinary user already
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), hostRoot});
        // The folders above the root must let that user through.
        m_switched = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }
    bool ok() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

TEST_F(CarFolderSwitchTest, FoldersThatCannotBeEmptiedAreRefusedByNameBeforeAnyChange)
{
    const QString root = game.driveHost('C').section('/', 0, -2);
    const struct
    {
        const char* what;
        QString locked;
        bool move;
        bool deleteVariant;
    } cases[] = {
        {"delete: read-only team folder", kCars + QStringLiteral("\\murasama"), false, true},
        {"rename: read-only team folder", kCars + QStringLiteral("\\lotus"), false, false},
        {"move: read-only team folder in the new set", QStringLiteral("D:\\sets\\new\\brm"), true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        prompts = ScriptedPrompts();
        const CarFolderChoices choices =
            k.deleteVariant ? deleteChoices(k.move) : renameChoices(QStringLiteral("old67"), k.move);
        ASSERT_EQ(::chmod(QFile::encodeName(game.host(k.locked)).constData(), 0555), 0);
        const auto before = everything();
        {
            AsOrdinaryUser user(root);
            if (!user.ok()) {
                ::chmod(QFile::encodeName(game.host(k.locked)).constData(), 0755);
                GTEST_SKIP() << "cannot act as an ordinary user here";
            }
            EXPECT_EQ(save(choices), Outcome::Refused);
        }
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("\r\n") + k.locked + QStringLiteral("\r\n")))
            << prompts.told[0].message.toStdString();
        EXPECT_TRUE(prompts.asked.isEmpty());
        EXPECT_TRUE(everything() == before) << changes(before, everything());
        ::chmod(QFile::encodeName(game.host(k.locked)).constData(), 0755);
    }
}

TEST_F(CarFolderSwitchTest, UnreadableFileIsRefusedByNameAsAnOrdinaryUser)
{
    const QString root = game.driveHost('C').section('/', 0, -2);
    const QString file = QStringLiteral("D:\\sets\\new\\ferrari\\ferrari.dat");
    ASSERT_EQ(::chmod(QFile::encodeName(game.host(file)).constData(), 0), 0);
    const CarFolderChoices choices = renameChoices();
    const auto before = everything();
    {
        AsOrdinaryUser user(root);
        if (!user.ok())
            GTEST_SKIP() << "cannot act as an ordinary user here";
        EXPECT_EQ(save(choices), Outcome::Refused) << prompts.messages().join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("\r\n") + file + QStringLiteral("\r\n")))
        << prompts.told[0].message.toStdString();
    EXPECT_TRUE(everything() == before) << changes(before, everything());
}

// Another file system: the /dev/shm memory disk as drive E:.
class CrossDriveTest : public CarFolderSwitchTest
{
protected:
    void SetUp() override
    {
        CarFolderSwitchTest::SetUp();
        other = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/velmora-carfolder-XXXXXX"));
        if (!other->isValid()
            || QStorageInfo(other->path()).device() == QStorageInfo(game.driveHost('C')).device())
            GTEST_SKIP() << "no second file system at /dev/shm";
        DriveTable table = DriveTable::current();
        table.addDrive(QLatin1Char('E'), other->path());
        DriveTable::setCurrent(table);
        makeCarSet(QStringLiteral("E:\\sets\\far"), "the far car set");
        game.makeFolder(QStringLiteral("E:\\archive"));
    }

    std::unique_ptr<QTemporaryDir> other;
};

TEST_F(CrossDriveTest, MovesToAnotherDriveCopyThenDelete)
{
    CarFolderChoices c = renameChoices(QStringLiteral("old67"), true);
    c.source = QStringLiteral("E:\\sets\\far");
    c.destination = QStringLiteral("E:\\archive");
    const auto oldTree = snapshot(game.host(kCars));
    const auto farTree = snapshot(game.host(c.source));

    EXPECT_EQ(save(c), Outcome::Done);
    EXPECT_EQ(snapshot(game.host(QStringLiteral("E:\\archive\\old67"))), oldTree);
    EXPECT_EQ(snapshot(game.host(kCars)), farTree);
    EXPECT_FALSE(game.exists(QStringLiteral("E:\\sets\\far")));
    EXPECT_GT(prompts.progressCalls, 0) << "a move across drives is a copy, with progress";
    EXPECT_TRUE(prompts.errors().isEmpty());
}

TEST_F(CrossDriveTest, BrokenCrossDriveMoveKeepsTheSourceAndPutsTheOldFolderBack)
{
    CarFolderChoices c = renameChoices(QStringLiteral("old67"), true);
    c.source = QStringLiteral("E:\\sets\\far");
    const QString far = game.host(c.source);
    // Across drives the folder steps aside before it is copied: it breaks there.
    prompts.onProgress = breakOffHalfway(far + QStringLiteral(".velmora-moving"), QStringLiteral("Moving the new"));
    const auto oldTree = snapshot(game.host(kCars));
    const auto farTree = snapshot(far);

    EXPECT_EQ(save(c), Outcome::Failed);
    EXPECT_GT(prompts.progressCalls, 0);
    EXPECT_EQ(withoutDangling(snapshot(far)), farTree) << "the source goes only after a complete copy";
    EXPECT_EQ(snapshot(game.host(kCars)), oldTree);
    EXPECT_EQ(strays(), QStringList{QStringLiteral("cars67")});
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("has been put back")));
}

TEST_F(CrossDriveTest, MovesAcrossDrivesKeepReadOnlyFlagsAndTimes)
{
    // The new set comes from E: by a move; the old one goes to E: by a move.
    const QString farLotus = game.host(QStringLiteral("E:\\sets\\far\\lotus\\lotus.dat"));
    const QString oldBrm = game.host(kCars + QStringLiteral("\\brm"));
    game.writeFile(kCars + QStringLiteral("\\brm\\brm.3do"), "old brm");
    makeOld(farLotus, 0444);
    makeOld(oldBrm + QStringLiteral("/brm.3do"), 0400);
    const Kept farWas = keptOf(farLotus);
    const Kept oldWas = keptOf(oldBrm + QStringLiteral("/brm.3do"));

    CarFolderChoices c = renameChoices(QStringLiteral("old67"), true);
    c.source = QStringLiteral("E:\\sets\\far");
    c.destination = QStringLiteral("E:\\archive");
    EXPECT_EQ(save(c), Outcome::Done);
    EXPECT_EQ(keptOf(game.host(kCars + QStringLiteral("\\lotus\\lotus.dat"))), farWas);
    EXPECT_EQ(keptOf(game.host(QStringLiteral("E:\\archive\\old67\\brm\\brm.3do"))), oldWas);
}

TEST_F(CrossDriveTest, SetWithInsideLinksMovesAcrossDrives)
{
    addInsideLinks(game.host(QStringLiteral("E:\\sets\\far")));
    CarFolderChoices c = renameChoices(QStringLiteral("old67"), true);
    c.source = QStringLiteral("E:\\sets\\far");
    EXPECT_EQ(save(c), Outcome::Done);
    EXPECT_TRUE(prompts.errors().isEmpty());
    expectSameLinks(game.host(kCars));
}

// A kill, as the fault seam sees it: the program stops at that file call.
struct Killed
{
};

// Killed while the new set's aside on E: is removed: the new set is whole in
// cars67, and what is left is said to be a leftover and removed next time.
TEST_F(CrossDriveTest, KillWhileTheMovedSetsAsideIsRemovedLeavesALeftoverTheNextSaveRemoves)
{
    CarFolderChoices c = renameChoices(QStringLiteral("old67"), true);
    c.source = QStringLiteral("E:\\sets\\far");
    const QString aside = QStringLiteral("E:\\sets\\far.velmora-moving");
    const auto farTree = snapshot(game.host(c.source));
    {
        FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Delete && path.startsWith(aside + QLatin1Char('\\')))
                throw Killed{};
        });
        EXPECT_THROW(save(c), Killed);
    }
    EXPECT_EQ(snapshot(game.host(kCars)), farTree);
    EXPECT_TRUE(game.exists(aside));
    const FileSystem fs;
    ASSERT_TRUE(CarFolderSwitch::SwitchWasCutShort(fs, kGpl + QLatin1Char('\\')));
    const QString notice = CarFolderSwitch::InterruptedNotice(fs, kGpl + QLatin1Char('\\'));
    EXPECT_TRUE(notice.contains(QStringLiteral("\r\n") + aside + QStringLiteral("\r\nis only a leftover")))
        << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("The new car set is whole at\r\n") + kCars)) << notice.toStdString();

    prompts = ScriptedPrompts();
    EXPECT_EQ(save(renameChoices(QStringLiteral("second"))), Outcome::Done);
    EXPECT_FALSE(game.exists(aside));
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\second"))), farTree);
}

// Killed while a set is being copied across drives: the set is whole only at
// its aside name. The notice names that folder; the next Save gives it back
// its name and, the game being without its car folder, says where the old one is.
TEST_F(CrossDriveTest, KillDuringACopyAcrossDrivesNamesTheAsideAndTheNextSavePutsItBack)
{
    const struct
    {
        const char* what;
        bool moveSource;           // the new set comes from E: by a move
        QString aside;             // where the set is whole after the kill
        QString home;              // the name it goes back to
    } cases[] = {
        {"bringing in", true, QStringLiteral("E:\\sets\\far.velmora-moving"), QStringLiteral("E:\\sets\\far")},
        {"putting back", false, QStringLiteral("E:\\archive\\old67.velmora-moving"), QStringLiteral("E:\\archive\\old67")},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        prompts = ScriptedPrompts();
        CarFolderChoices c = renameChoices(QStringLiteral("old67"), k.moveSource);
        if (k.moveSource) {
            c.source = QStringLiteral("E:\\sets\\far"); // the old set goes to D: by a rename
        } else {
            c.destination = QStringLiteral("E:\\archive"); // the old set goes to E: and comes back
            prompts.answerWith = [&](const QString&) { // the new set cannot come
                QDir(game.host(QStringLiteral("D:\\sets\\new"))).removeRecursively();
                return true;
            };
        }
        const auto setTree = snapshot(game.host(k.moveSource ? c.source : kCars));
        {
            FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
                if (op == FileFaults::Op::Write && path.startsWith(kCars + QLatin1Char('\\')))
                    throw Killed{};
            });
            EXPECT_THROW(save(c), Killed);
        }
        EXPECT_FALSE(game.exists(kCars));
        EXPECT_EQ(snapshot(game.host(k.aside)), setTree);
        const FileSystem fs;
        const QString notice = CarFolderSwitch::InterruptedNotice(fs, kGpl + QLatin1Char('\\'));
        EXPECT_TRUE(notice.contains(QStringLiteral("\r\n") + k.aside + QStringLiteral("\r\nholds a whole car set")))
            << notice.toStdString();

        prompts = ScriptedPrompts();
        EXPECT_EQ(save(c), Outcome::Refused);
        ASSERT_EQ(prompts.told.size(), 1);
        const QString said = prompts.told[0].message;
        EXPECT_TRUE(said.contains(QStringLiteral("has been given back its name\r\n") + k.home)) << said.toStdString();
        EXPECT_FALSE(game.exists(k.aside));
        EXPECT_EQ(snapshot(game.host(k.home)), setTree);
        if (k.moveSource) {
            EXPECT_TRUE(said.contains(QStringLiteral("The previous car set is whole at\r\nD:\\archive\\old67\r\n")))
                << said.toStdString();
        }
        if (!k.moveSource)
            break; // the last case
        // Back to the start for the next case.
        QDir().rename(game.host(QStringLiteral("D:\\archive\\old67")), game.host(kCars));
        QFile::remove(game.host(kGpl + QStringLiteral("\\cars\\carfolderswitch.zarv")));
        makeCarSet(QStringLiteral("D:\\sets\\new"), "the new car set");
    }
}

} // namespace

namespace {

// Killed while the current car folder was being copied to another drive, the
// player puts some other car set into cars67: the old set, whole under its
// aside name, cannot go back there. The notice says so and what to do (not
// that the next Save puts it back, which it cannot); once the player has
// renamed it, the next Save gets through.
TEST_F(CrossDriveTest, AsideWhoseNameIsTakenAgainIsNamedAndTheNoticeSaysWhatToDo)
{
    CarFolderChoices c = renameChoices(QStringLiteral("old67"));
    c.destination = QStringLiteral("E:\\archive");
    const QString aside = kCars + QStringLiteral(".velmora-moving");
    const auto oldTree = snapshot(game.host(kCars));
    {
        FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Write && path.startsWith(QStringLiteral("E:\\archive\\old67\\")))
                throw Killed{};
        });
        EXPECT_THROW(save(c), Killed);
    }
    ASSERT_EQ(snapshot(game.host(aside)), oldTree);
    // The game without its car folder: the player puts another set there.
    makeCarSet(QStringLiteral("D:\\sets\\third"), "a third set");
    ASSERT_TRUE(QDir().rename(game.host(QStringLiteral("D:\\sets\\third")),
                              game.host(kGpl + QStringLiteral("\\cars")) + QStringLiteral("/cars67")));
    const auto thirdTree = snapshot(game.host(kCars));

    const QString taken = QStringLiteral("\r\n") + aside + QStringLiteral("\r\nholds a whole car set under a temporary "
                                                                         "name; it cannot go back to\r\n")
        + kCars + QStringLiteral("\r\n");
    prompts = ScriptedPrompts();
    EXPECT_EQ(save(renameChoices(QStringLiteral("second"))), Outcome::Refused);
    ASSERT_EQ(prompts.told.size(), 1);
    const QString said = prompts.told[0].message;
    EXPECT_TRUE(said.contains(taken)) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("The next Save gives"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("error 58"))) << said.toStdString();
    EXPECT_EQ(snapshot(game.host(aside)), oldTree);
    EXPECT_EQ(snapshot(game.host(kCars)), thirdTree);

    // Renamed as the notice says, the old set is the player's; the switch goes on.
    ASSERT_TRUE(QDir().rename(game.host(aside), game.host(QStringLiteral("D:\\archive")) + QStringLiteral("/kept")));
    prompts = ScriptedPrompts();
    EXPECT_EQ(save(renameChoices(QStringLiteral("second"))), Outcome::Done)
        << prompts.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\second"))), thirdTree);
    EXPECT_EQ(snapshot(game.host(QStringLiteral("D:\\archive\\kept"))), oldTree);
}

} // namespace

namespace {

// The delete variant bringing a set in from another drive is killed while it
// copies; the player puts the old car folder back by hand. The new set, whole
// only under its aside name, is no leftover: the next Save gives it back its
// name instead of removing it, and says so.
TEST_F(CrossDriveTest, SetWholeOnlyAsideIsNeverTakenForALeftover)
{
    CarFolderChoices c = deleteChoices(true);
    c.source = QStringLiteral("E:\\sets\\far");
    const QString sourceAside = QStringLiteral("E:\\sets\\far.velmora-moving");
    const QString carAside = kCars + QStringLiteral(".velmora-moving");
    const auto farTree = snapshot(game.host(c.source));
    const auto oldTree = snapshot(game.host(kCars));
    {
        FileFaults::Scoped seam([&](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Write && path.startsWith(kCars + QLatin1Char('\\')))
                throw Killed{};
        });
        EXPECT_THROW(save(c), Killed);
    }
    ASSERT_EQ(snapshot(game.host(sourceAside)), farTree);
    ASSERT_EQ(snapshot(game.host(carAside)), oldTree);
    ASSERT_TRUE(QDir().rename(game.host(carAside), game.host(kGpl + QStringLiteral("\\cars")) + QStringLiteral("/cars67")));

    prompts = ScriptedPrompts();
    save(c);
    const QString said = prompts.messages().join(QLatin1Char('\n'));
    EXPECT_FALSE(said.contains(QStringLiteral("has been removed"))) << said.toStdString();
    const bool farWhole = (game.exists(c.source) && snapshot(game.host(c.source)) == farTree)
        || (game.exists(sourceAside) && snapshot(game.host(sourceAside)) == farTree)
        || snapshot(game.host(kCars)) == farTree;
    EXPECT_TRUE(farWhole) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("has been given back its name\r\nE:\\sets\\far"))) << said.toStdString();
}

} // namespace
