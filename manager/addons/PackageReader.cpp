#include "PackageReader.h"

#include "app/clsIniFile.h"
#include "platform/FileSystem.h"

#include <QSet>

namespace {
const QString kFiles = QStringLiteral("files");

QString itemKeyName(int n)
{
    return QStringLiteral("file") + QString::number(n) + QStringLiteral("desc");
}
}

QString DescriptorPath(const QString& packageFolder)
{
    return packageFolder + QLatin1Char('\\') + AddOnFiles::Descriptor;
}

PackageDescriptor PackageDescriptor::Read(const QString& packageFolder)
{
    PackageDescriptor p;
    p.m_folder = packageFolder;
    const QString descriptor = DescriptorPath(packageFolder);
    // Without a descriptor every value reads as missing ("Not Found!").
    p.m_isPackage = FileSystem().FileExists(descriptor);
    if (p.m_isPackage)
        p.m_ini = IniFileSnapshot(descriptor);
    p.m_team = p.m_ini.ReadIniValue(QStringLiteral("header"), QStringLiteral("team")).toLower();
    for (int n = 1;; ++n) {
        const QString name = p.value(itemKeyName(n));
        // A read that failed (reported already) gives empty text: it ends
        // the list too, rather than reading on for ever.
        if (name == kNotFound || name.isEmpty())
            break;
        p.m_items.append(name);
        const QString lower = name.toLower();
        if (!p.m_firstPosition.contains(lower)) // the first item of a name counts
            p.m_firstPosition.insert(lower, n);
    }
    return p;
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
    const auto at = m_firstPosition.constFind(itemName.toLower());
    if (at == m_firstPosition.cend())
        return QString();
    const QString file =
        m_folder + QStringLiteral("\\zarv") + teamFolder + QString::number(*at) + QStringLiteral(".zarv");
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
