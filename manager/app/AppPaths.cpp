#include "AppPaths.h"

#include "Globals.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString& programHostFolder()
{
    static QString folder;
    return folder;
}

QString withBackslash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
}
}

void SetProgramHostFolder(const QString& hostFolder)
{
    programHostFolder() = hostFolder;
}

void InitAppFolder()
{
    const QString host =
        programHostFolder().isEmpty() ? QCoreApplication::applicationDirPath() : programHostFolder();
    strAppFolder = withBackslash(FileSystem().windowsPath(host));
}

QString GetFolderOfPath(const QString& path)
{
    const qsizetype i = path.lastIndexOf(QLatin1Char('\\'));
    return i < 0 ? QString() : path.left(i + 1);
}

QString FirstChar(const QString& text)
{
    return text.left(1);
}

QString OwnFilesFolder()
{
    const FileSystem fs;
    try {
        const QFileInfo app(fs.hostPath(strAppFolder));
        if (app.isDir() && app.isWritable())
            return strAppFolder;
    } catch (const VbError&) {
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return withBackslash(fs.windowsPath(data));
}

QString OwnFilePath(const QString& name)
{
    return OwnFilesFolder() + name;
}
