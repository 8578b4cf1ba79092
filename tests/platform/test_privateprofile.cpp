// SPDX-License-Identifier: GPL-3.0-or-later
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
        {"key without \"=\" reads as the default", QStringLiteral("[s]\nflag\n"), "s", "flag", "<default>"},
        {"key without \"=\", blanks around", QStringLiteral("[s]\n  flag \t\n"), "s", "FLAG", "<default>"},
        {"key without \"=\" hides a later one", QStringLiteral("[s]\nflag\nflag=1\n"), "s", "flag", "<default>"},
        {"NUL ends a value", QStringLiteral("[s]\na=ab") + QChar(u'\0') + QStringLiteral("cd\n"), "s", "a", "ab"},
        {"NUL ends a key name", QStringLiteral("[s]\nab") + QChar(u'\0') + QStringLiteral("cd = 1\n"), "s", "ab", "1"},
        {"... so the whole name is not found", QStringLiteral("[s]\nab") + QChar(u'\0') + QStringLiteral("cd=1\n"), "s",
         "abcd", "<default>"},
        {"NUL ends a header name", QStringLiteral("[ driver_1") + QChar(u'\0') + QStringLiteral("x ]\na=1\n"),
         "driver_1", "a", "1"},
        {"NUL ends a key name without \"=\"", QStringLiteral("[s]\nab") + QChar(u'\0') + QStringLiteral("cd\n"), "s", "ab",
         "<default>"},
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
        {"key whose name a NUL ends is replaced, not repeated",
         QStringLiteral("[s]\na") + QChar(u'\0') + QStringLiteral("junk = 1\nb=2\n"), "s", "a",
         QStringLiteral("[s]\na=new\nb=2\n")},
        {"section whose name a NUL ends takes the key",
         QStringLiteral("[s") + QChar(u'\0') + QStringLiteral("junk]\na=1\n"), "s", "b",
         QStringLiteral("[s") + QChar(u'\0') + QStringLiteral("junk]\na=1\nb=new\n")},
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

QByteArray utf16(const QString& text, bool little)
{
    QByteArray out(little ? "\xFF\xFE" : "\xFE\xFF");
    for (const QChar c : text) {
        const char lo = char(c.unicode() & 0xff);
        const char hi = char(c.unicode() >> 8);
        out += little ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
    }
    return out;
}

QByteArray utf8Bom(const QString& text)
{
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// Files as editors on Windows save them: 8-bit, UTF-8 with its mark, UTF-16
// either way round with its mark. A read sees the text; a write leaves the
// file in its own encoding, mark and line ends, every other byte as it was.
TEST(PrivateProfile, ReadsAndWritesEachEncodingAsWindowsDoes)
{
    const QString roster = QStringLiteral("[ driver_1 ]\r\nfirst_name = Ji\u0159\u00ed\r\ncar_number = 7\r\n");
    const QString rosterAfter = QStringLiteral("[ driver_1 ]\r\nfirst_name = Ji\u0159\u00ed\r\ncar_number=12\r\n");
    const QString lf = QStringLiteral("[a]\nx=1\n");
    const QString lfAfter = QStringLiteral("[a]\nx=1\n[driver_1]\ncar_number=12\n");
    struct Case
    {
        const char* what;
        QByteArray before;
        QString firstName; // what a read of driver_1's first_name gives
        QByteArray after;  // the file once car_number=12 is written into driver_1
    };
    const QList<Case> cases = {
        {"UTF-8 with its mark", utf8Bom(roster), QStringLiteral("Ji\u0159\u00ed"), utf8Bom(rosterAfter)},
        {"UTF-16 LE with its mark", utf16(roster, true), QStringLiteral("Ji\u0159\u00ed"), utf16(rosterAfter, true)},
        {"UTF-16 BE with its mark", utf16(roster, false), QStringLiteral("Ji\u0159\u00ed"), utf16(rosterAfter, false)},
        {"UTF-16 LE with LF line ends: a section added with them", utf16(lf, true), QStringLiteral("<default>"),
         utf16(lfAfter, true)},
        {"UTF-8 mark before the first header", "\xEF\xBB\xBF[driver_1]\r\nfirst_name=Jim\r\n", QStringLiteral("Jim"),
         "\xEF\xBB\xBF[driver_1]\r\nfirst_name=Jim\r\ncar_number=12\r\n"},
        {"8-bit text keeps every byte", "[driver_1]\r\nfirst_name=J\xF6rg \x80\x81\r\n",
         QStringLiteral("J\u00f6rg \u20ac\u0081"), "[driver_1]\r\nfirst_name=J\xF6rg \x80\x81\r\ncar_number=12\r\n"},
        {"broken UTF-8 in another line keeps its bytes", "\xEF\xBB\xBF[driver_1]\r\nfirst_name=A\xC3\r\ncar_number=7",
         QStringLiteral("A\ufffd"), "\xEF\xBB\xBF[driver_1]\r\nfirst_name=A\xC3\r\ncar_number=12"},
        {"odd last byte of UTF-16 is no character and stays", utf16(QStringLiteral("[driver_1]\r\ncar_number=7"), true) + "\x41",
         QStringLiteral("<default>"), utf16(QStringLiteral("[driver_1]\r\ncar_number=12"), true) + "\x41"},
        {"a mark alone is an empty file of that encoding", "\xEF\xBB\xBF", QStringLiteral("<default>"),
         utf8Bom(QStringLiteral("[driver_1]\r\ncar_number=12\r\n"))},
        {"a mark's first bytes alone are 8-bit text", "\xEF\xBB[driver_1]\r\nfirst_name=x\r\n", QStringLiteral("<default>"),
         "\xEF\xBB[driver_1]\r\nfirst_name=x\r\n[driver_1]\r\ncar_number=12\r\n"},
    };
    for (const Case& c : cases) {
        const QString text = PrivateProfile::DecodeText(c.before);
        EXPECT_EQ(PrivateProfile::GetStringFromText(text, "driver_1", "first_name", "<default>", 250), c.firstName)
            << c.what;
        const QByteArray after = PrivateProfile::WriteStringToBytes(c.before, "driver_1", "car_number", "12");
        EXPECT_EQ(after.toHex(' '), c.after.toHex(' ')) << c.what;
        EXPECT_EQ(PrivateProfile::GetStringFromText(PrivateProfile::DecodeText(after), "driver_1", "car_number",
                                                    "<default>", 250),
                  QStringLiteral("12"))
            << c.what;
    }
}

// The lines of a file keep their bytes, so a rewrite of some lines leaves the
// others exactly as they were in any encoding.
TEST(PrivateProfile, EncodedLinesKeepTheirBytes)
{
    const QByteArray bytes = "\xEF\xBB\xBF[a]\rk=\xC3\xA9\xFF\r\n\nlast";
    const PrivateProfile::EncodedFile file(bytes);
    EXPECT_EQ(file.encoding(), PrivateProfile::Encoding::Utf8);
    EXPECT_EQ(file.mark(), QByteArray("\xEF\xBB\xBF"));
    const auto lines = file.lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].text, QStringLiteral("k=\u00e9\ufffd"));
    EXPECT_EQ(lines[1].bytes, QByteArray("k=\xC3\xA9\xFF"));
    EXPECT_EQ(lines[2].bytes, QByteArray());
    EXPECT_EQ(lines[3].bytes, QByteArray("last"));
    EXPECT_EQ(PrivateProfile::EncodedFile(utf16(QStringLiteral("\u0159"), false)).encode(QStringLiteral("\u0159=\r\n")),
              QByteArray("\x01\x59\x00=\x00\r\x00\n", 8));
}

} // namespace
