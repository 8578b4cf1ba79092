// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMsgBox.h"

#include "Background.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"

frmMsgBox::frmMsgBox() : VelmoraDialog(Qt::Dialog | Qt::FramelessWindowHint)
{
    Twips::resize(this, 3930, 1755);

    // The text comes first among the labels: it is what a window's first label says.
    lbl[0] = new MessageLabel(this, 12, Qt::white);
    Twips::setGeometry(lbl[0], 240, 240, 3375, 900);

    pic[0] = new QLabel(this);
    pic[0]->hide();
    Twips::setGeometry(pic[0], 0, 0, 450, 405);


    img[0] = new ImageBox(this);
    img[0]->setAccessibleName(QStringLiteral("OK"));
    Twips::setGeometry(img[0], 2760, 1320, 945, 225);

    shp = new ShapeOutline(this);
    Twips::setGeometry(shp, 0, 0, 3930, 1755);

    connect(img[0], &ImageBox::Click, this, [this] { img_Click(0); });
}

void frmMsgBox::setMessage(const QString& strMessage)
{
    m_message = TrimBlanks(strMessage);
}

void frmMsgBox::Form_Load()
{
    CentreOnOwner();
    Trap(ReportStyle::HandlerError, [this] {
        lbl[0]->setText(m_message);
        PaintBackground(this, pic[0]);
        img[0]->setPicture(LoadResPicture(PictureId::AcceptButton));
        img[0]->setCursor(HandCursor());
        img[0]->setFocus(Qt::OtherFocusReason);
    });
}

void frmMsgBox::Form_Resize()
{
    const int w = Twips::width(this);
    const int h = Twips::height(this);
    Attempt([&] { Twips::setGeometry(lbl[0], 240, 240, w - 555, h - 855); });
    Attempt([&] { Twips::move(img[0], w - 1170, h - 435); });
    Attempt([&] { Twips::setGeometry(shp, 0, 0, w, h); });
    // Set again here, so a message given after the window was resized still shows.
    Attempt([&] { lbl[0]->setText(m_message); });
    Attempt([&] { PaintBackground(this, pic[0]); });
}

void frmMsgBox::img_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] {
        if (index == 0)
            accept();
    });
}
