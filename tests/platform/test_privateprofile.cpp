#include "platform/PrivateProfile.h"

#include <QList>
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
    const PrivateProfile::Document document(kText);
    for (const Case& c : cases) {
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(PrivateProfile::GetStringFromText(kText, section, key, QStringLiteral("<default>"), 250),
                  QString::fromLatin1(c.expected))
            << c.section << "/" << c.key;
        // The indexed reading of the same text follows the same rules.
        EXPECT_EQ(document.GetString(section, key, QStringLiteral("<default>"), 250), QString::fromLatin1(c.expected))
            << "indexed: " << c.section << "/" << c.key;
    }
}

// Lines Windows reads in its own way; each row is one rule.
TEST(PrivateProfile, ReadsUnusualLinesAsWindowsDoes)
{
    struct Case { const char* what; QString text; const char* section; const char* key; const char* expected; };
    const QList<Case> cases = {
        {"bare CR ends a line", QStringLiteral("[s]\ra=1\rb=2\r"), "s", "b", "2"},
        {"bare CR at the end", QStringLiteral("[s]\r\na=1\r"), "s", "a", "1"},
        {"mixed line ends", QStringLiteral("[s]\na=1\r\rb=2\r\nc=3"), "s", "c", "3"},
        {"\"[\" line without \"]\" is no header", QStringLiteral("[s]\n[t\na=1\n"), "s", "a", "1"},
        {"... so its keys stay in the section before", QStringLiteral("[s]\n[t\na=1\n"), "t", "a", "<default>"},
        {"\"[\" alone is no header", QStringLiteral("[s]\n[\na=1\n"), "s", "a", "1"},
        {"indented header", QStringLiteral("[s]\na=1\n  \t[t]\na=2\n"), "t", "a", "2"},
        {"indented header ends the section before", QStringLiteral("[s]\n  [t]\nb=2\n"), "s", "b", "<default>"},
        {"header with a comment after it", QStringLiteral("[s] ;one\na=1\n"), "s", "a", "1"},
        {"header with a tab after it", QStringLiteral("[s]\t\na=1\n"), "s", "a", "1"},
        {"key without \"=\" has an empty value", QStringLiteral("[s]\nflag\n"), "s", "flag", ""},
        {"key without \"=\", blanks around", QStringLiteral("[s]\n  flag \t\n"), "s", "FLAG", ""},
        {"NUL ends a value", QStringLiteral("[s]\na=ab") + QChar(u'\0') + QStringLiteral("cd\n"), "s", "a", "ab"},
        {"vertical tab and form feed trimmed", QStringLiteral("[s]\n\va\f=\v1\f\n"), "s", "a", "1"},
        {"0x1A trimmed", QStringLiteral("[s]\na=1") + QChar(0x1a) + QStringLiteral("\n") + QChar(0x1a), "s", "a", "1"},
        {"0x1A around a section name", QStringLiteral("[") + QChar(0x1a) + QStringLiteral("s]\na=1\n"), "s", "a", "1"},
        {"a later section of the same name is passed over", QStringLiteral("[s]\na=1\n[S]\nb=2\n"), "s", "b", "<default>"},
        {"the first key of a name wins", QStringLiteral("[s]\nA=1\na=2\n"), "s", "a", "1"},
        {"non-ASCII names match in any case", QStringLiteral("[\u00c9quipe]\n\u00c9T\u00c9=1\n"), "\xe9QUIPE", "\xe9t\xe9", "1"},
    };
    for (const Case& c : cases) {
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(PrivateProfile::GetStringFromText(c.text, section, key, QStringLiteral("<default>"), 250),
                  QString::fromLatin1(c.expected))
            << c.what;
        EXPECT_EQ(PrivateProfile::Document(c.text).GetString(section, key, QStringLiteral("<default>"), 250),
                  QString::fromLatin1(c.expected))
            << "indexed: " << c.what;
    }
}

TEST(PrivateProfile, WritesIntoUnusualLinesAsWindowsDoes)
{
    struct Case { const char* what; QString text; const char* section; const char* key; QString expected; };
    const QList<Case> cases = {
        {"last line ends in a bare CR", QStringLiteral("[s]\r\na=1\r\nb=2\r"), "s", "b",
         QStringLiteral("[s]\r\na=1\r\nb=new\r")},
        {"key added after a bare CR", QStringLiteral("[s]\ra=1\r"), "s", "c",
         QStringLiteral("[s]\ra=1\rc=new\r")},
        {"section added after a bare CR", QStringLiteral("[s]\ra=1\r"), "t", "c",
         QStringLiteral("[s]\ra=1\r[t]\rc=new\r")},
        {"key without \"=\" is replaced, not repeated", QStringLiteral("[s]\nflag\nb=2\n"), "s", "flag",
         QStringLiteral("[s]\nflag=new\nb=2\n")},
        {"\"[\" line without \"]\" stays in the section before", QStringLiteral("[s]\n[t\na=1\n"), "s", "a",
         QStringLiteral("[s]\n[t\na=new\n")},
        {"indented header found", QStringLiteral("[s]\n  [t]\na=1\n"), "t", "a",
         QStringLiteral("[s]\n  [t]\na=new\n")},
    };
    for (const Case& c : cases) {
        const QString out = PrivateProfile::WriteStringToText(c.text, QString::fromLatin1(c.section),
                                                              QString::fromLatin1(c.key), QStringLiteral("new"));
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(PrivateProfile::GetStringFromText(out, QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                                    QStringLiteral("<default>"), 250),
                  QStringLiteral("new"))
            << c.what;
    }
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
