// SPDX-License-Identifier: GPL-3.0-or-later
// Shared entry point of every test program: a QApplication on the offscreen
// platform, and settings, downloads and the web profile kept in a private
// temporary folder, so that no test ever reads or writes the user's real ones.
// A modal dialog that no test answers fails the test instead of waiting for a
// person.
#include "widgets/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "downloads/UserFolders.h"
#include "resources/Pictures.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // Downloads and the web profile stay in the same private folder.
    SetDownloadsFolder(settingsDir.filePath(QStringLiteral("Downloads/Velmora")));
    SetWebProfileFolder(settingsDir.filePath(QStringLiteral("webprofile")));
    QApplication app(argc, argv);
    InitPictureResources();
    Modal::ScopedResponder unexpected([](QDialog& dialog) {
        ADD_FAILURE() << "unexpected modal dialog: " << dialog.metaObject()->className() << " \""
                      << dialog.windowTitle().toStdString() << "\"";
        return int(QDialog::Rejected);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
