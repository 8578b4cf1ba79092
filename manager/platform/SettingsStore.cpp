// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsStore.h"

#include "VbError.h"

#include <QSettings>

namespace {
void checkName(const QString& part)
{
    // QSettings treats these as group separators; a key must stay one key.
    if (part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\')))
        throw VbError(VbErr::InvalidCall);
}

void sync(QSettings& settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw VbError(VbErr::PathFileAccess, QStringLiteral("The settings could not be saved"));
}
}

QString SettingsStore::get(const QString& app, const QString& section, const QString& key)
{
    checkName(section);
    checkName(key);
    QSettings settings(app, app);
    settings.beginGroup(section);
    return settings.value(key).toString();
}

void SettingsStore::save(const QString& app, const QString& section, const QString& key, const QString& value)
{
    checkName(section);
    checkName(key);
    QSettings settings(app, app);
    settings.beginGroup(section);
    settings.setValue(key, value);
    settings.endGroup();
    sync(settings);
}

void SettingsStore::remove(const QString& app, const QString& section, const QString& key)
{
    checkName(section);
    checkName(key);
    QSettings settings(app, app);
    settings.beginGroup(section);
    settings.remove(key);
    settings.endGroup();
    sync(settings);
}
