// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The car-number assignment as a roster operation over the working copy, with
// no control in sight: who holds the number, the two writes, and the text the
// user is told. The window's "Save Car Number" runs it step by step.
#include "app/IniRoutines.h"

#include <QList>
#include <QString>

class CarNumberSwap
{
public:
    // Reads the driver's number and finds the lowest-numbered other driver
    // holding newNumber. Reads only.
    CarNumberSwap(const QString& workingRoster, int driver, const QString& newNumber);

    // The driver has that number already: nothing to write or save.
    bool Unchanged() const { return m_oldNumber == m_newNumber; }
    // The driver who held the new number (1..19), or 0 for a free number.
    int Holder() const { return m_holder; }
    QString HolderName() const { return m_holderName; }
    QString OldNumber() const { return m_oldNumber; }
    QString NewNumber() const { return m_newNumber; }

    // The previous holder takes the driver's old number (nothing without one).
    void GiveHolderTheOldNumber();
    // The driver takes the new number.
    void GiveDriverTheNewNumber();
    // What was written, in order, for driver.ini.
    const QList<RosterChange>& Changes() const { return m_changes; }

    // What the user is told when the number had a holder; driverName as the
    // driver list shows him ("first last").
    QString SwapMessage(const QString& driverName) const;

private:
    QString m_roster;
    int m_driver;
    QString m_newNumber;
    QString m_oldNumber;
    int m_holder = 0;
    QString m_holderName;
    QList<RosterChange> m_changes;
};
