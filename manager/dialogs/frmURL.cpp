// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmURL.h"

#include "Background.h"
#include "Dialogs.h"
#include "app/Globals.h"
#include "app/clsReg.h"
#include "finder/SiteAddress.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"

#include <QCloseEvent>
#include <QPointer>

namespace {
const QColor kLightGrey(0xC0, 0xC0, 0xC0);
const QColor kDarkGrey(0x40, 0x40, 0x40);

QPointer<frmURL>& sharedEditor()
{
    static QPointer<frmURL> editor;
    return editor;
}
}

frmURL::frmURL()
    : VelmoraDialog(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                    | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral(" Zarvo Internet Address (url)"));
    Twips::resize(this, 7065, 1785);
    setFixedSize(size());

    pic[0] = new QLabel(this);
    pic[0]->hide();
    Twips::setGeometry(pic[0], 0, 0, 450, 405);

    lbl[0] = MakeDialogLabel(this, 8, kLightGrey);
    lbl[0]->setText(QStringLiteral(
        "The internet address shown below is the address currently held by Tarnell for the Zarvo "
        "website.  If you can no longer get to the website using Tarnell and you know the website "
        "has changed it's address, enter the new correct address in the box below and use the "
        "green button to save the new value.  If you want to cancel this, use the red button or "
        "close this form."));
    Twips::setGeometry(lbl[0], 120, 120, 6855, 900);

    txt[0] = new QLineEdit(this);
    txt[0]->setFont(DialogFont(8));
    txt[0]->setAccessibleName(QStringLiteral("Internet Address"));
    QPalette palette = txt[0]->palette();
    palette.setColor(QPalette::Base, kDarkGrey);
    palette.setColor(QPalette::Text, kLightGrey);
    txt[0]->setPalette(palette);
    Twips::setGeometry(txt[0], 120, 1080, 6855, 285);

    img[0] = new ImageBox(this);
    img[0]->setAccessibleName(QStringLiteral("OK"));
    Twips::setGeometry(img[0], 4920, 1440, 945, 225);
    img[1] = new ImageBox(this);
    img[1]->setAccessibleName(QStringLiteral("Cancel"));
    Twips::setGeometry(img[1], 6030, 1440, 945, 225);

    for (int i = 0; i < int(img.size()); ++i)
        connect(img[i], &ImageBox::Click, this, [this, i] { img_Click(i); });
}

void frmURL::Form_Load()
{
    CentreOnOwner();
    Trap(ReportStyle::HandlerError, [this] {
        PaintBackground(this, pic[0]);
        img[0]->setPicture(LoadResPicture(PictureId::AcceptButton));
        img[0]->setCursor(HandCursor());
        img[1]->setPicture(LoadResPicture(PictureId::CancelButton));
        img[1]->setCursor(HandCursor());
        setWindowIcon(AppIcon());
        txt[0]->setText(strSiteURL);
    });
}

void frmURL::img_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] {
        if (index == 0)
            SaveAddress();
        // Either button only hides the editor; it stays loaded for the next use.
        done(index == 0 ? Accepted : Rejected);
    });
}

void frmURL::SaveAddress()
{
    const QString address = TrimBlanks(txt[0]->text());
    if (address.isEmpty()) {
        ShowMessage(LoadResString(StringId::AskSiteUrl));
        return;
    }
    // Only a web page's address is kept: the finder opens it and adds its
    // pages' paths to it, and the settings store keeps it as plain text.
    QString refusal;
    const QString checked = CheckedSiteAddress(address, &refusal);
    if (checked.isEmpty()) {
        ShowMessage(QStringLiteral("%1 was not saved: %2.").arg(address, refusal), 7000, 2000);
        return;
    }
    strSiteURL = checked;
    SaveSetting(QStringLiteral("ZARV"), QStringLiteral("ZARVURL"), strSiteURL);
}

void frmURL::closeEvent(QCloseEvent* event)
{
    m_unloaded = true;
    VelmoraDialog::closeEvent(event);
}

void ShowURLEditor()
{
    QPointer<frmURL>& editor = sharedEditor();
    if (!editor)
        editor = new frmURL;
    editor->ShowModal();
    if (editor && editor->IsUnloaded())
        UnloadURLEditor();
}

void UnloadURLEditor()
{
    // Deleted at once: the next ShowURLEditor must find no instance.
    delete sharedEditor().data();
    sharedEditor().clear();
}

frmURL* URLEditorInstance()
{
    return sharedEditor().data();
}
