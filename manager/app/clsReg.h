// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One setting of the per-user store: application, section, key and value.
// Setting a property only stores the text; the operations touch the store.
// No error trap of its own: store failures reach the caller as VbError.
#include <QString>

class clsReg
{
public:
    QString AppName() const { return m_appName; }
    void setAppName(const QString& v) { m_appName = v; }
    QString Section() const { return m_section; }
    void setSection(const QString& v) { m_section = v; }
    QString Key() const { return m_key; }
    void setKey(const QString& v) { m_key = v; }
    QString Setting() const { return m_setting; }
    void setSetting(const QString& v) { m_setting = v; }

    void RegGet();  // Setting <- the stored value, empty when there is none
    void RegSave(); // stores Setting
    void RegDel();  // removes the key

private:
    QString m_appName;
    QString m_section;
    QString m_key;
    QString m_setting;
};

// One read or write of a key of the program's application "Zarvolab".
QString ReadSetting(const QString& section, const QString& key);
void SaveSetting(const QString& section, const QString& key, const QString& value);
