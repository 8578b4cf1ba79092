#include "platform/PrivateProfile.h"

#include <gtest/gtest.h>

namespace {

const QString kText = QStringLiteral(
    "top=before any section\r\n"
    "[ Driver_1 ]\r\n"
    "first_name = Jim \r\n"
    "last_name=\t'Clark'\t\r\n"
    "quoted = \"a;b\"\r\n"
    "mismatch = \"x'\r\n"
    "\r\n"
    "[driver_1]\r\n"
    "first_name = Second\r\n"
    "[files]\r\n"
    "file1desc = Complete Lotus ; note\r\n"
    "\r\n"
    "\r\n");

TEST(PrivateProfile, ReadsWithTheWindowsRules)
{
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"driver_1", "first_name", "Jim"},           // blanks around names and value; first section wins
        {"  DRIVER_1", "FIRST_NAME ", "Jim"},
        {"driver_1", "last_name", "Clark"},          // tabs trimmed, one pair of quotes removed
        {"driver_1", "quoted", "a;b"},
        {"driver_1", "mismatch", "\"x'"},            // quotes that do not match stay
        {"files", "file1desc", "Complete Lotus ; note"}, // ";" is no comment here
        {"driver_1", "top", "<default>"},            // lines before any header belong to no section
        {"driver_2", "first_name", "<default>"},
        {"files", "missing", "<default>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrivateProfile::GetStringFromText(kText, QString::fromLatin1(c.section),
                                                    QString::fromLatin1(c.key), QStringLiteral("<default>"), 250),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
}

TEST(PrivateProfile, ReadIsCutToTheBufferLessOne)
{
    const QString text = QStringLiteral("[s]\nk=") + QString(300, QLatin1Char('x')) + QStringLiteral("\n");
    EXPECT_EQ(PrivateProfile::GetStringFromText(text, "s", "k", "", 250).size(), 249);
}

TEST(PrivateProfile, WriteChangesOnlyTheKeysLine)
{
    const QString out = PrivateProfile::WriteStringToText(kText, " driver_1 ", "last_name", "Hill");
    QString expected = kText;
    expected.replace(QStringLiteral("last_name=\t'Clark'\t\r\n"), QStringLiteral("last_name=Hill\r\n"));
    EXPECT_EQ(out, expected);
}

TEST(PrivateProfile, WriteAddsMissingKeysAndSections)
{
    // A missing key goes after the section's last non-blank line.
    const QString withKey = PrivateProfile::WriteStringToText(kText, "files", "file2desc", "Wheels");
    EXPECT_TRUE(withKey.endsWith(QStringLiteral("file1desc = Complete Lotus ; note\r\nfile2desc=Wheels\r\n\r\n\r\n")));
    // A missing section goes at the end, with the file's line ends.
    const QString lf = QStringLiteral("[a]\nx=1");
    EXPECT_EQ(PrivateProfile::WriteStringToText(lf, "b", "y", "2"), QStringLiteral("[a]\nx=1\n[b]\ny=2\n"));
    EXPECT_EQ(PrivateProfile::WriteStringToText(QString(), "b", "y", "2"), QStringLiteral("[b]\r\ny=2\r\n"));
}

} // namespace
