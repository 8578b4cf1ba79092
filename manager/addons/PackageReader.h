#pragma once
// Reading a package folder: its descriptor, item list, standard folder and
// description files. Every value goes through ReadIniValue.
#include <QString>
#include <QStringList>

// package folder + "\zarvcar.zarv".
QString DescriptorPath(const QString& packageFolder);

struct PackageSummary
{
    bool isPackage = false; // the descriptor exists
    QString team;           // the header's team value, lower-cased ("not found!" when missing)
    QStringList items;      // file1desc, file2desc, ... up to the first missing key
};

PackageSummary ReadPackageSummary(const QString& packageFolder);

// package folder + "\" + lower-cased item 1 when item 1 is a complete car
// ("car"), else empty text. Only item 1 is looked at.
QString PackageStandardFolder(const QString& packageFolder);

// The installer's description of an item: "zarv" + team folder + N + ".zarv"
// for the first item N of that name (any case). Empty when there is none or
// the file is missing.
QString InstallDescriptionFile(const QString& packageFolder, const QString& teamFolder, const QString& itemName);

// The preview's description of the item at position (from 1): the base name
// under that numeric key + ".zarv". Empty when that name would leave the folder.
QString PreviewDescriptionFile(const QString& packageFolder, int position);
