// SPDX-License-Identifier: GPL-3.0-or-later
#include "clsReg.h"

#include "platform/SettingsStore.h"

void clsReg::RegGet()
{
    m_setting = SettingsStore::get(m_appName, m_section, m_key);
}

void clsReg::RegSave()
{
    SettingsStore::save(m_appName, m_section, m_key, m_setting);
}

void clsReg::RegDel()
{
    SettingsStore::remove(m_appName, m_section, m_key);
}

namespace {
clsReg programSetting(const QString& section, const QString& key)
{
    clsReg reg;
    reg.setAppName(QStringLiteral("Zarvolab"));
    reg.setSection(section);
    reg.setKey(key);
    return reg;
}
}

QString ReadSetting(const QString& section, const QString& key)
{
    clsReg reg = programSetting(section, key);
    reg.RegGet();
    return reg.Setting();
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    clsReg reg = programSetting(section, key);
    reg.setSetting(value);
    reg.RegSave();
}
