// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppPaths.h"

#include "Globals.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The program's build sets both; other builds of this file (the fuzz
// targets) get the layout of a default install.
#ifndef VELMORA_MODULEDIR_FROM_BINDIR
#define VELMORA_MODULEDIR_FROM_BINDIR "../lib/velmora"
#endif
#ifndef VELMORA_DESKTOP_FROM_BINDIR
#define VELMORA_DESKTOP_FROM_BINDIR "../share/applications/velmora.desktop"
#endif
#ifndef VELMORA_WEBVIEW_MODULE_FILE
#define VELMORA_WEBVIEW_MODULE_FILE "libvelmora_webview.so"
#endif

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

QString PrivateModuleFolder(const QString& programHostFolder)
{
    return QDir::cleanPath(programHostFolder + QLatin1Char('/') + QStringLiteral(VELMORA_MODULEDIR_FROM_BINDIR));
}

bool IsInstalledProgram(const QString& programHostFolder)
{
    // The module comes in a package of its own, so the desktop entry, which
    // comes with the program, tells it too.
    return QFileInfo(PrivateModuleFolder(programHostFolder) + QLatin1Char('/')
                     + QStringLiteral(VELMORA_WEBVIEW_MODULE_FILE)).isFile()
        || QFileInfo(QDir::cleanPath(programHostFolder + QLatin1Char('/')
                                     + QStringLiteral(VELMORA_DESKTOP_FROM_BINDIR))).isFile();
}

QString OwnFilesFolder()
{
    const FileSystem fs;
    try {
        const QString host = fs.hostPath(strAppFolder);
        const QFileInfo app(host);
        if (app.isDir() && app.isWritable() && !IsInstalledProgram(host))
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
