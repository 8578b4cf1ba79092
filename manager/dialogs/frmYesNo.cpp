// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmYesNo.h"

#include "Background.h"
#include "frmMsgBox.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"

#include <QCloseEvent>

frmYesNo::frmYesNo() : VelmoraDialog(Qt::Dialog | Qt::FramelessWindowHint)
{
    Twips::resize(this, 3930, 1410);

    // The text comes first among the labels: it is what a window's first label says.
    lbl[0] = new MessageLabel(this, 12, Qt::white);
    Twips::setGeometry(lbl[0], 240, 240, 3420, 555);

    pic[0] = new QLabel(this);
    pic[0]->hide();
    Twips::setGeometry(pic[0], 0, 0, 450, 405);


    img[0] = new ImageBox(this);
    img[0]->setAccessibleName(QStringLiteral("Yes"));
    Twips::setGeometry(img[0], 1680, 975, 945, 225);
    img[1] = new ImageBox(this);
    img[1]->setAccessibleName(QStringLiteral("No"));
    Twips::setGeometry(img[1], 2760, 975, 945, 225);

    shp = new ShapeOutline(this);
    Twips::setGeometry(shp, 0, 0, 3930, 1410);

    for (int i = 0; i < int(img.size()); ++i)
        connect(img[i], &ImageBox::Click, this, [this, i] { img_Click(i); });
}

frmYesNo::~frmYesNo()
{
    Form_Unload();
}

void frmYesNo::setMessage(const QString& sValue)
{
    m_message = TrimBlanks(sValue);
}

void frmYesNo::setMyWidth(qint16 iValue)
{
    m_myWidth = iValue;
}

void frmYesNo::setMyHeight(qint16 iValue)
{
    m_myHeight = iValue;
}

void frmYesNo::setYesTooltip(const QString& sValue)
{
    m_yesTooltip = sValue;
}

void frmYesNo::setNoTooltip(const QString& sValue)
{
    m_noTooltip = sValue;
}

void frmYesNo::setYesDeletes(bool bValue)
{
    m_yesDeletes = bValue;
}

void frmYesNo::Form_Load()
{
    CentreOnOwner();
    Trap(ReportStyle::HandlerError, [this] {
        lbl[0]->setText(m_message);
        if (m_myHeight > 1155)
            Twips::resize(this, Twips::width(this), m_myHeight);
        if (m_myWidth > 3930)
            Twips::resize(this, m_myWidth, Twips::height(this));
        PaintBackground(this, pic[0]);
        img[0]->setPicture(LoadResPicture(PictureId::AcceptButton));
        img[0]->setCursor(HandCursor());
        img[0]->setToolTip(m_yesTooltip);
        img[1]->setPicture(LoadResPicture(PictureId::CancelButton));
        img[1]->setCursor(HandCursor());
        img[1]->setToolTip(m_noTooltip);
        img[m_yesDeletes ? 1 : 0]->setFocus(Qt::OtherFocusReason);
        // The question needs the normal pointer; the busy one comes back at unload.
        m_normalPointer.emplace();
    });
}

void frmYesNo::Form_Resize()
{
    const int w = Twips::width(this);
    const int h = Twips::height(this);
    Attempt([&] { Twips::setGeometry(lbl[0], 240, 240, w - 510, h - 855); });
    Attempt([&] { Twips::setGeometry(shp, 0, 0, w, h); });
    Attempt([&] { Twips::move(img[0], w - 2250, h - 435); });
    Attempt([&] { Twips::move(img[1], w - 1170, Twips::top(img[0])); });
}

void frmYesNo::FitText()
{
    // The texture was painted for the size at load; a grown window needs it again.
    if (GrowToFit(lbl[0]))
        Attempt([&] { PaintBackground(this, pic[0]); });
}

void frmYesNo::img_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] {
        m_yes = index == 0;
        // Hidden, not unloaded: the caller still reads Yes.
        done(m_yes ? QDialog::Accepted : QDialog::Rejected);
    });
}

void frmYesNo::closeEvent(QCloseEvent* event)
{
    VelmoraDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Closed by the platform: unloaded, and the answer is No.
    m_yes = false;
    Form_Unload();
}

void frmYesNo::Form_Unload()
{
    if (!IsLoaded() || m_unloaded)
        return;
    m_unloaded = true;
    m_normalPointer.reset();
}
