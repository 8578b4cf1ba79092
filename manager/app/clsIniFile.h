// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Thin class over the private-profile read and write. No error trap of its own.
#include <QString>

class clsIniFile
{
public:
    // The value with "Not Found!" for a missing file, section or key, cut to 249 characters.
    QString ReadIniFile(const QString& strAppName, const QString& strKey, const QString& strFile);
    // False, with nothing written, when the file cannot be opened for reading.
    bool WriteIniFile(const QString& section, const QString& key, const QString& value, const QString& file);
};

inline const QString kNotFound = QStringLiteral("Not Found!");
// The buffer the read announces to the platform, which keeps room for its
// terminator: values are cut to one less.
constexpr int kAnnouncedBuffer = 250;
