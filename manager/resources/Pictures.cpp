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

QPixmap LoadResPicture(int id)
{
    // A screen of twice the pixel density gets the pictures drawn for it where
    // there are such; they keep their size in the window's pixels.
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.5) {
        const QString sharp = QStringLiteral(":/bitmaps/%1@2x").arg(id);
        if (QFile::exists(sharp)) {
            QPixmap picture = loadPng(sharp);
            picture.setDevicePixelRatio(2);
            return picture;
        }
    }
    return loadPng(QStringLiteral(":/bitmaps/%1").arg(id));
}

QCursor HandCursor()
{
    // Made once and never freed: a static would outlive the application object.
    static const QCursor* const cursor = new QCursor(
        loadPng(QStringLiteral(":/cursors/101")), HandCursorHotSpot.x(), HandCursorHotSpot.y());
    return *cursor;
}

QIcon AppIcon()
{
    static const QIcon* const icon = [] { // as the cursor: made once, never freed
        auto* sizes = new QIcon;
        for (int size : {16, 32, 48})
            sizes->addPixmap(loadPng(QStringLiteral(":/icons/101/%1").arg(size)));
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
