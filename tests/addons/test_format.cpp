// SPDX-License-Identifier: GPL-3.0-or-later
// Package formats: team names, item keys and kinds, backup folder names, and
// the install record's lines and read-back.
#include "AddOnTestSupport.h"

#include "addons/PackageReader.h"

TEST(TeamFolderFromName, AcceptsTeamAndFolderNamesInAnyCase)
{
    const struct { const char* team; const char* folder; } cases[] = {
        {"brabham", "brabham"}, {"BRM", "brm"},           {"cooper", "coventry"}, {"Coventry", "coventry"},
        {"eagle", "eagle"},     {"Ferrari", "ferrari"},   {"LOTUS", "lotus"},     {"HONDA", "murasama"},
        {"murasama", "murasama"}, {"", ""},               {"not found!", ""},     {"lotus ", ""},
        {"..\\lotus", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TeamFolderFromName(QString::fromLatin1(c.team)), QString::fromLatin1(c.folder)) << c.team;
}

TEST(ItemKey, LowerCaseWithoutSpaces)
{
    EXPECT_EQ(ItemKey(QStringLiteral("Complete Lotus")), QStringLiteral("completelotus"));
    EXPECT_EQ(ItemKey(QStringLiteral(" Wheel  PACK ")), QStringLiteral("wheelpack"));
}

TEST_F(AddOnTest, ItemKindReadsTheKindKeyAndDefaultsToCar)
{
    game.writeFile(QStringLiteral("D:\\pkg\\zarvcar.zarv"), "[header]\r\nteam=lotus\r\n[files]\r\nwheelpack=Accessory\r\ncompletelotus=car\r\n"
                               "decals=accessories\r\n");
    const struct { const char* item; ItemKindValue kind; } cases[] = {
        {"Wheel Pack", ItemKindValue::Accessory},
        {"wheel pack", ItemKindValue::Accessory}, // same key, same kind
        {"WheelPack", ItemKindValue::Accessory},
        {"Complete Lotus", ItemKindValue::CompleteCar},
        {"Decals", ItemKindValue::CompleteCar},   // anything but "accessory"
        {"Mirrors", ItemKindValue::CompleteCar},  // no kind key
    };
    const PackageDescriptor package = PackageDescriptor::Read(QStringLiteral("D:\\pkg"));
    for (const auto& c : cases)
        EXPECT_EQ(package.kind(QString::fromLatin1(c.item)), c.kind) << c.item;
}

TEST(IsSafeName, RefusesNamesThatLeaveTheirFolder)
{
    const struct { const char* name; bool safe; } cases[] = {
        {"Wheel Pack", true}, {"lot10.mip", true}, {"a..b", true},   {"Not Found!", true},
        {"", false},          {".", false},        {"..", false},    {"...", false},
        {"..\\cars", false},  {"a/b", false},      {"C:x", false},   {"tab\tname", false},
        {"line\nbreak", false}, {"del\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSafeName(QString::fromLatin1(c.name)), c.safe) << c.name;
}

TEST(DateStamp, PiecesAreNotPadded)
{
    EXPECT_EQ(DateStamp(FixedTime()), QStringLiteral("5320021479"));
    // 1 November and 11 January give the same stamp; the counter keeps them apart.
    EXPECT_EQ(DateStamp(QDateTime(QDate(2003, 11, 1), QTime(0, 0, 0))),
              DateStamp(QDateTime(QDate(2003, 1, 11), QTime(0, 0, 0))));
}

TEST_F(AddOnTest, BackupFoldersWithinOneSecondGetACounter)
{
    BackupClock::Scoped clock(FixedTime);
    const QString cars = kGame + QStringLiteral("\\cars\\");
    // The first one creates the parent, the later ones count up.
    EXPECT_EQ(MakeBackupFolder(BackupPurpose::Car, QStringLiteral("lotus")),
              cars + QStringLiteral("replacedcars\\lotus5320021479\\"));
    EXPECT_EQ(MakeBackupFolder(BackupPurpose::Car, QStringLiteral("lotus")),
              cars + QStringLiteral("replacedcars\\lotus53200214791\\"));
    EXPECT_EQ(MakeBackupFolder(BackupPurpose::Car, QStringLiteral("lotus")),
              cars + QStringLiteral("replacedcars\\lotus53200214792\\"));
    EXPECT_EQ(MakeBackupFolder(BackupPurpose::Car, QStringLiteral("brm")),
              cars + QStringLiteral("replacedcars\\brm5320021479\\"));
    // Accessory backups spell their parent differently once it exists.
    EXPECT_EQ(MakeBackupFolder(BackupPurpose::Accessory, QStringLiteral("lotus")),
              cars + QStringLiteral("replacedaccessories\\lotus5320021479\\"));
    EXPECT_EQ(MakeBackupFolder(BackupPurpose::Accessory, QStringLiteral("lotus")),
              cars + QStringLiteral("replacedAccessories\\lotus53200214791\\"));
    for (const char* made : {"replacedcars/lotus5320021479", "replacedcars/lotus53200214791",
                             "replacedcars/lotus53200214792", "replacedaccessories/lotus53200214791"})
        EXPECT_TRUE(QFileInfo(game.host(kGame + QStringLiteral("\\cars\\")) + QLatin1Char('/') + QLatin1String(made))
                        .isDir())
            << made;
}

TEST(AccessoryRecord, LinesInTheRecordForm)
{
    const AccessoryRecord withBackup{QStringLiteral("C:\\gpl\\cars\\replacedaccessories\\lotus1\\"),
                                     {{QStringLiteral("a.3do"), false}, {QStringLiteral("B.mip"), true}}};
    EXPECT_EQ(RecordLines(withBackup),
              (QStringList{"[standardfile]", "standard = C:\\gpl\\cars\\replacedaccessories\\lotus1\\", "",
                           "[accessories]", "file1 = a.3do", "a.3do = just added", "file2 = B.mip",
                           "B.mip = replaced existing"}));
    const AccessoryRecord plain{std::nullopt, {{QStringLiteral("x y.mip"), false}}};
    EXPECT_EQ(RecordLines(plain), (QStringList{"[accessories]", "file1 = x y.mip", "x y.mip = just added"}));
}

TEST(AccessoryRecord, NamesTheRecordCannotHoldAreFound)
{
    const struct { const char* name; bool faithful; } cases[] = {
        {"Wheel Rim.mip", true}, {"LOT10.MIP", true},   {"file.mip", true},  {"a;b.mip", false},
        {"file2", false},        {"file1", false},      {" lead.mip", false}, {"trail.mip ", false},
        {"a=b.mip", false},      {"[x].mip", false},    {"star*.mip", false}, {";lead.mip", true},
        {"'q'", false},
    };
    for (const auto& c : cases) {
        const AccessoryRecord record{std::nullopt,
                                     {{QString::fromLatin1(c.name), false}, {QStringLiteral("other.mip"), false}}};
        EXPECT_EQ(!FirstUnfaithfulEntry(record).has_value(), c.faithful) << c.name;
    }
    // The standard folder must read back too: a ";" after its first character cuts it.
    EXPECT_TRUE(FirstUnfaithfulEntry({QStringLiteral("C:\\games;old\\x\\"), {{QStringLiteral("a.mip"), true}}}));
    EXPECT_FALSE(FirstUnfaithfulEntry({QStringLiteral("C:\\games\\x\\"), {{QStringLiteral("a.mip"), true}}}));
}

TEST_F(AddOnTest, PackageSummaryAndStandardFolder)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    const PackageDescriptor s = PackageDescriptor::Read(lotus);
    EXPECT_TRUE(s.isPackage());
    EXPECT_EQ(s.team(), QStringLiteral("lotus"));
    EXPECT_EQ(s.items(), (QStringList{"Complete Lotus", "Wheel Pack", "Mirrors"}));
    EXPECT_EQ(s.standardFolder(), lotus + QStringLiteral("\\complete lotus"));
    EXPECT_EQ(s.installDescriptionFile(QStringLiteral("lotus"), QStringLiteral("WHEEL PACK")),
              lotus + QStringLiteral("\\zarvlotus2.zarv"));
    EXPECT_EQ(s.installDescriptionFile(QStringLiteral("lotus"), QStringLiteral("Mirrors")), QString());
    EXPECT_FALSE(s.caseTwins());

    // A complete car as item 2 makes no standard folder.
    EXPECT_EQ(PackageDescriptor::Read(package(QStringLiteral("brabham"), CarSecondPackage())).standardFolder(),
              QString());

    const PackageDescriptor none = PackageDescriptor::Read(QStringLiteral("D:\\packages"));
    EXPECT_FALSE(none.isPackage());
    EXPECT_EQ(none.team(), QStringLiteral("not found!")); // as a read of the missing file gives
    EXPECT_TRUE(none.items().isEmpty());
}

// The values preview and installation look up in one reading of the
// descriptor, with the read rules: first section and key of a name win,
// names match in any case, the first item of a name gives its description.
TEST_F(AddOnTest, DescriptorLookupsFollowTheReadRules)
{
    game.writeFile(QStringLiteral("D:\\pkg\\zarvcar.zarv"),
                   "[ HEADER ]\r\nTeam = Cooper ; the works team\r\n[header]\r\nteam=lotus\r\n"
                   "[files]\r\nfile1desc=Wheels\r\nFILE2DESC = Decals\r\nfile3desc=WHEELS\r\n"
                   "file4desc=Last\r\nwheels=Accessory\r\nWheels=car\r\n1=zarvwheels\r\n2=..\\up\r\n"
                   "4=zarvlast\r\n[files]\r\nfile5desc=Hidden\r\n");
    game.writeFile(QStringLiteral("D:\\pkg\\zarvcoventry1.zarv"), "first wheels");
    game.writeFile(QStringLiteral("D:\\pkg\\zarvcoventry3.zarv"), "second wheels");
    const PackageDescriptor p = PackageDescriptor::Read(QStringLiteral("D:\\pkg"));
    EXPECT_EQ(p.team(), QStringLiteral("cooper"));
    EXPECT_EQ(p.items(), (QStringList{"Wheels", "Decals", "WHEELS", "Last"}));
    EXPECT_EQ(p.kind(QStringLiteral("wheels")), ItemKindValue::Accessory);
    EXPECT_EQ(p.standardFolder(), QString()); // item 1's kind is "Accessory"
    EXPECT_EQ(p.installDescriptionFile(QStringLiteral("coventry"), QStringLiteral("WHEELS")),
              QStringLiteral("D:\\pkg\\zarvcoventry1.zarv"));
    const auto twins = p.caseTwins();
    ASSERT_TRUE(twins);
    EXPECT_EQ(*twins, std::make_pair(QStringLiteral("Wheels"), QStringLiteral("WHEELS")));

    const PackageItemPreview first = PreviewOfItem(p, QStringLiteral("Wheels"), 1);
    EXPECT_EQ(first.teamFolder, QStringLiteral("coventry"));
    EXPECT_EQ(first.description, QStringLiteral("D:\\pkg\\zarvwheels.zarv"));
    EXPECT_EQ(first.bitmap, QStringLiteral("D:\\pkg\\Wheels\\zarv.bmp"));
    EXPECT_EQ(PreviewOfItem(p, QStringLiteral("Decals"), 2).description, QString()); // leaves the folder
    EXPECT_EQ(PreviewOfItem(p, QStringLiteral("Last"), 4).description, QStringLiteral("D:\\pkg\\zarvlast.zarv"));
    EXPECT_EQ(PreviewOfItem(p, QStringLiteral("..\\x"), 4).bitmap, QString());
}
