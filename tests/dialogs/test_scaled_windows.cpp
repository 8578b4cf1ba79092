// SPDX-License-Identifier: GPL-3.0-or-later
// Outlines and frames as the window shows them, at whatever scale factor
// the test runs at: ctest runs these cases again at 1.25x, 1.5x, 1.75x
// and 2x (QT_SCALE_FACTOR), where a one-pixel line between two device pixels
// used to vanish from the right and bottom edges.
#include "DialogTestSupport.h"
#include "WholeFrameCheck.h"
#include "carfolder/frmCarFolderProgress.h"
#include "dialogs/frmFile.h"
#include "dialogs/frmMsgBox.h"
#include "dialogs/frmTeamFolder.h"
#include "dialogs/frmURL.h"
#include "dialogs/frmYesNo.h"
#include "finder/frmDownload.h"
#include "dialogs/Background.h"
#include "resources/Pictures.h"
#include "widgets/ImageControl.h"
#include "widgets/Modal.h"

#include <QApplication>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

namespace {

// The sides of the rectangle (in device pixels) that are not one unbroken
// line of the colour somewhere within a pixel or two of where they should be.
QString brokenSides(const QImage& image, const QRect& r, QRgb colour)
{
    const auto column = [&](int x) {
        for (int y = r.top() + 3; y <= r.bottom() - 3; ++y)
            if (image.pixel(x, y) != colour)
                return false;
        return true;
    };
    const auto row = [&](int y) {
        for (int x = r.left() + 3; x <= r.right() - 3; ++x)
            if (image.pixel(x, y) != colour)
                return false;
        return true;
    };
    const auto any = [](int from, int to, auto&& line) {
        for (int i = from; i <= to; ++i)
            if (line(i))
                return true;
        return false;
    };
    QString broken;
    if (!any(r.left(), r.left() + 1, column))
        broken += QLatin1Char('L');
    if (!any(r.right() - 1, r.right(), column))
        broken += QLatin1Char('R');
    if (!any(r.top(), r.top() + 1, row))
        broken += QLatin1Char('T');
    if (!any(r.bottom() - 1, r.bottom(), row))
        broken += QLatin1Char('B');
    return broken;
}

QImage shownAsModal(VelmoraDialog& dialog)
{
    QImage shot;
    Modal::ScopedResponder responder([&](QDialog& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        shot = d.grab().toImage();
        return 0;
    });
    dialog.ShowModal();
    return shot;
}

TEST(ScaledWindows, MessageAndQuestionOutlinesAreWhole)
{
    frmMsgBox message;
    message.setMessage(QStringLiteral("The new car has been added."));
    frmYesNo question;
    question.setMessage(QStringLiteral("The folder C:\\carsets\\historic_1967_season_sets\\prev67 already exists.\n\n"
                                       "Do you wish to continue?"));
    for (VelmoraDialog* dialog : {static_cast<VelmoraDialog*>(&message), static_cast<VelmoraDialog*>(&question)}) {
        const QImage shot = shownAsModal(*dialog);
        ASSERT_FALSE(shot.isNull());
        EXPECT_EQ(brokenSides(shot, shot.rect(), qRgb(255, 255, 255)), QString())
            << dialog->metaObject()->className() << " at " << shot.devicePixelRatio();
    }
}

TEST(ScaledWindows, PictureFrameIsWholeWhereverItStands)
{
    QWidget window;
    window.resize(400, 300);
    QPalette grey = window.palette();
    grey.setColor(QPalette::Window, QColor(200, 200, 200));
    grey.setColor(QPalette::Dark, QColor(20, 20, 20));
    window.setPalette(grey);
    window.setAutoFillBackground(true);
    const QRect places[] = {{13, 7, 146, 140}, {170, 10, 147, 61}, {171, 81, 200, 182}};
    for (const QRect& place : places) {
        auto* frame = new ImageControl(&window);
        frame->setGeometry(place);
        frame->setBorderStyle(1);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    for (const QRect& place : places) {
        const QRectF device(place.x() * scale, place.y() * scale, place.width() * scale, place.height() * scale);
        const QRect pixels(QPoint(qCeil(device.left() - 1e-4), qCeil(device.top() - 1e-4)),
                           QPoint(qFloor(device.right() + 1e-4) - 1, qFloor(device.bottom() + 1e-4) - 1));
        EXPECT_EQ(brokenSides(shot, pixels, qRgb(20, 20, 20)), QString())
            << "at " << place.x() << "," << place.y() << " scale " << scale;
    }
}

// Every framed control of every dialog (the chooser's lists, the address
// box, the progress bars) keeps its four edges.
TEST(ScaledWindows, EveryFrameOfEveryDialogIsWhole)
{
    TempDrives drives;
    drives.makeFile(QStringLiteral("c/Sierra/GPL/driver.ini"));
    frmFile chooser;
    chooser.setPath(QStringLiteral("c:\\sierra\\gpl"));
    chooser.setPattern(QStringLiteral("driver.ini"));
    chooser.setTopCaption(QStringLiteral(" Please select the driver.ini file..."));
    frmTeamFolder team;
    frmURL address;
    frmCarFolderProgress progress;
    progress.Load();
    progress.setCaption(QStringLiteral("Copying the new car folder into the GPL folder"));
    progress.ShowCounts(6045, qint64(574) << 20, 1000);
    frmDownload download(QStringLiteral("lotus49_complete.zip"), QStringLiteral("C:\\packages"));
    download.Load();
    download.ShowProgress(qint64(3) << 20, qint64(7) << 20);
    for (VelmoraDialog* dialog : std::initializer_list<VelmoraDialog*>{&chooser, &team, &address, &progress, &download}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        dialog->Load();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        const QStringList faults = BrokenFrames(dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        dialog->hide();
    }
}

// Screens above 1.5x get the pictures drawn for twice the density (stone,
// buttons, flags, pointer, icon), at their usual size; the others get the
// plain ones. The stone background is painted at the window's density.
TEST(ScaledWindows, PicturesAreTheOnesDrawnForTheScreen)
{
    const qreal expected = qApp->devicePixelRatio() > 1.5 ? 2 : 1;
    for (int id : {101, 102, 112, 140, 142}) {
        const QPixmap picture = LoadResPicture(id);
        EXPECT_EQ(picture.devicePixelRatio(), expected) << id;
        EXPECT_EQ(picture.deviceIndependentSize(), QImage(QStringLiteral(":/bitmaps/%1").arg(id)).size()) << id;
    }
    const QPixmap pointer = HandCursor().pixmap();
    EXPECT_EQ(pointer.devicePixelRatio(), expected);
    EXPECT_EQ(pointer.deviceIndependentSize(), QSizeF(32, 32));
    EXPECT_EQ(HandCursor().hotSpot(), HandCursorHotSpot);
    EXPECT_EQ(AppIcon().pixmap(QSize(32, 32), 2).size(), QSize(64, 64));
    EXPECT_EQ(AppIcon().pixmap(QSize(32, 32), 1).size(), QSize(32, 32));

    frmMsgBox message;
    message.setMessage(QStringLiteral("The new car has been added."));
    ASSERT_FALSE(shownAsModal(message).isNull());
    const QPixmap background = BackgroundPicture(&message);
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(background.devicePixelRatio(), message.devicePixelRatioF());
    // Its device pixels cover the window (a fractional density rounds them).
    EXPECT_NEAR(background.deviceIndependentSize().width(), message.width(), 1.0);
    EXPECT_NEAR(background.deviceIndependentSize().height(), message.height(), 1.0);
}

} // namespace
