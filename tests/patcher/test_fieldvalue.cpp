// SPDX-License-Identifier: GPL-3.0-or-later
// The 7-byte field format: what a value shows and what a text writes.
#include "FieldValue.h"
#include "SyntheticGpl.h"

#include <gtest/gtest.h>

using synthetic::field;

struct ShownCase {
    const char* name;
    QByteArray value;
    QString shown;
};

// Failure messages name the case.
void PrintTo(const ShownCase& c, std::ostream* out)
{
    *out << c.name;
}

class SizeTextShown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(SizeTextShown, IsTheTextBetweenOptxAndTheFirstB)
{
    EXPECT_EQ(sizeTextOf(GetParam().value), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Values, SizeTextShown, ::testing::Values(
    ShownCase{"TwoDigits", field("optx10b"), "10"},
    ShownCase{"OneDigitAndZeroByte", field("optx9b\0"), "9"},
    ShownCase{"TwentyFour", field("optx24b"), "24"},
    // Only the first "b" after "optx" ends the size.
    ShownCase{"FirstBEndsTheSize", field("optx1bb"), "1"},
    // No "b" after "optx": nothing can be shown as a size.
    ShownCase{"NoB", field("optx123"), ""},
    ShownCase{"BRightAfterOptx", field("optxb9\0"), ""},
    // A short read at the end of a file.
    ShownCase{"ShortRead", QByteArray("optx"), ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct BuildCase {
    const char* name;
    QString text;
    BuildError error;
    QByteArray value;
};

void PrintTo(const BuildCase& c, std::ostream* out)
{
    *out << c.name;
}

class FieldValueBuilt : public ::testing::TestWithParam<BuildCase> {};

TEST_P(FieldValueBuilt, FillsExactlyTheFieldOrIsRefused)
{
    const BuildCase& c = GetParam();
    QByteArray value("untouched");
    EXPECT_EQ(buildFieldValue(c.text, &value), c.error);
    if (c.error == BuildError::None) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(value.size(), kFieldLength);
    } else {
        EXPECT_EQ(value, QByteArray("untouched"));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FieldValueBuilt, ::testing::Values(
    BuildCase{"Eight", "8", BuildError::None, field("optx8b\0")},
    BuildCase{"TwentyFour", "24", BuildError::None, field("optx24b")},
    BuildCase{"Ten", "10", BuildError::None, field("optx10b")},
    // Texts that are not digits are written like sizes when they fit.
    BuildCase{"TwoLetters", "ab", BuildError::None, field("optxabb")},
    BuildCase{"DigitAndBlank", "9 ", BuildError::None, field("optx9 b")},
    BuildCase{"AccentedLetter", QString::fromUtf8("é"), BuildError::None, QByteArray("optx\xE9" "b\0", 7)},
    BuildCase{"Empty", "", BuildError::Empty, {}},
    BuildCase{"ThreeCharacters", "120", BuildError::TooLong, {}},
    BuildCase{"EuroSign", QString::fromUtf8("€"), BuildError::NotEightBit, {}}),
    [](const auto& info) { return std::string(info.param.name); });
