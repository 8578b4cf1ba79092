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
