// SPDX-License-Identifier: GPL-3.0-or-later
// picturegen draw <images dir>           draws every picture of ours (and the @2x ones)
// picturegen draw2x <images dir>         draws only the @2x versions
// picturegen flag <rendered.png> <out>    finishes one flag rendered from SVG
// picturegen flag2x <rendered.png> <out>  the same, rendered at twice the size
// picturegen sheet <images dir> <out>     contact sheet of all pictures
// picturegen icons <hicolor dir>          the program icon for the desktop icon theme
#include "paint.h"
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

using namespace gen;

static void drawAll(const QString& dir)
{
    auto bitmap = [&](int id) { return QStringLiteral("%1/bmp%2.png").arg(dir).arg(id); };
    save(button(ButtonKind::Green), bitmap(101));
    save(stoneTexture(), bitmap(102));
    save(button(ButtonKind::Red), bitmap(103));
    save(banner(), bitmap(104));
    for (int i = 0; i < teamCount(); ++i)
        save(badge(teams()[i]), bitmap(teams()[i].id));
    save(button(ButtonKind::Grey), bitmap(141));
    save(helpBook(), bitmap(142));
    save(handCursor(), dir + "/cur101.png");
    for (int size : {16, 32, 48})
        save(appIcon(size), QStringLiteral("%1/icon101_%2.png").arg(dir).arg(size));
}

// Every picture of ours again at twice the pixel density, as bmp<id>@2x.png,
// cur101@2x.png and icon101_<size>@2x.png; the 1x pictures are left as they are.
static void drawDouble(const QString& dir)
{
    setScale(2);
    auto bitmap = [&](int id) { return QStringLiteral("%1/bmp%2@2x.png").arg(dir).arg(id); };
    save(button(ButtonKind::Green), bitmap(101));
    save(stoneTexture(), bitmap(102));
    save(button(ButtonKind::Red), bitmap(103));
    save(banner(), bitmap(104));
    for (int i = 0; i < teamCount(); ++i)
        save(badge(teams()[i]), bitmap(teams()[i].id));
    save(button(ButtonKind::Grey), bitmap(141));
    save(helpBook(), bitmap(142));
    save(handCursor(), dir + "/cur101@2x.png");
    for (int size : {16, 32, 48})
        save(appIcon(size), QStringLiteral("%1/icon101_%2@2x.png").arg(dir).arg(size));
    setScale(1);
}

// The sizes a desktop's icon theme asks for, each drawn on its own.
static void drawThemeIcons(const QString& dir)
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(dir).arg(size);
        QDir().mkpath(folder);
        save(appIcon(size), folder + QStringLiteral("/velmora.png"));
    }
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "draw") {
        drawAll(args[2]);
        drawDouble(args[2]);
        return 0;
    }
    if (args.size() == 3 && args[1] == "draw2x") {
        drawDouble(args[2]);
        return 0;
    }
    if (args.size() == 4 && (args[1] == "flag" || args[1] == "flag2x")) {
        setScale(args[1] == "flag2x" ? 2 : 1);
        QImage rendered(args[2]);
        if (rendered.isNull()) {
            std::fprintf(stderr, "picturegen: cannot read %s\n", qPrintable(args[2]));
            return 1;
        }
        save(finishFlag(rendered), args[3]);
        return 0;
    }
    if (args.size() == 3 && args[1] == "icons") {
        drawThemeIcons(args[2]);
        return 0;
    }
    if (args.size() == 4 && args[1] == "sheet") {
        save(contactSheet(args[2]), args[3]);
        return 0;
    }
    std::fprintf(stderr, "usage: picturegen draw DIR | draw2x DIR | flag[2x] IN OUT | sheet DIR OUT | icons DIR\n");
    return 2;
}
