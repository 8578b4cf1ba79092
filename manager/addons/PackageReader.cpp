#include "PackageReader.h"

#include "PackageFormat.h"
#include "app/IniRoutines.h"
#include "app/clsIniFile.h"
#include "platform/FileSystem.h"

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

PackageSummary ReadPackageSummary(const QString& packageFolder)
{
    PackageSummary s;
    const QString descriptor = DescriptorPath(packageFolder);
    if (!FileSystem().FileExists(descriptor))
        return s;
    s.isPackage = true;
    s.team = ReadIniValue(QStringLiteral("header"), QStringLiteral("team"), descriptor).toLower();
    for (int n = 1;; ++n) {
        const QString name = ReadIniValue(kFiles, itemKeyName(n), descriptor);
        // A read that failed (reported already) gives empty text: it ends
        // the list too, rather than reading on for ever.
        if (name == kNotFound || name.isEmpty())
            break;
        s.items.append(name);
    }
    return s;
}

QString PackageStandardFolder(const QString& packageFolder)
{
    const QString descriptor = DescriptorPath(packageFolder);
    const QString first = ReadIniValue(kFiles, QStringLiteral("file1desc"), descriptor).toLower();
    if (ReadIniValue(kFiles, ItemKey(first), descriptor).toLower() == QLatin1String("car"))
        return packageFolder + QLatin1Char('\\') + first;
    return QString();
}

QString InstallDescriptionFile(const QString& packageFolder, const QString& teamFolder, const QString& itemName)
{
    const FileSystem fs;
    const QString descriptor = DescriptorPath(packageFolder);
    if (!fs.FileExists(descriptor))
        return QString();
    const QString wanted = itemName.toLower();
    for (int n = 1;; ++n) {
        const QString name = ReadIniValue(kFiles, itemKeyName(n), descriptor).toLower();
        if (name == QLatin1String("not found!") || name.isEmpty())
            return QString();
        if (name == wanted) {
            const QString file = packageFolder + QStringLiteral("\\zarv") + teamFolder + QString::number(n)
                + QStringLiteral(".zarv");
            return fs.FileExists(file) ? file : QString();
        }
    }
}

QString PreviewDescriptionFile(const QString& packageFolder, int position)
{
    const QString base = ReadIniValue(kFiles, QString::number(position), DescriptorPath(packageFolder));
    if (!IsSafeName(base + QStringLiteral(".zarv")))
        return QString();
    return packageFolder + QLatin1Char('\\') + base + QStringLiteral(".zarv");
}
