// SPDX-License-Identifier: GPL-3.0-or-later
// The accessory install record. Any record file reads the same from disk as
// from its lines in memory (the removal reads the file, the installer checks
// the lines), and a record the installer accepts as faithful reads back from
// disk with every name and state it was written with (a removal restores
// every file whose state is not "just added").
#include "VelmoraFuzz.h"
#include "addons/PackageFormat.h"
#include "platform/Ansi.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

QString folderHost;
const QString kRecord = QStringLiteral("C:\\team\\zarvacc_wheels.zarv");

QString describe(const RecordReading& r)
{
    QString out = QStringLiteral("standard=") + r.standard;
    for (const auto& [name, state] : r.entries)
        out += QStringLiteral(" | ") + name + QStringLiteral(" = ") + state;
    return out;
}

bool same(const RecordReading& a, const RecordReading& b)
{
    return a.standard == b.standard && a.entries == b.entries;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startVelmora(argc, argv);
    const QString base = fuzz::scratchFolder();
    folderHost = base + QStringLiteral("/c/team");
    QDir().mkpath(folderHost);
    DriveTable table;
    table.addDrive(QLatin1Char('C'), base + QStringLiteral("/c"));
    DriveTable::setCurrent(table);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const FileSystem fs;
    if (in.ConsumeBool()) {
        // A record as anyone may have left it.
        const QByteArray bytes = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
        fuzz::writeFile(folderHost + QStringLiteral("/zarvacc_wheels.zarv"), bytes);
        QStringList lines;
        TextReader reader(bytes);
        while (!reader.AtEndOfStream())
            lines << reader.ReadLine();
        const RecordReading fromDisk = ReadAccessoryRecord(kRecord);
        const RecordReading fromLines = ReadAccessoryRecordText(lines);
        fuzz::check(same(fromDisk, fromLines), "a record reads the same from disk and from its lines",
                    describe(fromDisk) + QStringLiteral("\n") + describe(fromLines));
        return 0;
    }

    // A record as the installer writes it.
    AccessoryRecord record;
    if (in.ConsumeBool())
        record.standard = Ansi::decode(QByteArray::fromStdString(in.ConsumeRandomLengthString(40)));
    const int count = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count; ++i) {
        RecordEntry e;
        e.fileName = Ansi::decode(QByteArray::fromStdString(in.ConsumeRandomLengthString(24)));
        e.replaced = in.ConsumeBool();
        record.entries << e;
    }
    TextWriter out = fs.CreateTextFile(kRecord);
    for (const QString& line : RecordLines(record))
        out.WriteLine(line);
    out.Close();
    if (FirstUnfaithfulEntry(record))
        return 0; // the installer refuses such a record before writing it
    const RecordReading back = ReadAccessoryRecord(kRecord);
    bool faithful = back.entries.size() == record.entries.size()
        && (!record.standard || back.standard == *record.standard);
    for (qsizetype i = 0; faithful && i < record.entries.size(); ++i) {
        faithful = back.entries[i].first == record.entries[i].fileName
            && (back.entries[i].second == QLatin1String("just added")) != record.entries[i].replaced;
    }
    fuzz::check(faithful, "a faithful record reads back from disk as written",
                RecordLines(record).join(QStringLiteral("\\n")) + QStringLiteral("\nread: ") + describe(back));
    return 0;
}
