// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A loaded main window over a fixture installation at C:\sierra\gpl, with the
// window's four settings cleared first so each test starts as a first run.
#include "GameFixture.h"
#include "app/frmVLM.h"
#include "dialogs/frmYesNo.h"
#include "platform/SettingsStore.h"

#include <QTest>
#include <memory>

struct MainWindowHarness
{
    GameFixture game;
    std::unique_ptr<frmVLM> form;

    static void clearWindowSettings()
    {
        for (const char* key : {"AddOnsOnly", "CarManagerDirectory", "CarFolder", "AddOnCarFolder"})
            SettingsStore::remove(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), QString::fromLatin1(key));
    }

    explicit MainWindowHarness(const QList<RosterDriver>& roster = GameFixture::defaultRoster(),
                               bool clearSettings = true)
    {
        if (clearSettings)
            clearWindowSettings();
        game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"), roster);
        game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    }

    frmVLM& load()
    {
        form = std::make_unique<frmVLM>();
        form->Load();
        return *form;
    }
};

// Answers the exit question (or any yes/no question) with its green or red button.
inline int AnswerYesNo(QDialog& dialog, bool yes)
{
    auto& question = dynamic_cast<frmYesNo&>(dialog);
    QTest::mouseClick(question.img[yes ? 0 : 1], Qt::LeftButton);
    return question.result();
}
