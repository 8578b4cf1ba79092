// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings store, keyed by application, section and key.
// Kept in QSettings with organisation and application both the application
// name, one group per section.
#include <QString>

namespace SettingsStore {
QString get(const QString& app, const QString& section, const QString& key); // "" when missing
void save(const QString& app, const QString& section, const QString& key, const QString& value);
void remove(const QString& app, const QString& section, const QString& key);
}
