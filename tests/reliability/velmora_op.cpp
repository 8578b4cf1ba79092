// SPDX-License-Identifier: GPL-3.0-or-later
// Runs one of Velmora's file-changing operations in a process of its own, so
// that a test can kill it at any file call or run it on a full disk.
//
//   velmora_op ROOT OPERATION [ARGS...]
//
// ROOT holds the drives: ROOT/c is C:, ROOT/d is D:; Velmora's own folder is
// C:\velmora\ and the game is in C:\sierra\gpl\. Every message, question and
// error report is printed as "said: <text>" (questions are answered Yes, the
// team chooser with the team in VLM_TEAM; with VLM_OVERWRITE=no the question
// whether to overwrite a folder is answered No), and the outcome as "outcome: <name>".
//
// VLM_FAULT=OP:NTH:WHAT[:PREFIX] arms the file system's fault seam: at the NTH
// operation of kind OP (read, write, delete, move, list) on a path that begins
// with PREFIX (a Windows-form path, any letter case), WHAT happens: a number
// throws that error on the path; "twin" renames the folder VLM_TWIN_FROM (a host
// folder on C:'s file system) to cars\Cars67 beside the car folder, as a player
// unpacking a car set by hand at that moment would. "injected: <what> <path>" is printed when it fires.
//
// Operations:
//   roster-save                    driver_1's car number set to 42 and saved, as the car-number box does
//   profile-write FILE SECTION KEY VALUE   one private-profile write (Windows-form FILE)
//   install PACKAGE ITEM           one package item installed (Windows-form PACKAGE folder)
//   remove TEAM NAME               one add-on removed from a team folder
//   carfolder SOURCE DESTINATION NAME copy|move keep|delete
//                                  the car folder switched: SOURCE (a car folder) becomes
//                                  cars\cars67, the current one goes to DESTINATION\NAME
//                                  (or is deleted)
//   start-notice                   what the start says of a car-folder switch that did not finish
//   download FOLDER NAME SIZE      a download of SIZE bytes into FOLDER (a host folder under ROOT):
//                                  its work file written in pieces as the web engine writes
//                                  it, then given its name; says the name used
//   extract ARCHIVE                an archive (a host path under ROOT) unpacked beside itself;
//                                  says the folder made
#include "platform/Prompts.h"
#include "addons/Installer.h"
#include "addons/PackageFormat.h"
#include "addons/Remover.h"
#include "carfolder/CarFolderSwitch.h"
#include "app/AppPaths.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "platform/DriveTable.h"
#include "platform/ErrorReport.h"
#include "widgets/Modal.h"
#include "platform/PrivateProfile.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"
#include "downloads/ArchiveExtractor.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadNaming.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

void say(const QString& text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("said: %s\n", oneLine.toLocal8Bit().constData());
    std::fflush(stdout);
}

// The bytes of a test download: the same for the same size, in every process.
QByteArray DownloadPayload(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u;
    for (qint64 i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

void outcome(const char* name)
{
    std::printf("outcome: %s\n", name);
    std::fflush(stdout);
}

// Says everything it is told and answers Yes.
class YesPrompts final : public Prompts
{
public:
    void Message(const QString& text, int, int) override { say(text); }
    bool Ask(const Question& question) override
    {
        say(question.text);
        // VLM_OVERWRITE=no: a player who would not overwrite a folder already there.
        return !(question.text.startsWith(QLatin1String("The folder ")) && qEnvironmentVariable("VLM_OVERWRITE") == QLatin1String("no"));
    }
    QString ChooseTeam() override { return qEnvironmentVariable("VLM_TEAM"); }
    void ErrorReport(const VbError& error, ReportStyle style) override { say(::ErrorReport::text(error, style)); }
    void RunStep(const QString&, const Step& step) override { step({}); }
};

// The fault VLM_FAULT asks for, as a hook of the seam (empty: none asked for).
FileFaults::Hook faultFromEnvironment(const QString& root)
{
    const QStringList parts = qEnvironmentVariable("VLM_FAULT").split(QLatin1Char(':'));
    if (parts.size() < 3)
        return {};
    static const QStringList ops{QStringLiteral("read"), QStringLiteral("write"), QStringLiteral("delete"),
                                 QStringLiteral("move"), QStringLiteral("list")};
    static const FileFaults::Op kinds[] = {FileFaults::Op::Read, FileFaults::Op::Write, FileFaults::Op::Delete,
                                           FileFaults::Op::Move, FileFaults::Op::List};
    const qsizetype kind = ops.indexOf(parts[0]);
    if (kind < 0)
        return {};
    const FileFaults::Op op = kinds[kind];
    const int nth = parts[1].toInt();
    const QString what = parts[2];
    // The prefix is a Windows path and so holds a colon of its own.
    const QString prefix = parts.mid(3).join(QLatin1Char(':'));
    const QString twinFrom = qEnvironmentVariable("VLM_TWIN_FROM");
    const QString twin = root + QStringLiteral("/c/sierra/gpl/cars/Cars67");
    auto count = std::make_shared<int>(0);
    return [=](FileFaults::Op o, const QString& path) {
        if (o != op || !path.startsWith(prefix, Qt::CaseInsensitive) || ++*count != nth)
            return;
        std::printf("injected: %s %s\n", what.toLocal8Bit().constData(), path.toLocal8Bit().constData());
        std::fflush(stdout);
        if (what == QLatin1String("twin")) {
            // One rename: a kill cannot leave half a twin, which no player makes.
            if (!QFileInfo::exists(twin))
                QDir().rename(twinFrom, twin);
            return;
        }
        throw VbError::onPath(what.toInt(), path);
    };
}

int usage()
{
    std::fprintf(stderr, "usage: velmora_op ROOT roster-save|profile-write|install|remove [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return usage();
    const QString root = args[1];
    const QString operation = args[2];

    DriveTable table;
    table.addDrive(QLatin1Char('C'), root + QStringLiteral("/c"));
    table.addDrive(QLatin1Char('D'), root + QStringLiteral("/d"));
    DriveTable::setCurrent(table);
    SetProgramHostFolder(root + QStringLiteral("/c/velmora"));
    InitAppFolder();
    strAppTitle = QStringLiteral("Velmora");
    strGPLFolder = QStringLiteral("C:\\sierra\\gpl\\");
    strDriverIni = strGPLFolder + QStringLiteral("driver.ini");
    strWorkingRoster = OwnFilePath(QStringLiteral("driver.zarv"));

    // Every dialog shown is printed and answered.
    Modal::ScopedResponder answer([](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            say(box->text());
        else if (auto* label = dialog.findChild<QLabel*>())
            say(label->text());
        return int(QDialog::Accepted);
    });

    YesPrompts prompts;
    std::optional<FileFaults::Scoped> fault;
    if (const FileFaults::Hook hook = faultFromEnvironment(root))
        fault.emplace(hook);
    if (operation == QLatin1String("roster-save") && args.size() == 3) {
        // As a car-number save does it: refusal first, the working copy, then driver.ini;
        // a failure puts the working copy back.
        bool refused = false;
        const bool ok = Trap(ReportStyle::HandlerError, [&] {
            if (const QString reason = RosterSaveRefusal(); !reason.isEmpty()) {
                say(RosterSaveRefusalMessage(reason));
                refused = true;
                return;
            }
            const FileSystem fs;
            const QByteArray workingBefore = fs.ReadAll(strWorkingRoster);
            try {
                const RosterChange change{QStringLiteral("driver_1"), QStringLiteral("car_number"), QStringLiteral("42")};
                WriteRosterValue(change.section, change.key, change.value, strWorkingRoster);
                SaveRosterChanges({change});
            } catch (...) {
                fs.WriteAllAtomic(strWorkingRoster, workingBefore);
                throw;
            }
        });
        outcome(refused ? "refused" : ok ? "done" : "failed");
    } else if (operation == QLatin1String("profile-write") && args.size() == 7) {
        const bool ok = Trap(ReportStyle::Information, [&] {
            PrivateProfile::WriteString(FileSystem(), args[4], args[5], args[6], args[3]);
        });
        outcome(ok ? "done" : "failed");
    } else if (operation == QLatin1String("install") && args.size() == 5) {
        switch (InstallPackageItem(args[3], args[4], prompts)) {
        case InstallOutcome::Installed: outcome("installed"); break;
        case InstallOutcome::Refused: outcome("refused"); break;
        case InstallOutcome::NoTeam: outcome("noteam"); break;
        case InstallOutcome::Failed: outcome("failed"); break;
        case InstallOutcome::NotRead: outcome("notread"); break;
        }
    } else if (operation == QLatin1String("remove") && args.size() == 5) {
        switch (RemoveAddOn(args[3], args[4], prompts)) {
        case RemovalOutcome::Declined: outcome("declined"); break;
        case RemovalOutcome::Removed: outcome("removed"); break;
        case RemovalOutcome::Incomplete: outcome("incomplete"); break;
        case RemovalOutcome::Refused: outcome("refused"); break;
        case RemovalOutcome::Failed: outcome("failed"); break;
        }
    } else if (operation == QLatin1String("carfolder") && args.size() == 8) {
        CarFolderChoices choices;
        choices.gplFolder = strGPLFolder;
        choices.source = args[3];
        choices.destination = args[4];
        choices.newName = args[5];
        choices.moveSource = args[6] == QLatin1String("move");
        choices.deleteCurrent = args[7] == QLatin1String("delete");
        const FileSystem fs;
        CarFolderSwitch carSwitch(fs, prompts);
        switch (carSwitch.Save(choices)) {
        case CarFolderSwitch::Outcome::NameMissing: outcome("namemissing"); break;
        case CarFolderSwitch::Outcome::NotValid: outcome("notvalid"); break;
        case CarFolderSwitch::Outcome::Refused: outcome("refused"); break;
        case CarFolderSwitch::Outcome::Declined: outcome("declined"); break;
        case CarFolderSwitch::Outcome::Done: outcome("done"); break;
        case CarFolderSwitch::Outcome::Failed: outcome("failed"); break;
        }
    } else if (operation == QLatin1String("download") && args.size() == 6) {
        const QString folder = root + QLatin1Char('/') + args[3];
        const QString work = DownloadWorkName(7, args[4]);
        const bool ok = Trap(ReportStyle::HandlerError, [&] {
            // As the engine writes a download: in pieces, closed, never synced.
            QFile file(folder + QLatin1Char('/') + work);
            if (!file.open(QIODevice::WriteOnly))
                throw VbError(VbErr::PathFileAccess, file.errorString());
            const QByteArray bytes = DownloadPayload(args[5].toLongLong());
            for (qsizetype at = 0; at < bytes.size(); at += 64 * 1024)
                file.write(bytes.mid(at, 64 * 1024));
            file.close();
            say(FinishDownload(folder, work, args[4]));
        });
        outcome(ok ? "finished" : "failed");
    } else if (operation == QLatin1String("extract") && args.size() == 4) {
        ExtractionResult result;
        const bool ok = Trap(ReportStyle::HandlerError, [&] {
            ExtractionLimits limits;
            limits.surveyMemoryBytes = 0; // the survey only reads: in this process
            result = ExtractArchive(root + QLatin1Char('/') + args[3], limits);
        });
        if (ok && result.extracted())
            say(QFileInfo(result.folder).fileName());
        else if (!result.refusal.isEmpty())
            say(result.refusal);
        outcome(!ok ? "failed" : result.extracted() ? "extracted" : "refused");
    } else if (operation == QLatin1String("start-notice") && args.size() == 3) {
        const QString notice = CarFolderSwitch::InterruptedNotice(FileSystem(), strGPLFolder);
        if (!notice.isEmpty())
            say(notice);
        outcome(notice.isEmpty() ? "none" : "notice");
    } else {
        return usage();
    }
    return 0;
}
