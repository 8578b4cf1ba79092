// SPDX-License-Identifier: GPL-3.0-or-later
// The picture resources: every id the windows ask for is there at the size
// the layouts expect, the pictures are the right ones for their ids, and the
// help book and hand pointer fit the way they are used.
#include "resources/Pictures.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

struct Size
{
    int firstId;
    int lastId;
    int width;
    int height;
};

const Size kSizes[] = {
    {101, 101, 63, 15},   // green button
    {102, 102, 30, 27},   // stone
    {103, 103, 63, 15},   // red button
    {104, 104, 581, 129}, // banner
    {105, 106, 165, 140}, // Brabham, BRM
    {107, 107, 70, 67},   // Cooper
    {108, 110, 165, 140}, // Eagle, Ferrari, Lotus
    {111, 111, 108, 67},  // Honda
    {112, 140, 53, 34},   // flags
    {141, 141, 63, 15},   // grey button
    {142, 142, 32, 31},   // help book
};

TEST(Pictures, EveryBitmapIdHasItsSize)
{
    for (const Size& s : kSizes)
        for (int id = s.firstId; id <= s.lastId; ++id) {
            const QPixmap picture = LoadResPicture(id);
            ASSERT_FALSE(picture.isNull()) << "bitmap " << id;
            EXPECT_EQ(picture.size(), QSize(s.width, s.height)) << "bitmap " << id;
        }
}

// The pictures drawn for twice the pixel density: twice each size, and the
// same picture (scaled down, it stays close to the one drawn at 1x).
TEST(Pictures, DoubleDensityVersionsAreTwiceTheSizeOfTheSamePicture)
{
    struct Pair
    {
        QString sharp, plain;
    };
    std::vector<Pair> pairs;
    for (int id = 101; id <= 142; ++id)
        pairs.push_back({QStringLiteral(":/bitmaps/%1@2x").arg(id), QStringLiteral(":/bitmaps/%1").arg(id)});
    pairs.push_back({QStringLiteral(":/cursors/101@2x"), QStringLiteral(":/cursors/101")});
    for (int size : {16, 32, 48})
        pairs.push_back({QStringLiteral(":/icons/101/%1@2x").arg(size), QStringLiteral(":/icons/101/%1").arg(size)});
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.sharp.toStdString());
        QImage sharp(pair.sharp);
        sharp.setDevicePixelRatio(1);
        const QImage plain(pair.plain);
        ASSERT_FALSE(sharp.isNull());
        ASSERT_EQ(sharp.size(), plain.size() * 2);
        const QImage down = sharp.convertToFormat(QImage::Format_ARGB32)
                                .scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage one = plain.convertToFormat(QImage::Format_ARGB32);
        double difference = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x) {
                const QColor a = one.pixelColor(x, y), b = down.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                              + std::abs(a.blue() - b.blue());
            }
        // Mean difference per channel, 0 to 255: the same drawing, finer.
        EXPECT_LT(difference / (3.0 * one.width() * one.height()), 24.0);
    }
}

TEST(Pictures, UnknownIdGivesNullPicture)
{
    for (int id : {-1, 0, 100, 143, 201})
        EXPECT_TRUE(LoadResPicture(id).isNull()) << "bitmap " << id;
}

bool near(QColor actual, QColor expected, int tolerance = 60)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Average colour of the opaque pixels of a picture's middle row.
QColor middleRowColour(const QImage& image)
{
    long r = 0, g = 0, b = 0, n = 0;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() < 255)
            continue;
        r += c.red(), g += c.green(), b += c.blue(), ++n;
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

TEST(Pictures, ButtonsShowTheirColour)
{
    const QColor green = middleRowColour(LoadResPicture(101).toImage());
    EXPECT_GT(green.green(), green.red() + 40);
    EXPECT_GT(green.green(), green.blue() + 40);

    const QColor red = middleRowColour(LoadResPicture(103).toImage());
    EXPECT_GT(red.red(), red.green() + 80);
    EXPECT_GT(red.red(), red.blue() + 80);

    const QColor grey = middleRowColour(LoadResPicture(141).toImage());
    EXPECT_LT(grey.hsvSaturation(), 30);
}

// A few points of flags whose neighbours in the nationality order look
// different, so a shifted or misnamed flag shows.
struct FlagPoint
{
    int id;
    const char* country;
    int x, y;
    QColor colour;
};

const FlagPoint kFlagPoints[] = {
    {112, "Argentina", 26, 3, QColor(116, 172, 223)},
    {114, "Austria", 26, 4, QColor(200, 16, 46)},
    {114, "Austria", 26, 17, QColor(255, 255, 255)},
    {115, "Belgium", 5, 17, QColor(0, 0, 0)},
    {122, "France", 5, 17, QColor(0, 0, 145)},
    {122, "France", 48, 17, QColor(225, 0, 15)},
    {123, "Germany", 26, 3, QColor(0, 0, 0)},
    {123, "Germany", 26, 30, QColor(255, 204, 0)},
    {126, "Italy", 5, 17, QColor(0, 146, 70)},
    {127, "Japan", 26, 17, QColor(188, 0, 45)},
    {127, "Japan", 3, 3, QColor(255, 255, 255)},
    {129, "Monaco", 26, 5, QColor(230, 20, 50)},
    {129, "Monaco", 26, 28, QColor(255, 255, 255)},
    {131, "Netherlands", 26, 30, QColor(33, 70, 139)},
    {136, "Sweden", 20, 17, QColor(254, 203, 0)},
    {140, "Venezuela", 26, 3, QColor(255, 204, 0)},
    {140, "Venezuela", 26, 30, QColor(207, 20, 43)},
};

TEST(Pictures, FlagsFollowTheNationalityOrder)
{
    for (const FlagPoint& f : kFlagPoints) {
        const QColor actual = LoadResPicture(f.id).toImage().pixelColor(f.x, f.y);
        EXPECT_TRUE(near(actual, f.colour))
            << f.country << " (" << f.id << ") at " << f.x << "," << f.y << " is "
            << actual.name().toStdString() << ", expected about " << f.colour.name().toStdString();
    }
}

// The main window cuts every pixel of the help book's top-left colour away.
// That colour must be white, and the white must lie only around the book: a
// white pixel enclosed by the book would become a hole in the button.
TEST(Pictures, HelpBookCutsCleanlyFromWhite)
{
    const QImage book = LoadResPicture(142).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    ASSERT_EQ(book.pixel(0, 0), white);

    const int w = book.width(), h = book.height();
    std::vector<char> outside(w * h, 0);
    std::vector<QPoint> todo;
    for (int x = 0; x < w; ++x)
        todo.insert(todo.end(), {QPoint(x, 0), QPoint(x, h - 1)});
    for (int y = 0; y < h; ++y)
        todo.insert(todo.end(), {QPoint(0, y), QPoint(w - 1, y)});
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h || outside[p.y() * w + p.x()]
            || book.pixel(p) != white)
            continue;
        outside[p.y() * w + p.x()] = 1;
        todo.insert(todo.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }

    int kept = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (book.pixel(x, y) != white)
                ++kept;
            else
                EXPECT_TRUE(outside[y * w + x]) << "white hole in the book at " << x << "," << y;
        }
    EXPECT_GT(kept, w * h / 2) << "the book should fill most of the picture";
}

TEST(Pictures, HandCursorPointsWithItsFingertip)
{
    const QCursor cursor = HandCursor();
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), HandCursorHotSpot);

    const QImage hand = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(hand.size(), QSize(32, 32));
    // The hot spot sits on the topmost row of the hand, which is a narrow
    // fingertip rather than the palm.
    int top = -1, left = hand.width(), right = -1;
    for (int y = 0; y < hand.height() && top < 0; ++y)
        for (int x = 0; x < hand.width(); ++x)
            if (qAlpha(hand.pixel(x, y)) == 255) {
                top = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(top, HandCursorHotSpot.y());
    EXPECT_GE(HandCursorHotSpot.x(), left);
    EXPECT_LE(HandCursorHotSpot.x(), right);
    EXPECT_LE(right - left + 1, 4);
}

TEST(Pictures, AppIconHasSmallAndLargeSizes)
{
    const QIcon icon = AppIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int s : {16, 32, 48})
        EXPECT_TRUE(sizes.contains(QSize(s, s))) << s;
    EXPECT_FALSE(icon.pixmap(32).isNull());
}

}
