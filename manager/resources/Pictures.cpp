// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <mutex>

// Our pictures are all PNG, which Qt reads itself. Told so, with guessing
// off: otherwise Qt loads every image plugin to ask each whether it reads the
// file, even with the format named.
static QPixmap loadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

namespace {
// Whether the pictures drawn at twice the density are the ones to show.
bool sharpScreen()
{
    return qGuiApp && qGuiApp->devicePixelRatio() > 1.5;
}

// The picture at twice the density where there is one and the screen wants
// it (its device pixel ratio set, so it keeps its size), else the plain one.
QPixmap loadSharpOrPlain(const QString& path)
{
    if (sharpScreen()) {
        const QString sharp = path + QStringLiteral("@2x");
        if (QFile::exists(sharp)) {
            QPixmap picture = loadPng(sharp);
            picture.setDevicePixelRatio(2);
            return picture;
        }
    }
    return loadPng(path);
}
}

QPixmap LoadResPicture(int id)
{
    return loadSharpOrPlain(QStringLiteral(":/bitmaps/%1").arg(id));
}

QCursor HandCursor()
{
    // Made once and never freed: a static would outlive the application object.
    // The hot spot is in the window's pixels, whichever picture it is.
    static const QCursor* const cursor = new QCursor(
        loadSharpOrPlain(QStringLiteral(":/cursors/101")), HandCursorHotSpot.x(), HandCursorHotSpot.y());
    return *cursor;
}

QIcon AppIcon()
{
    static const QIcon* const icon = [] { // as the cursor: made once, never freed
        auto* sizes = new QIcon;
        // Every size, and each at twice the density, so that the icon is
        // sharp on any screen.
        for (int size : {16, 32, 48}) {
            sizes->addPixmap(loadPng(QStringLiteral(":/icons/101/%1").arg(size)));
            QPixmap sharp = loadPng(QStringLiteral(":/icons/101/%1@2x").arg(size));
            sharp.setDevicePixelRatio(2);
            sizes->addPixmap(sharp);
        }
        return sizes;
    }();
    return *icon;
}

static void registerPictures()
{
    Q_INIT_RESOURCE(velmora);
}

void InitPictureResources()
{
    static std::once_flag once;
    std::call_once(once, registerPictures);
}
