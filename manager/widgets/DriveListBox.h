// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive list: one entry per drive of the drive table, shown as "c: [label]".
// Change fires whenever the chosen drive changes, whether the user or code chose it.
#include <QComboBox>
#include <QList>

class DriveListBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // A folder offered after the drives under a name of its own (another Wine
    // prefix's drive_c). Chosen, Drive() gives the folder itself, so a folder
    // list that follows its drive goes there.
    struct Place
    {
        QString label;      // shown after "c: "
        QString hostFolder; // offered while the drive table reaches it
    };
    void setPlaces(const QList<Place>& places);

    // The chosen drive as "c:" (lower case), or empty text when there is none;
    // for a place, its folder in Windows form.
    QString Drive() const;
    // Takes the first character as the drive letter: "c", "C:", "c:\sierra" all mean C.
    // A letter the table does not have throws 68 (device unavailable), leaving the choice as it was.
    void setDrive(const QString& drive);

    // Reads the drive table again, keeping the chosen drive where it still exists.
    void Refresh();

signals:
    void Change();

private:
    void onIndexChanged(int index);

    QChar m_letter; // the drive last reported through Change
    QString m_place; // or the place's folder
    QList<Place> m_places;
    bool m_filling = false;
};
