// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point of the logic test program, which links the logic layer alone:
// a core application, settings and downloads in a private temporary folder.
// Logic says everything through the prompts the tests give it, so an error
// report that reaches the standard message box fails the test.
#include "downloads/UserFolders.h"
#include "platform/ErrorReport.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void unexpectedMessageBox(const QString& text, MsgIcon, const QString& caption)
{
    ADD_FAILURE() << "unexpected message box \"" << caption.toStdString() << "\": " << text.toStdString();
}

}

int main(int argc, char** argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    SetDownloadsFolder(settingsDir.filePath(QStringLiteral("Downloads/Velmora")));
    SetWebProfileFolder(settingsDir.filePath(QStringLiteral("webprofile")));
    QCoreApplication app(argc, argv);
    ErrorReport::setMessageBox(&unexpectedMessageBox);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
