// SPDX-License-Identifier: GPL-3.0-or-later
// Contact sheet for checking the pictures by eye: every image with its id,
// small ones enlarged without smoothing, plus two views of the pictures in
// use: a question window painted from the stone tiles as the dialogs do it,
// and the help book after the white around it has been cut away.
#include "paint.h"
#include "pictures.h"

#include <QPainter>
#include <cstdio>
#include <cstdlib>

namespace gen {

namespace {

constexpr int SheetWidth = 1240;

class Sheet
{
public:
    explicit Sheet(QPainter& p) : m_p(p) {}

    void heading(const QString& text)
    {
        newLine();
        QFont f("DejaVu Sans");
        f.setBold(true);
        f.setPixelSize(15);
        m_p.setFont(f);
        m_p.setPen(QColor(30, 30, 30));
        m_p.drawText(QPointF(12, m_y + 16), text);
        m_y += 24;
    }

    void put(const QImage& image, int scale, const QString& label)
    {
        const QSize size = image.size() * scale;
        if (m_x + size.width() > SheetWidth - 12)
            newLine();
        m_p.drawImage(QRect(QPoint(m_x, m_y), size), image);
        QFont f("DejaVu Sans");
        f.setPixelSize(11);
        m_p.setFont(f);
        m_p.setPen(QColor(40, 40, 40));
        m_p.drawText(QPointF(m_x, m_y + size.height() + 13), label);
        m_x += std::max(size.width(), 60) + 14;
        m_rowHeight = std::max(m_rowHeight, size.height() + 20);
    }

    void newLine()
    {
        if (m_rowHeight > 0)
            m_y += m_rowHeight + 6;
        m_x = 12;
        m_rowHeight = 0;
    }

    int bottom() const { return m_y + m_rowHeight; }

private:
    QPainter& m_p;
    int m_x = 12;
    int m_y = 6;
    int m_rowHeight = 0;
};

QImage load(const QString& path)
{
    QImage image(path);
    if (image.isNull()) {
        std::fprintf(stderr, "picturegen: missing %s\n", qPrintable(path));
        std::exit(1);
    }
    return image;
}

int roundHalfEven(double v)
{
    const double f = std::floor(v);
    const double d = v - f;
    if (d > 0.5 || (d == 0.5 && int(f) % 2))
        return int(f) + 1;
    return int(f);
}

// The question window at its design size, 3930 x 1410 twips, painted the way
// the dialogs paint their background: overlapping tiles stretched 1.7 times,
// each shifted by a random 20 to 300 twips.
QImage questionWindow(const QImage& stone, const QImage& yes, const QImage& no)
{
    constexpr int Tw = 15, Wt = 3930, Ht = 1410, pw = 450, ph = 405;
    QImage window(Wt / Tw, Ht / Tw, QImage::Format_RGB32);
    window.fill(Qt::black);
    QPainter p(&window);
    p.scale(1.0 / Tw, 1.0 / Tw);
    const int nx = roundHalfEven(double(Wt) / pw), ny = roundHalfEven(double(Ht) / ph);
    const int tileWidth = int(pw * 1.7);
    Rng rng(7);
    for (int y = 0; y <= ny; ++y)
        for (int x = -120; x <= nx; ++x) {
            const int k = int(15 * rng.uniform() + 1);
            p.drawImage(QRect(x * pw - x + 20 * k, y * ph, tileWidth, ph), stone);
        }
    p.resetTransform();
    p.setPen(Qt::white);
    p.drawRect(0, 0, window.width() - 1, window.height() - 1);
    QFont f("DejaVu Sans");
    f.setPixelSize(16);
    p.setFont(f);
    p.drawText(QRect(240 / Tw, 240 / Tw, 3450 / Tw, 600 / Tw), Qt::TextWordWrap,
               "Do you wish to exit this program?");
    p.drawImage(QPoint(1680 / Tw, 975 / Tw), yes);
    p.drawImage(QPoint(2760 / Tw, 975 / Tw), no);
    return window;
}

// The help book with every pixel of its top-left colour cut away, on a
// coloured ground so the cut shows.
QImage cutBook(const QImage& book)
{
    QImage out(book.size(), QImage::Format_RGB32);
    out.fill(QColor(190, 196, 120));
    const QRgb key = book.pixel(0, 0);
    for (int y = 0; y < book.height(); ++y)
        for (int x = 0; x < book.width(); ++x)
            if (book.pixel(x, y) != key)
                out.setPixel(x, y, book.pixel(x, y));
    return out;
}

}

QImage contactSheet(const QString& dir)
{
    auto bitmap = [&](int id) {
        return load(id >= 112 && id <= 140 ? QStringLiteral("%1/flags/bmp%2.png").arg(dir).arg(id)
                                           : QStringLiteral("%1/bmp%2.png").arg(dir).arg(id));
    };
    QImage sheet(SheetWidth, 1800, QImage::Format_RGB32);
    sheet.fill(QColor(212, 208, 200));
    QPainter p(&sheet);
    Sheet s(p);

    s.heading("Buttons, stone, help book, hand pointer, icon (x3)");
    s.put(bitmap(101), 3, "101 green");
    s.put(bitmap(103), 3, "103 red");
    s.put(bitmap(141), 3, "141 grey");
    s.put(bitmap(102), 3, "102 stone");
    QImage tiled(90, 81, QImage::Format_RGB32);
    {
        QPainter t(&tiled);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                t.drawImage(x * 30, y * 27, bitmap(102));
    }
    s.put(tiled, 2, "102 tiled 3 x 3 (x2)");
    s.newLine();
    s.put(bitmap(142), 3, "142 help book");
    s.put(cutBook(bitmap(142)), 3, "142 cut");
    s.put(load(dir + "/cur101.png"), 3, "cursor 101");
    for (int size : {16, 32, 48})
        s.put(load(QStringLiteral("%1/icon101_%2.png").arg(dir).arg(size)), size == 48 ? 2 : 3,
              QStringLiteral("icon 101 %1px").arg(size));

    s.heading("Question window as painted (x2), banner 104");
    s.put(questionWindow(bitmap(102), bitmap(101), bitmap(103)), 2, "stone tiles, white frame, 101 / 103");
    s.put(bitmap(104), 1, "104 banner");

    s.heading("Team badges 105-111");
    for (int id = 105; id <= 111; ++id)
        s.put(bitmap(id), 1, QString::number(id));

    s.heading("Flags 112-140 (x3)");
    const char* const names[] = {"Argentina", "Australia", "Austria", "Belgium", "Brazil", "Canada",
                                 "Chile", "Colombia", "Denmark", "Finland", "France", "Germany",
                                 "Britain", "Ireland", "Italy", "Japan", "Mexico", "Monaco",
                                 "Morocco", "Netherlands", "New Zealand", "Portugal", "South Africa",
                                 "Spain", "Sweden", "Switzerland", "USA", "Uruguay", "Venezuela"};
    for (int i = 0; i < 29; ++i)
        s.put(bitmap(112 + i), 3, QStringLiteral("%1 %2").arg(112 + i).arg(names[i]));
    s.newLine();
    p.end();
    return sheet.copy(0, 0, SheetWidth, s.bottom() + 10);
}

}
