// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmDownload.h"

#include "dialogs/Background.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QLocale>
#include <QProgressBar>

QString DownloadProgressText(qint64 received, qint64 total)
{
    const QLocale c = QLocale::c();
    const QString done = c.formattedDataSize(received, 1, QLocale::DataSizeTraditionalFormat);
    if (total <= 0)
        return done;
    return QStringLiteral("%1 of %2").arg(done, c.formattedDataSize(total, 1, QLocale::DataSizeTraditionalFormat));
}

frmDownload::frmDownload(const QString& name, const QString& folder, QWidget* parent)
    : VelmoraDialog(Qt::Tool | Qt::FramelessWindowHint)
{
    if (parent)
        setParent(parent, windowFlags()); // stays above the window it came from
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Downloading %1").arg(name));
    Twips::resize(this, 6000, 1800);

    pic[0] = new QLabel(this);
    pic[0]->hide();
    Twips::setGeometry(pic[0], 0, 0, 450, 405);

    lbl[0] = MakeDialogLabel(this, 10, Qt::white);
    Twips::setGeometry(lbl[0], 240, 180, 5520, 660);
    // Long names and folders break anywhere rather than run out of the window.
    lbl[0]->setText(QStringLiteral("Downloading %1\ninto %2")
                        .arg(name, QDir::toNativeSeparators(folder)));
    lbl[0]->setWordWrap(true);

    bar = new QProgressBar(this);
    bar->setRange(0, 0); // moving until the size is known
    bar->setTextVisible(false);
    Twips::setGeometry(bar, 240, 930, 5520, 225);

    lbl[1] = MakeDialogLabel(this, 10, Qt::white);
    Twips::setGeometry(lbl[1], 240, 1320, 4200, 300);

    img[0] = new ImageBox(this);
    img[0]->setAccessibleName(QStringLiteral("Cancel"));
    img[0]->setToolTip(QStringLiteral("Stop the download"));
    Twips::setGeometry(img[0], 4815, 1365, 945, 225);

    shp = new ShapeOutline(this);
    Twips::setGeometry(shp, 0, 0, 6000, 1800);

    connect(img[0], &ImageBox::Click, this, &frmDownload::CancelRequested);
}

void frmDownload::Form_Load()
{
    CentreOnOwner();
    PaintBackground(this, pic[0]);
    img[0]->setPicture(LoadResPicture(PictureId::CancelButton));
    img[0]->setCursor(HandCursor());
    ShowProgress(0, 0);
}

void frmDownload::ShowProgress(qint64 received, qint64 total)
{
    if (total > 0) {
        // The bar counts in kilobytes, so that any size fits its int range.
        bar->setRange(0, int(std::max<qint64>(1, total / 1024)));
        bar->setValue(int(std::min(received, total) / 1024));
    }
    lbl[1]->setText(DownloadProgressText(received, total));
}

void frmDownload::Finish()
{
    m_finished = true;
    close();
}

void frmDownload::closeEvent(QCloseEvent* event)
{
    if (m_finished) {
        VelmoraDialog::closeEvent(event);
        return;
    }
    // Closing a running download's window means: stop it. The window goes
    // when the download has ended.
    event->ignore();
    emit CancelRequested();
}
