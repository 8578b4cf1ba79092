// SPDX-License-Identifier: GPL-3.0-or-later
#include "CarNumberSwap.h"

#include "Roster.h"
#include "TeamTable.h"

namespace {
const QString kCarNumber = QStringLiteral("car_number");
}

CarNumberSwap::CarNumberSwap(const QString& workingRoster, int driver, const QString& newNumber)
    : m_roster(workingRoster), m_driver(driver), m_newNumber(newNumber)
{
    m_oldNumber = ReadIniValue(DriverSection(driver), kCarNumber, m_roster);
    if (Unchanged())
        return;
    for (int p = 1; p <= DriverCount && m_holder == 0; ++p) {
        if (ReadIniValue(DriverSection(p), kCarNumber, m_roster) == newNumber)
            m_holder = p;
    }
    if (m_holder != 0) {
        const QString section = DriverSection(m_holder);
        m_holderName = ReadIniValue(section, QStringLiteral("first_name"), m_roster) + QLatin1Char(' ')
            + ReadIniValue(section, QStringLiteral("last_name"), m_roster);
    }
}

void CarNumberSwap::GiveHolderTheOldNumber()
{
    if (m_holder == 0)
        return;
    const QString section = DriverSection(m_holder);
    WriteRosterValue(section, kCarNumber, m_oldNumber, m_roster);
    m_changes.append({section, kCarNumber, m_oldNumber});
}

void CarNumberSwap::GiveDriverTheNewNumber()
{
    const QString section = DriverSection(m_driver);
    WriteRosterValue(section, kCarNumber, m_newNumber, m_roster);
    m_changes.append({section, kCarNumber, m_newNumber});
}

QString CarNumberSwap::SwapMessage(const QString& driverName) const
{
    return QStringLiteral("You have just assigned Car Number ") + m_newNumber + QStringLiteral(" to ") + driverName
        + QStringLiteral(".\r\nThis number had previously been assigned to ") + m_holderName
        + QStringLiteral(".\r\n") + m_holderName + QStringLiteral(" has been assigned ") + driverName
        + QStringLiteral("'s old number (") + m_oldNumber + QStringLiteral(").");
}
