// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a package folder: its descriptor is read once into memory, and the
// item list, kinds, standard folder and description files are looked up
// there with ReadIniValue's rules. Preview and installation take their values
// from one such reading, so their cost grows with the package, not with its
// square.
#include "PackageFormat.h"
#include "app/IniRoutines.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// package folder + "\zarvcar.zarv".
QString DescriptorPath(const QString& packageFolder);

class PackageDescriptor
{
public:
    // Reads the folder's descriptor; a folder without one is no package. A
    // failed read is reported once and leaves an empty item list.
    static PackageDescriptor Read(const QString& packageFolder);
    // The same for an installation, which takes its team and kinds only from
    // a descriptor read whole: a failed read throws VbError, unreported.
    static PackageDescriptor ReadWhole(const QString& packageFolder);
    // Reads a folder's descriptor on a helper thread, for the next Read of
    // that folder to take; the window's load drops a reading nobody took
    // (platform/ReadAhead.h). A read that fails there is left to Read.
    static void StartReadAhead(const QString& packageFolder);
    static void DropReadAhead();

    const QString& folder() const { return m_folder; }
    bool isPackage() const { return m_isPackage; } // the descriptor exists
    // The header's team value, lower-cased ("not found!" when missing, also
    // without a descriptor).
    const QString& team() const { return m_team; }
    // file1desc, file2desc, ... up to the first missing key.
    const QStringList& items() const { return m_items; }

    // Accessory when the item's kind value lower-cases to "accessory";
    // anything else, a missing key included, is a complete car.
    ItemKindValue kind(const QString& itemName) const;

    // package folder + "\" + lower-cased item 1 when item 1 is a complete car
    // ("car"), else empty text. Only item 1 is looked at.
    QString standardFolder() const;

    // The installer's description of an item: "zarv" + team folder + N +
    // ".zarv" for the first item N of that name (any case). Empty when there
    // is none or the file is missing.
    QString installDescriptionFile(const QString& teamFolder, const QString& itemName) const;

    // The preview's description of the item at position (from 1): the base
    // name under that numeric key + ".zarv". Empty when that name would leave
    // the folder.
    QString previewDescriptionFile(int position) const;

    // The first two items whose names differ only in letter case (they would
    // share one folder and one record), or nothing.
    std::optional<std::pair<QString, QString>> caseTwins() const;

private:
    PackageDescriptor(const QString& folder, bool isPackage, IniFileSnapshot ini);
    QString value(const QString& key) const;

    QString m_folder;
    bool m_isPackage = false;
    IniFileSnapshot m_ini;
    QString m_team;
    QStringList m_items;
};

// What the add page shows for the item at a position of the item list.
struct PackageItemPreview
{
    QString bitmap;      // the item's picture files (empty when the name is unsafe)
    QString jpeg;
    QString description; // the preview's description file, or empty
    QString teamFolder;  // the team's real folder ("coventry" for "cooper"), or empty
};
PackageItemPreview PreviewOfItem(const PackageDescriptor& package, const QString& itemName, int position);
