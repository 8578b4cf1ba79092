#include "Pictures.h"

#include <mutex>

QPixmap LoadResPicture(int id)
{
    return QPixmap(QStringLiteral(":/bitmaps/%1").arg(id));
}

QCursor HandCursor()
{
    return QCursor(QPixmap(QStringLiteral(":/cursors/101")), HandCursorHotSpot.x(),
                   HandCursorHotSpot.y());
}

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/101/%1").arg(size), QSize(size, size));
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
