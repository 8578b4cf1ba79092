// SPDX-License-Identifier: GPL-3.0-or-later
#include "PackageReader.h"

#include "app/clsIniFile.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/ReadAhead.h"

#include <QHash>
#include <algorithm>

namespace {
const QString kFiles = QStringLiteral("files");

ReadAhead<PackageDescriptor>& descriptorAhead()
{
    static ReadAhead<PackageDescriptor> ahead;
    return ahead;
}

QString itemKeyName(int n)
{
    return QStringLiteral("file") + QString::number(n) + QStringLiteral("desc");
}
}

QString DescriptorPath(const QString& packageFolder)
{
    return packageFolder + QLatin1Char('\\') + AddOnFiles::Descriptor;
}

PackageDescriptor::PackageDescriptor(const QString& folder, bool isPackage, IniFileSnapshot ini)
    : m_folder(folder), m_isPackage(isPackage), m_ini(std::move(ini))
{
    m_team = m_ini.ReadIniValue(QStringLiteral("header"), QStringLiteral("team")).toLower();
    for (int n = 1;; ++n) {
        const QString name = value(itemKeyName(n));
        // A read that failed (reported already) gives empty text: it ends
        // the list too, rather than reading on for ever.
        if (name == kNotFound || name.isEmpty())
            break;
        m_items.append(name);
    }
}

PackageDescriptor PackageDescriptor::Read(const QString& packageFolder)
{
    if (std::optional<PackageDescriptor> ahead = descriptorAhead().take(packageFolder))
        return std::move(*ahead);
    const QString descriptor = DescriptorPath(packageFolder);
    // Without a descriptor every value reads as missing ("Not Found!").
    const bool isPackage = FileSystem().FileExists(descriptor);
    return PackageDescriptor(packageFolder, isPackage, isPackage ? IniFileSnapshot(descriptor) : IniFileSnapshot());
}

PackageDescriptor PackageDescriptor::ReadWhole(const QString& packageFolder)
{
    // A reading ahead that failed left nothing to take.
    if (std::optional<PackageDescriptor> ahead = descriptorAhead().take(packageFolder))
        return std::move(*ahead);
    const FileSystem fs;
    const QString descriptor = DescriptorPath(packageFolder);
    if (!fs.FileExists(descriptor))
        return PackageDescriptor(packageFolder, false, IniFileSnapshot());
    return PackageDescriptor(packageFolder, true, IniFileSnapshot::FromText(PrivateProfile::ReadText(fs, descriptor)));
}

void PackageDescriptor::StartReadAhead(const QString& packageFolder)
{
    descriptorAhead().start(packageFolder, [packageFolder]() -> std::optional<PackageDescriptor> {
        const FileSystem fs;
        const QString descriptor = DescriptorPath(packageFolder);
        if (!fs.FileExists(descriptor))
            return PackageDescriptor(packageFolder, false, IniFileSnapshot());
        // Throws on a failed read, which Read then meets and reports itself.
        return PackageDescriptor(packageFolder, true,
                                 IniFileSnapshot::FromText(PrivateProfile::ReadText(fs, descriptor)));
    });
}

void PackageDescriptor::DropReadAhead()
{
    descriptorAhead().drop();
}

QString PackageDescriptor::value(const QString& key) const
{
    return m_ini.ReadIniValue(kFiles, key);
}

ItemKindValue PackageDescriptor::kind(const QString& itemName) const
{
    return value(ItemKey(itemName)).toLower() == QLatin1String("accessory") ? ItemKindValue::Accessory
                                                                            : ItemKindValue::CompleteCar;
}

QString PackageDescriptor::standardFolder() const
{
    const QString first = value(QStringLiteral("file1desc")).toLower();
    if (value(ItemKey(first)).toLower() == QLatin1String("car"))
        return m_folder + QLatin1Char('\\') + first;
    return QString();
}

QString PackageDescriptor::installDescriptionFile(const QString& teamFolder, const QString& itemName) const
{
    if (!m_isPackage)
        return QString();
    // The first item of that name counts.
    const QString lower = itemName.toLower();
    const auto at = std::find_if(m_items.cbegin(), m_items.cend(),
                                 [&lower](const QString& item) { return item.toLower() == lower; });
    if (at == m_items.cend())
        return QString();
    const qsizetype position = at - m_items.cbegin() + 1;
    const QString file =
        m_folder + QStringLiteral("\\zarv") + teamFolder + QString::number(position) + QStringLiteral(".zarv");
    return FileSystem().FileExists(file) ? file : QString();
}

QString PackageDescriptor::previewDescriptionFile(int position) const
{
    const QString base = value(QString::number(position));
    if (!IsSafeName(base + QStringLiteral(".zarv")))
        return QString();
    return m_folder + QLatin1Char('\\') + base + QStringLiteral(".zarv");
}

std::optional<std::pair<QString, QString>> PackageDescriptor::caseTwins() const
{
    // The first item that has a twin, with its next twin; case-folded names
    // compare as a case-insensitive comparison does.
    QStringList folded;
    QHash<QString, int> count;
    for (const QString& item : m_items) {
        folded.append(item.toCaseFolded());
        ++count[folded.back()];
    }
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (count.value(folded[i]) < 2)
            continue;
        for (qsizetype j = i + 1; j < folded.size(); ++j)
            if (folded[j] == folded[i])
                return std::make_pair(m_items[i], m_items[j]);
    }
    return std::nullopt;
}

PackageItemPreview PreviewOfItem(const PackageDescriptor& package, const QString& itemName, int position)
{
    PackageItemPreview p;
    if (!package.isPackage())
        return p;
    p.teamFolder = TeamFolderFromName(package.team());
    if (IsSafeName(itemName)) {
        const QString itemFolder = package.folder() + QLatin1Char('\\') + itemName + QLatin1Char('\\');
        p.bitmap = itemFolder + AddOnFiles::ItemBitmap;
        p.jpeg = itemFolder + AddOnFiles::ItemJpeg;
    }
    p.description = package.previewDescriptionFile(position);
    return p;
}
