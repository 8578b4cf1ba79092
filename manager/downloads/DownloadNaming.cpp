// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadNaming.h"

#include <QDir>
#include <QStringList>

namespace {

const QString kDownloadWork = QStringLiteral(".velmora-download-");
const QString kExtractionWork = QStringLiteral(".velmora-extract-");
const QString kFallbackName = QStringLiteral("download");
constexpr qsizetype kMaxNameBytes = 200; // well inside every file system's 255

bool forbidden(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>:\"/\\|?*").contains(c)
        || c.category() == QChar::Other_Format || c.isSurrogate();
}

bool endsBadly(const QString& text)
{
    return text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('.'))
        || (!text.isEmpty() && text.back().isHighSurrogate());
}

// Without trailing blanks and dots (and half a character left by a cut).
QString trimmedEnd(QString text)
{
    while (endsBadly(text))
        text.chop(1);
    return text;
}

// A device name gets an underscore, which Windows takes as an ordinary name.
QString notDevice(const QString& base, const QString& extension)
{
    return IsDeviceName(base + extension) ? base + QLatin1Char('_') : base;
}

// Shortens the base so that the whole name fits, never cutting a character in two.
QString fitted(const QString& base, const QString& extension)
{
    QString kept = base;
    while (!kept.isEmpty() && (kept + extension).toUtf8().size() > kMaxNameBytes)
        kept.chop(1);
    return notDevice(trimmedEnd(kept.trimmed()), extension) + extension;
}

QString folded(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

bool IsDeviceName(const QString& name)
{
    // Windows opens the device whatever follows the first dot, and ignores
    // blanks before it.
    QString base = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    static const QStringList plain{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                   QStringLiteral("NUL")};
    if (plain.contains(base))
        return true;
    return base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
        && base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
}

QString NameRuleBroken(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("is empty");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("is \"%1\"").arg(name);
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>:\"/\\|?*").contains(c))
            return QStringLiteral("holds a character the game's file system does not allow");
    }
    if (name.endsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char('.')))
        return QStringLiteral("ends with a blank or a dot, which the game's file system cannot hold");
    if (IsDeviceName(name))
        return QStringLiteral("is the name of a Windows device");
    if (name.toUtf8().size() > MaxNameBytes)
        return QStringLiteral("is longer than the file system allows (%1 bytes)").arg(MaxNameBytes);
    return QString();
}

QString SafeDownloadName(const QString& suggested)
{
    QString name = suggested;
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    for (QChar c : name)
        if (!forbidden(c))
            clean.append(c);
    clean = clean.trimmed();
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    while (clean.endsWith(QLatin1Char('.')) || clean.endsWith(QLatin1Char(' ')))
        clean.chop(1);
    clean = clean.trimmed();
    if (clean.isEmpty())
        return kFallbackName;
    const NameParts parts = SplitExtension(clean);
    const QString result = fitted(parts.base, trimmedEnd(parts.extension.left(40)));
    return SplitExtension(result).base.isEmpty() ? kFallbackName + result : result;
}

NameParts SplitExtension(const QString& name)
{
    static const QStringList compressed{QStringLiteral(".gz"), QStringLiteral(".bz2"),
                                        QStringLiteral(".xz"), QStringLiteral(".zst"),
                                        QStringLiteral(".lz"), QStringLiteral(".lzma"),
                                        QStringLiteral(".z")};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    qsizetype start = dot;
    const QString last = name.mid(dot);
    if (compressed.contains(last, Qt::CaseInsensitive)) {
        const qsizetype before = name.lastIndexOf(QLatin1Char('.'), dot - 1);
        if (before > 0 && name.mid(before, dot - before).compare(QLatin1String(".tar"), Qt::CaseInsensitive) == 0)
            start = before;
    }
    return {name.left(start), name.mid(start)};
}

QString FreeName(const QString& hostFolder, const QString& name, const QSet<QString>& reserved)
{
    QSet<QString> taken;
    const QStringList entries = QDir(hostFolder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        taken.insert(folded(entry));
    for (const QString& entry : reserved)
        taken.insert(folded(entry));

    if (!taken.contains(folded(name)))
        return name;
    const NameParts parts = SplitExtension(name);
    for (int n = 1;; ++n) {
        const QString candidate = fitted(parts.base, QStringLiteral(" (%1)").arg(n) + parts.extension);
        if (!taken.contains(folded(candidate)))
            return candidate;
    }
}

QString ArchiveFolderName(const QString& archiveName)
{
    QString base = trimmedEnd(SplitExtension(archiveName).base.trimmed()).trimmed();
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    while (base.toUtf8().size() > kMaxNameBytes)
        base.chop(1);
    base = trimmedEnd(base);
    if (base.isEmpty())
        return QStringLiteral("archive");
    return notDevice(base, QString());
}

bool IsWorkInProgressName(const QString& name)
{
    return name.startsWith(kDownloadWork) || name.startsWith(kExtractionWork);
}

QString DownloadWorkName(quint32 id, const QString& finalName)
{
    return kDownloadWork + QString::number(id) + QLatin1Char('-') + finalName;
}

QString ExtractionWorkPattern()
{
    return kExtractionWork + QStringLiteral("XXXXXX");
}
