// SPDX-License-Identifier: GPL-3.0-or-later
#include "Background.h"

#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QEvent>
#include <QPixmap>
#include <QWidget>
#include <cmath>
#include <random>

namespace {
// The window's persistent background: the lowest child, covering the window and
// passing every mouse event through. Kept as a child rather than the window
// palette so that no control inherits the stone as its own background.
class BackgroundLayer : public QWidget
{
public:
    static constexpr const char* Name = "velmoraBackgroundLayer";

    explicit BackgroundLayer(QWidget* window) : QWidget(window)
    {
        setObjectName(QLatin1String(Name));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
    }
    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        setGeometry(parentWidget()->rect());
        lower();
        show();
        update();
    }
    QPixmap picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A window grown since the painting repeats the picture rather than showing a gap.
        QPainter(this).drawTiledPixmap(rect(), m_picture);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

private:
    QPixmap m_picture;
};

std::mt19937& generator()
{
    static std::mt19937 engine(12345u);
    return engine;
}
}

void SeedRandom()
{
    SeedRandom(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
}

void SeedRandom(quint32 seed)
{
    generator().seed(seed);
}

double Rnd()
{
    return std::generate_canonical<double, 32>(generator());
}

int RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return int(floor) + 1;
    if (fraction < 0.5)
        return int(floor);
    return std::fmod(floor, 2.0) == 0.0 ? int(floor) : int(floor) + 1;
}

TilePlan PlanBackground(int windowWidth, int windowHeight, int pw, int ph, BackgroundVariant variant)
{
    TilePlan plan;
    plan.pw = pw;
    plan.ph = ph;
    plan.nx = RoundHalfEven(double(windowWidth) / pw);
    plan.ny = RoundHalfEven(double(windowHeight) / ph);
    plan.tileWidth = int(std::floor(pw * 1.7));
    const int fewer = variant == BackgroundVariant::FileChooser ? 1 : 0;
    plan.lastRow = plan.ny - fewer;
    plan.lastColumn = plan.nx - fewer;
    return plan;
}

QList<Tile> LayTiles(const TilePlan& plan)
{
    QList<Tile> tiles;
    tiles.reserve(std::max(0, plan.tileCount()));
    for (int y = plan.firstRow; y <= plan.lastRow; ++y) {
        for (int x = plan.firstColumn; x <= plan.lastColumn; ++x) {
            // generate_canonical can round up to exactly 1 on rare draws; keep k within 1..15.
            const int k = std::min(15, int(15 * Rnd() + 1));
            tiles.append({QRect(x * plan.pw - x + 20 * k, y * plan.ph, plan.tileWidth, plan.ph), k});
        }
    }
    return tiles;
}

QSize OuterSizeTwips(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    if (frame.size() == window->geometry().size())
        return Twips::geometry(window).size();
    return QSize(Twips::fromPixels(frame.width()), Twips::fromPixels(frame.height()));
}

void PaintBackground(QWidget* window, QLabel* holder, BackgroundVariant variant)
{
    QPixmap canvas;
    Trap(ReportStyle::HandlerError, [&] {
        const QPixmap stone = LoadResPicture(PictureId::StoneTile);
        holder->setPixmap(stone);
        const QSize outer = OuterSizeTwips(window);
        const TilePlan plan = PlanBackground(outer.width(), outer.height(), Twips::width(holder),
                                             Twips::height(holder), variant);
        // At the window's pixel density, so that the stone drawn for a
        // denser screen stays sharp there.
        const qreal density = window->devicePixelRatioF();
        canvas = QPixmap(window->size().expandedTo(QSize(1, 1)) * density);
        canvas.setDevicePixelRatio(density);
        canvas.fill(QColor(0x40, 0x40, 0x40));
        QPainter painter(&canvas);
        painter.scale(1.0 / Twips::PerPixel, 1.0 / Twips::PerPixel);
        const QSize logical = canvas.deviceIndependentSize().toSize();
        const QRect visible(0, 0, Twips::fromPixels(logical.width()), Twips::fromPixels(logical.height()));
        for (const Tile& tile : LayTiles(plan)) {
            if (tile.twips.intersects(visible))
                painter.drawPixmap(QRectF(tile.twips), stone, QRectF(stone.rect()));
        }
    });
    if (canvas.isNull())
        return;
    auto* layer = static_cast<BackgroundLayer*>(
        window->findChild<QWidget*>(QLatin1String(BackgroundLayer::Name), Qt::FindDirectChildrenOnly));
    if (!layer)
        layer = new BackgroundLayer(window);
    layer->setPicture(canvas);
}

QPixmap BackgroundPicture(const QWidget* window)
{
    const auto* layer = static_cast<const BackgroundLayer*>(
        window->findChild<const QWidget*>(QLatin1String(BackgroundLayer::Name), Qt::FindDirectChildrenOnly));
    return layer ? layer->picture() : QPixmap();
}
