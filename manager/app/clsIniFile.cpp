// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsIniFile.h"

#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/VbError.h"

QString clsIniFile::ReadIniFile(const QString& strAppName, const QString& strKey, const QString& strFile)
{
    const FileSystem fs;
    return PrivateProfile::GetString(fs, strAppName, strKey, kNotFound, kAnnouncedBuffer, strFile);
}

bool clsIniFile::WriteIniFile(const QString& section, const QString& key, const QString& value,
                              const QString& file)
{
    const FileSystem fs;
    try {
        fs.ReadAll(file); // the open-for-reading test
    } catch (const VbError&) {
        return false;
    }
    PrivateProfile::WriteString(fs, section, key, value, file);
    return true;
}
