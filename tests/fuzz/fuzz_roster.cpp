// SPDX-License-Identifier: GPL-3.0-or-later
// The roster's working-copy cycle on any driver.ini: the working copy is made
// from it, one value is written into the copy, and the change is saved back
// into driver.ini. Every value a read finds in driver.ini before the save reads
// the same afterwards, except the one changed, which reads as written; the
// working copy reads as driver.ini did, under its header names without blanks.
// driver.ini may start with a UTF-8 or UTF-16 mark; the working copy and the
// save keep it.
#include "BlankOracle.h"
#include "ProfileOracle.h"
#include "VelmoraFuzz.h"
#include "app/AppPaths.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "platform/Ansi.h"
#include "platform/DriveTable.h"
#include "platform/PrivateProfile.h"
#include "platform/VbError.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

using fuzz::trimmed;

QString gplHost;
QString ownHost;

struct Entry
{
    QString section;
    QString key;
    QString copySection; // its name in the working copy
};

// Every section and key a read can name in the text; each header also
// as an entry with an empty key.
QList<Entry> entriesOf(const QString& text)
{
    QList<Entry> entries;
    std::optional<QString> section;
    QString copySection;
    for (const QString& line : PrivateProfile::Lines(text)) {
        if (const auto name = PrivateProfile::SectionName(line)) {
            section = *name;
            copySection = *name;
            copySection.remove(QLatin1Char(' '));
            entries.append({*section, QString(), copySection}); // the header itself, even without keys
            continue;
        }
        const QString t = trimmed(line);
        if (!section || t.isEmpty())
            continue;
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        entries.append({*section, trimmed(eq < 0 ? t : t.left(eq)), copySection});
    }
    return entries;
}

// A read as Windows makes it.
QString read(const QString& text, const QString& section, const QString& key)
{
    return fuzz::profileRead(text, section, key, QStringLiteral("\x01missing"), 1024);
}

QString oneLine(QString s)
{
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    s.remove(QChar(u'\0'));
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startVelmora(argc, argv);
    const QString base = fuzz::scratchFolder();
    gplHost = base + QStringLiteral("/c/sierra/gpl");
    ownHost = base + QStringLiteral("/c/velmora");
    QDir().mkpath(gplHost);
    QDir().mkpath(ownHost);
    DriveTable table;
    table.addDrive(QLatin1Char('C'), base + QStringLiteral("/c"));
    DriveTable::setCurrent(table);
    SetProgramHostFolder(ownHost);
    InitAppFolder();
    strGPLFolder = QStringLiteral("C:\\sierra\\gpl\\");
    strDriverIni = strGPLFolder + QStringLiteral("driver.ini");
    strWorkingRoster = OwnFilePath(QStringLiteral("driver.zarv"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    static const char* const keys[] = {"first_name", "last_name", "nationality", "car_number", "team_number"};
    const QString section = QStringLiteral("driver_") + QString::number(in.ConsumeIntegralInRange(1, 19));
    const QString key = QLatin1String(keys[in.ConsumeIntegralInRange(0, 4)]);
    const QString value = oneLine(Ansi::decode(QByteArray::fromStdString(in.ConsumeRandomLengthString(40))));
    const auto mark = static_cast<fuzz::Mark>(in.ConsumeIntegralInRange(0, 3));
    const QByteArray bytes = fuzz::markBytes(mark) + QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    fuzz::writeFile(gplHost + QStringLiteral("/driver.ini"), bytes);
    const QString before = fuzz::decodeFile(bytes);

    // The working copy reads as driver.ini does, every header losing its
    // blanks (where two headers do not become one name that way).
    MakeWorkingCopy(strDriverIni, strWorkingRoster);
    const QByteArray workingBytes = fuzz::readFile(ownHost + QStringLiteral("/driver.zarv"));
    fuzz::check(fuzz::markOf(workingBytes) == fuzz::markOf(bytes), "the working copy keeps driver.ini's encoding");
    const QString working = fuzz::decodeFile(workingBytes);
    const QList<Entry> entries = entriesOf(before);
    QHash<QString, QString> copyNames; // lower-cased copy name -> lower-cased original name
    QSet<QString> collapsed;
    for (const Entry& e : entries) {
        const QString original = e.section.toLower();
        const QString copy = e.copySection.toLower();
        if (copyNames.contains(copy) && copyNames.value(copy) != original)
            collapsed.insert(copy);
        copyNames.insert(copy, original);
    }
    for (const Entry& e : entries) {
        if (collapsed.contains(e.copySection.toLower()))
            continue;
        fuzz::check(read(working, e.copySection, e.key) == read(before, e.section, e.key),
                    "the working copy reads as driver.ini did",
                    QStringLiteral("[%1] %2: %3 / %4").arg(e.section, e.key, read(working, e.copySection, e.key),
                                                          read(before, e.section, e.key)));
    }

    // The save.
    WriteRosterValue(section, key, value, strWorkingRoster);
    try {
        SaveRosterChanges({{section, key, value}});
    } catch (const VbError& e) {
        fuzz::fail("a roster save succeeds on a writable disk", QString::number(e.number()) + e.description());
    }
    const QByteArray afterBytes = fuzz::readFile(gplHost + QStringLiteral("/driver.ini"));
    fuzz::check(fuzz::markOf(afterBytes) == fuzz::markOf(bytes), "the save keeps driver.ini's encoding");
    const QString after = fuzz::decodeFile(afterBytes);
    const QString written = read(after, section, key);
    QString expected = trimmed(fuzz::heldAs(fuzz::markOf(bytes), value));
    if (expected.size() >= 2 && expected.front() == expected.back()
        && (expected.front() == QLatin1Char('"') || expected.front() == QLatin1Char('\'')))
        expected = expected.mid(1, expected.size() - 2);
    fuzz::check(written == expected, "the changed value reads as written", written + QStringLiteral(" / ") + expected);
    for (const Entry& e : entries) {
        // Names end at a NUL: such a line may be the one the save changed.
        if (fuzz::nameOf(e.section).compare(section, Qt::CaseInsensitive) == 0
            && fuzz::nameOf(e.key).compare(key, Qt::CaseInsensitive) == 0)
            continue;
        fuzz::check(read(after, e.section, e.key) == read(before, e.section, e.key),
                    "every other value reads the same after the save",
                    QStringLiteral("[%1] %2: %3 / %4").arg(e.section, e.key, read(after, e.section, e.key),
                                                          read(before, e.section, e.key)));
    }
    return 0;
}
