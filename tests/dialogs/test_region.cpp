// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/WindowShape.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"
#include "ModalRecorder.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtMath>
#include <gtest/gtest.h>
#include <ostream>

namespace {
const QRgb White = qRgb(255, 255, 255);
const QRgb Blue = qRgb(0, 0, 255);
const QRgb Red = qRgb(255, 0, 0);

// One text row per pixel row: 'k' is white, 'n' blue, 'r' red.
QImage picture(const QStringList& rows)
{
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            image.setPixel(x, y, c == 'k' ? White : c == 'n' ? Blue : Red);
        }
    return image;
}

QRegion runs(const QList<QRect>& rects)
{
    QRegion region;
    for (const QRect& r : rects)
        region += r;
    return region;
}

struct RegionCase
{
    const char* name;
    QStringList rows;
    long key;          // passed in
    long keyAfter;     // the caller's variable afterwards
    QList<QRect> expected;
};

void PrintTo(const RegionCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegionScan : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionScan, GivesTheRunsOfNonKeyPixels)
{
    const RegionCase& c = GetParam();
    const QImage image = picture(c.rows);
    long key = c.key;
    const QRegion region = RegionFromPicture(image, image.width(), image.height(), key);
    EXPECT_EQ(key, c.keyAfter);
    const QRegion expected = runs(c.expected);
    EXPECT_TRUE((region ^ expected).isEmpty()) << "got " << region.rectCount() << " rects";
    EXPECT_EQ(region.isEmpty(), c.expected.isEmpty());
}

const long WhiteValue = 0xFFFFFF;
const long BlueValue = 0xFF0000; // blue sits in the high byte
const long RedValue = 0x0000FF;

INSTANTIATE_TEST_SUITE_P(
    Cases, RegionScan,
    ::testing::Values(
        RegionCase{"AllKeyIsEmpty", {"kkk", "kkk"}, 0, WhiteValue, {}},
        RegionCase{"RowWithoutKeyIsOneFullRun", {"nnnn", "knnk"}, WhiteValue, WhiteValue,
                   {QRect(0, 0, 4, 1), QRect(1, 1, 2, 1)}},
        RegionCase{"TwoStretchesGiveTwoRuns", {"knnkrk"}, 0, WhiteValue,
                   {QRect(1, 0, 2, 1), QRect(4, 0, 1, 1)}},
        RegionCase{"RunReachingRightEdgeEndsAtWidth", {"kknnn"}, 0, WhiteValue, {QRect(2, 0, 3, 1)}},
        // A given key is used unchanged: white is then part of the shape.
        RegionCase{"GivenKeyIsUsedUnchanged", {"kkr", "rrn"}, RedValue, RedValue,
                   {QRect(0, 0, 2, 1), QRect(2, 1, 1, 1)}},
        RegionCase{"NegativeKeyTakesTopLeft", {"nkn"}, -7, BlueValue, {QRect(1, 0, 1, 1)}}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST(RegionScan, PixelsBeyondThePictureAreNotKey)
{
    const QImage image = picture({"kn"});
    long key = 0;
    const QRegion region = RegionFromPicture(image, 4, 2, key);
    EXPECT_TRUE((region ^ runs({QRect(1, 0, 3, 1), QRect(0, 1, 4, 1)})).isEmpty());
}

// The help picture as a screen of the given device pixel ratio shows it: its
// device-independent pixels drawn onto a canvas of device pixels, over white.
struct RatioCase
{
    const char* name;
    qreal ratio;
};

void PrintTo(const RatioCase& c, std::ostream* out)
{
    *out << c.name;
}

class HelpPictureAtRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(HelpPictureAtRatio, MaskCoversExactlyItsOpaquePixels)
{
    const qreal ratio = GetParam().ratio;
    const QPixmap picture(QStringLiteral(":/bitmaps/142"));
    const QImage original = picture.toImage();
    ASSERT_EQ(original.size(), QSize(32, 31));

    QImage shown(qCeil(original.width() * ratio), qCeil(original.height() * ratio), QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        painter.drawPixmap(0, 0, picture);
    }

    QRegion opaque;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            if ((original.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                opaque += QRect(x, y, 1, 1);
    ASSERT_FALSE(opaque.isEmpty());

    long key = 0;
    const QRegion region = RegionFromPicture(shown, original.width(), original.height(), key);
    EXPECT_EQ(key, 0xFFFFFF);
    const QRegion wrong = region ^ opaque;
    EXPECT_TRUE(wrong.isEmpty()) << "wrong pixels in " << wrong.boundingRect().x() << ","
                                 << wrong.boundingRect().y() << " " << wrong.boundingRect().width() << "x"
                                 << wrong.boundingRect().height();
}

INSTANTIATE_TEST_SUITE_P(Ratios, HelpPictureAtRatio,
                         ::testing::Values(RatioCase{"One", 1.0}, RatioCase{"OneAndAHalf", 1.5},
                                           RatioCase{"Two", 2.0}),
                         [](const ::testing::TestParamInfo<RatioCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(PixelSize, RoundsHalvesToEven)
{
    EXPECT_EQ(PixelsFromTwips(540), 36);
    EXPECT_EQ(PixelsFromTwips(480), 32);
    EXPECT_EQ(PixelsFromTwips(22), 1);  // 1.47
    EXPECT_EQ(PixelsFromTwips(23), 2);  // 1.53
}

class ShapedControl : public ::testing::Test
{
protected:
    QWidget parent;
    QLabel* book = new QLabel(&parent);
    void SetUp() override
    {
        parent.resize(200, 200);
        book->setPixmap(LoadResPicture(142));
        Twips::setGeometry(book, 150, 150, 480, 465); // 32 x 31 pixels
    }
};

TEST_F(ShapedControl, HelpBookLosesItsWhiteBackground)
{
    // The shape as drawn, in the window's pixels: the 1x picture's non-white
    // pixels, whatever the scale the window is shown at.
    const QImage pixels(QStringLiteral(":/bitmaps/142"));
    ASSERT_EQ(pixels.size(), QSize(32, 31));
    QRegion opaque;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if ((pixels.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                opaque += QRect(x, y, 1, 1);

    // The main window shapes its help buttons while they are still hidden.
    book->hide();
    long key = 0;
    const std::optional<QRegion> region = RegionFromPicture(book, key);
    book->show();
    ASSERT_TRUE(region.has_value());
    EXPECT_EQ(key, 0xFFFFFF);
    EXPECT_FALSE(region->isEmpty());
    const QRegion wrong = *region ^ opaque;
    EXPECT_TRUE(wrong.isEmpty()) << "at " << book->devicePixelRatioF() << "x, " << wrong.rectCount()
                                 << " runs differ within " << wrong.boundingRect().x() << ","
                                 << wrong.boundingRect().y() << " " << wrong.boundingRect().width() << "x"
                                 << wrong.boundingRect().height();

    SetWindowRgn(book, region);
    EXPECT_FALSE(book->mask().contains(QPoint(0, 0)));
    EXPECT_EQ(parent.childAt(book->geometry().topLeft()), nullptr);
    const QPoint inside = region->begin()->topLeft();
    EXPECT_EQ(parent.childAt(book->mapToParent(inside)), book);
}

TEST_F(ShapedControl, AllKeyRegionMakesTheControlVanish)
{
    SetWindowRgn(book, QRegion());
    EXPECT_EQ(parent.childAt(book->geometry().center()), nullptr);
    // No region (a failed scan) leaves it rectangular.
    SetWindowRgn(book, std::nullopt);
    EXPECT_EQ(parent.childAt(book->geometry().center()), book);
}

TEST(RegionFromPictureFailure, ReportsAndGivesNoRegion)
{
    ModalRecorder recorder;
    long key = 0;
    EXPECT_FALSE(RegionFromPicture(nullptr, key).has_value());
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_TRUE(recorder.shown[0].caption.endsWith(QLatin1String("Error")));
    EXPECT_TRUE(recorder.shown[0].text.startsWith(QLatin1String("5\n")));
}
}
