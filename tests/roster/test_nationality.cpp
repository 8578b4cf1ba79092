// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ImageControl.h"
#include "roster/DriverList.h"
#include "resources/Pictures.h"

#include <gtest/gtest.h>

namespace {

bool showsBitmap(const ImageControl& image, int id)
{
    return !image.pixmap().isNull() && image.pixmap().toImage() == LoadResPicture(id).toImage();
}

TEST(GetCountry, WordsCountriesAndFlagsAsListed)
{
    const struct
    {
        short index;
        const char* nationality;
        const char* country;
    } cases[] = {{0, "Argentinian", "Argentina"}, {12, "British", "Britain"},   {15, "Japanese", "Japan"},
                 {17, "Monocoan", "Monoco"},      {19, "Dutch", "Holland"},     {20, "New Zealander", "New Zealand"},
                 {21, "Portugese", "Portugal"},   {26, "American", "U.S.A."},   {28, "Venzuelan", "Venzuela"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        ImageControl image;
        EXPECT_EQ(GetCountry(c.index, &image, true, true),
                  QLatin1Char(' ') + QString::fromLatin1(c.nationality) + QLatin1Char(' '));
        EXPECT_TRUE(showsBitmap(image, 112 + c.index));
        image.clear();
        EXPECT_EQ(GetCountry(c.index, &image), QString::fromLatin1(c.country)); // both options left out
        EXPECT_TRUE(showsBitmap(image, 112 + c.index));
        EXPECT_EQ(GetCountry(c.index, &image, false, true),
                  QLatin1Char(' ') + QString::fromLatin1(c.country) + QLatin1Char(' '));
    }
}

TEST(GetCountry, AnIndexOutsideTheTableClearsTheFlag)
{
    for (short index : {short(29), short(-1), short(300), short(-32768)}) {
        SCOPED_TRACE(index);
        ImageControl image;
        image.setPixmap(LoadResPicture(112));
        EXPECT_EQ(GetCountry(index, &image, true), QString());
        EXPECT_TRUE(image.pixmap().isNull());
        EXPECT_EQ(GetCountry(index, &image, true, true), QStringLiteral("  "));
    }
}

} // namespace
