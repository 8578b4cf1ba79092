// SPDX-License-Identifier: GPL-3.0-or-later
// The roster as editors on Windows save driver.ini: 8-bit, UTF-8 with its
// mark, UTF-16 either way round with its mark. Each loads, takes a car-number
// swap and loads again, and driver.ini stays in its own encoding.
#include "ModalRecorder.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/MainWindowHarness.h"
#include "roster/Roster.h"
#include "roster/TeamTable.h"
#include "widgets/ComboInput.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString kIni = QStringLiteral("C:\\sierra\\gpl\\driver.ini");

struct Encoding
{
    const char* name;
    QByteArray (*encode)(const QString& text);
};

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

const Encoding kEncodings[] = {
    {"Ansi", [](const QString& t) { return t.toLatin1(); }},
    {"Utf8Bom", [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
    {"Utf16LE", [](const QString& t) { return utf16(t, true); }},
    {"Utf16BE", [](const QString& t) { return utf16(t, false); }},
};

class RosterEncoding : public ::testing::TestWithParam<Encoding>
{
};

TEST_P(RosterEncoding, LoadsSavesACarNumberAndLoadsAgain)
{
    QList<RosterDriver> roster = GameFixture::defaultRoster();
    roster[1].firstName = QStringLiteral("D\u00e9nny"); // driver 2: a letter each encoding writes its own way
    roster[1].carNumber = QStringLiteral("5");
    roster[8].carNumber = QStringLiteral("12");
    const QString text = QString::fromLatin1(GameFixture::rosterText(roster));
    MainWindowHarness h(roster);
    h.game.writeFile(kIni, GetParam().encode(text));
    h.game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));

    ModalRecorder messages;
    frmVLM& f = h.load();
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(f.cbo[4]->count(), DriverCount);
    EXPECT_EQ(f.cbo[4]->itemText(0), QStringLiteral("Jack Brabham"));
    EXPECT_EQ(f.cbo[4]->itemText(1), QStringLiteral("D\u00e9nny Hulme"));
    EXPECT_EQ(f.cbo[5]->currentText(), roster[0].carNumber);

    f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(9));
    f.cbo[5]->setCurrentIndex(f.cbo[5]->findText(QStringLiteral("5")));
    QTest::mouseClick(f.cmd[6], Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("previously been assigned to D\u00e9nny Hulme.")))
        << messages.shown[0].text.toStdString();

    // Only the two numbers changed, in the file's own encoding and mark.
    QString expected = text;
    expected.replace(QStringLiteral("[ driver_2 ]\r\nfirst_name = D\u00e9nny\r\nlast_name = Hulme\r\nnationality = 20\r\n"
                                    "car_number = 5\r\n"),
                     QStringLiteral("[ driver_2 ]\r\nfirst_name = D\u00e9nny\r\nlast_name = Hulme\r\nnationality = 20\r\n"
                                    "car_number=12\r\n"));
    expected.replace(QStringLiteral("last_name = Scarfiotti\r\nnationality = 14\r\ncar_number = 12\r\n"),
                     QStringLiteral("last_name = Scarfiotti\r\nnationality = 14\r\ncar_number=5\r\n"));
    ASSERT_EQ(expected.count(QStringLiteral("car_number=")), 2);
    EXPECT_EQ(h.game.readFile(kIni).toHex(' '), GetParam().encode(expected).toHex(' '));

    // Loaded again from driver.ini, as at the next start.
    h.form.reset();
    h.game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    frmVLM& again = h.load();
    EXPECT_EQ(again.cbo[4]->itemText(1), QStringLiteral("D\u00e9nny Hulme"));
    again.cbo[4]->setCurrentIndex(again.cbo[4]->findData(9));
    EXPECT_EQ(again.cbo[5]->currentText(), QStringLiteral("5"));
    again.cbo[4]->setCurrentIndex(again.cbo[4]->findData(2));
    EXPECT_EQ(again.cbo[5]->currentText(), QStringLiteral("12"));
    EXPECT_TRUE(messages.shown.size() == 1) << messages.texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DriverIni, RosterEncoding, ::testing::ValuesIn(kEncodings),
                         [](const ::testing::TestParamInfo<Encoding>& info) { return std::string(info.param.name); });

} // namespace
