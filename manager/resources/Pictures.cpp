#include "Pictures.h"

#include <mutex>

// The resource names carry no suffix, so the format is named: left to guess,
// Qt would load every image plugin to ask each whether it reads the file.
static QPixmap loadPng(const QString& path)
{
    return QPixmap(path, "PNG");
}

QPixmap LoadResPicture(int id)
{
    return loadPng(QStringLiteral(":/bitmaps/%1").arg(id));
}

QCursor HandCursor()
{
    return QCursor(loadPng(QStringLiteral(":/cursors/101")), HandCursorHotSpot.x(),
                   HandCursorHotSpot.y());
}

QIcon AppIcon()
{
    static const QIcon icon = [] {
        QIcon sizes;
        for (int size : {16, 32, 48})
            sizes.addPixmap(loadPng(QStringLiteral(":/icons/101/%1").arg(size)));
        return sizes;
    }();
    return icon;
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
