// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/Background.h"
#include "dialogs/frmMsgBox.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    const std::pair<double, int> cases[] = {{8.5, 8}, {9.5, 10}, {0.5, 0}, {1.5, 2},
                                            {8.49, 8}, {8.51, 9}, {8.73, 9}, {4.33, 4}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

struct PlanCase
{
    int width, height;
    BackgroundVariant variant;
    int nx, ny, lastRow, lastColumn, tiles;
};

TEST(PlanBackground, TileCounts)
{
    const PlanCase cases[] = {
        {3930, 1755, BackgroundVariant::Dialog, 9, 4, 4, 9, 650},
        {3930, 1755, BackgroundVariant::FileChooser, 9, 4, 3, 8, 516},
        {3825, 405, BackgroundVariant::Dialog, 8, 1, 1, 8, 258},   // 8.5 wide
        {4275, 405, BackgroundVariant::Dialog, 10, 1, 1, 10, 262}, // 9.5 wide
    };
    for (const PlanCase& c : cases) {
        const TilePlan plan = PlanBackground(c.width, c.height, 450, 405, c.variant);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(plan.nx, c.nx);
        EXPECT_EQ(plan.ny, c.ny);
        EXPECT_EQ(plan.firstRow, 0);
        EXPECT_EQ(plan.lastRow, c.lastRow);
        EXPECT_EQ(plan.firstColumn, -120);
        EXPECT_EQ(plan.lastColumn, c.lastColumn);
        EXPECT_EQ(plan.tileWidth, 765);
        EXPECT_EQ(plan.tileCount(), c.tiles);
    }
}

TEST(LayTiles, OneRandomShiftPerTileInPlace)
{
    const TilePlan plan = PlanBackground(3930, 1755, 450, 405, BackgroundVariant::Dialog);
    SeedRandom(7);
    const QList<Tile> tiles = LayTiles(plan);
    ASSERT_EQ(tiles.size(), plan.tileCount());
    QSet<int> shifts;
    int i = 0;
    for (int y = plan.firstRow; y <= plan.lastRow; ++y)
        for (int x = plan.firstColumn; x <= plan.lastColumn; ++x, ++i) {
            const Tile& t = tiles[i];
            ASSERT_GE(t.k, 1);
            ASSERT_LE(t.k, 15);
            EXPECT_EQ(t.twips, QRect(x * 450 - x + 20 * t.k, y * 405, 765, 405));
            shifts.insert(t.k);
        }
    EXPECT_EQ(shifts.size(), 15); // 650 draws reach every shift

    // One draw per tile: the same seed lays the same tiles, and the generator moved on.
    SeedRandom(7);
    const QList<Tile> again = LayTiles(plan);
    EXPECT_EQ(again.first().k, tiles.first().k);
    EXPECT_EQ(again.last().twips, tiles.last().twips);
    SeedRandom(7);
    for (int n = 0; n < plan.tileCount(); ++n)
        Rnd();
    const int next = std::min(15, int(15 * Rnd() + 1));
    SeedRandom(7);
    LayTiles(plan);
    EXPECT_EQ(std::min(15, int(15 * Rnd() + 1)), next);
}

// The tiles must leave no gap in the window, the file chooser's smaller plan included.
TEST(LayTiles, CoverTheWholeWindow)
{
    const struct
    {
        int width, height;
        BackgroundVariant variant;
    } windows[] = {{3930, 1755, BackgroundVariant::Dialog},
                   {3930, 1410, BackgroundVariant::Dialog},
                   {3600, 1785, BackgroundVariant::Dialog},
                   {7000, 2000, BackgroundVariant::Dialog},
                   {6105, 4320, BackgroundVariant::FileChooser}};
    SeedRandom(1);
    for (const auto& w : windows) {
        for (int round = 0; round < 20; ++round) {
            QRegion covered;
            for (const Tile& t : LayTiles(PlanBackground(w.width, w.height, 450, 405, w.variant)))
                covered += t.twips;
            EXPECT_TRUE(QRegion(0, 0, w.width, w.height).subtracted(covered).isEmpty())
                << w.width << " x " << w.height;
        }
    }
}

TEST(PaintBackground, PersistsUnderTheControls)
{
    frmMsgBox box;
    box.setMessage(QStringLiteral("Stone"));
    box.Load();
    const QPixmap picture = BackgroundPicture(&box);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), box.size());
    QSet<QRgb> colours;
    const QImage image = picture.toImage();
    for (int x = 0; x < image.width(); x += 3)
        colours.insert(image.pixel(x, image.height() / 2));
    EXPECT_GT(colours.size(), 10) << "a texture, not a flat fill";

    // The window shows it wherever no control lies, every time it is drawn.
    const QPoint bare(5, image.height() - 5);
    ASSERT_EQ(box.childAt(bare), nullptr);
    for (int repaint = 0; repaint < 2; ++repaint)
        EXPECT_EQ(box.grab().toImage().pixel(bare), image.pixel(bare));
}

}
