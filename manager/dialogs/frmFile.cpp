// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmFile.h"

#include "Background.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "platform/ErrorReport.h"
#include "widgets/FileListBox.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"

namespace {
const QColor ListBack(0x40, 0x40, 0x40);
const QColor ListText(0xE0, 0xE0, 0xE0);

void colourList(QWidget* widget)
{
    QPalette palette = widget->palette();
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        palette.setColor(role, ListBack);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, ListText);
    widget->setPalette(palette);
}
}

frmFile::frmFile()
    : VelmoraDialog(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                    | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    Twips::resize(this, 6105, 4320);
    setFixedSize(size());

    // The chosen path comes first among the labels.
    lbl[0] = new QLabel(this);
    lbl[0]->setTextFormat(Qt::PlainText);
    lbl[0]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl[0]->setFont(DialogFont(9.75));
    lbl[0]->setAutoFillBackground(true);
    colourList(lbl[0]);
    Twips::setGeometry(lbl[0], 120, 3480, 5895, 375);

    pic[0] = new QLabel(this);
    pic[0]->hide();
    Twips::setGeometry(pic[0], 0, 0, 450, 405);

    drv = new DriveListBox(this);
    colourList(drv);
    Twips::setGeometry(drv, 120, 120, 5895, std::max(315, Twips::fromPixels(drv->sizeHint().height())));

    dir = new DirListBox(this);
    colourList(dir);
    Twips::setGeometry(dir, 120, 600, 3135, 2790);

    fle = new FileListBox(this);
    colourList(fle);
    Twips::setGeometry(fle, 3360, 770, 2655, 2625);

    img[0] = new ImageBox(this);
    img[0]->setAccessibleName(QStringLiteral("OK"));
    Twips::setGeometry(img[0], 4000, 3960, 945, 225);
    img[1] = new ImageBox(this);
    img[1]->setAccessibleName(QStringLiteral("Cancel"));
    Twips::setGeometry(img[1], 5080, 3960, 945, 225);

    drv->setAccessibleName(QStringLiteral("Drive"));
    dir->setAccessibleName(QStringLiteral("Folder"));
    fle->setAccessibleName(QStringLiteral("Files"));

    connect(drv, &DriveListBox::Change, this, &frmFile::drv_Change);
    connect(dir, &DirListBox::Change, this, &frmFile::dir_Change);
    connect(fle, &FileListBox::Click, this, &frmFile::fle_Click);
    connect(fle, &FileListBox::DblClick, this, &frmFile::fle_DblClick);
    for (int i = 0; i < int(img.size()); ++i)
        connect(img[i], &ImageBox::Click, this, [this, i] { img_Click(i); });
}

void frmFile::setPath(const QString& sValue)
{
    m_path = sValue;
}

void frmFile::setPattern(const QString& sValue)
{
    m_pattern = sValue;
}

void frmFile::setTopCaption(const QString& sValue)
{
    m_topCaption = sValue;
}

void frmFile::Form_Load()
{
    CentreOnOwner();
    Trap(ReportStyle::HandlerError, [this] {
        setWindowIcon(AppIcon());
        PaintBackground(this, pic[0], BackgroundVariant::FileChooser);
        Twips::move(img[0], 4000, 3960);
        showAcceptLook(false);
        Twips::move(img[1], 5080, 3960);
        img[1]->setPicture(LoadResPicture(PictureId::CancelButton));
        img[1]->setCursor(HandCursor());
        img[1]->setToolTip(LoadResString(StringId::TipCancelFileSelection));
        drv->setDrive(m_path.left(3));
        dir->setPath(m_path);
        fle->setPattern(m_pattern);
        fle->setToolTip(LoadResString(StringId::TipDoubleClickToSelect));
        setWindowTitle(m_topCaption);
        m_fileSelected = false;
    });
}

void frmFile::showAcceptLook(bool fileChosen)
{
    img[0]->setPicture(LoadResPicture(fileChosen ? PictureId::AcceptButton : PictureId::AcceptButtonDisabled));
    if (fileChosen)
        img[0]->setCursor(HandCursor());
    else
        img[0]->unsetCursor();
    img[0]->setToolTip(LoadResString(fileChosen ? StringId::TipUseThisFile : StringId::TipFileNotSelected));
}

void frmFile::drv_Change()
{
    // The folder list goes to the chosen drive, at the folder it last showed there.
    Trap(ReportStyle::HandlerError, [this] { dir->setPath(drv->Drive()); });
}

void frmFile::dir_Change()
{
    Trap(ReportStyle::HandlerError, [this] { fle->setPath(dir->Path()); });
}

void frmFile::fle_Click()
{
    // Joined as they are: at a drive root this gives two backslashes, which the file system reads as one.
    Trap(ReportStyle::HandlerError,
         [this] { setChosenPath(dir->Path() + QLatin1Char('\\') + fle->FileName()); });
}

void frmFile::fle_DblClick()
{
    const bool clicked = Trap(ReportStyle::HandlerError,
                              [this] { setChosenPath(dir->Path() + QLatin1Char('\\') + fle->FileName()); });
    if (clicked)
        img_Click(0);
}

void frmFile::setChosenPath(const QString& path)
{
    const bool changed = lbl[0]->text() != path;
    lbl[0]->setText(path);
    if (changed)
        lbl_Change(0);
}

void frmFile::lbl_Change(int index)
{
    Trap(ReportStyle::HandlerError, [&] {
        if (index == 0)
            showAcceptLook(!TrimBlanks(lbl[0]->text()).isEmpty());
    });
}

void frmFile::img_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] {
        if (index == 1) {
            reject();
            return;
        }
        if (TrimBlanks(lbl[0]->text()).isEmpty())
            return; // nothing chosen yet: the grey button does nothing
        m_fileSelected = true;
        accept();
    });
}
