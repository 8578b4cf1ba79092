// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmTeamFolder.h"

#include "Background.h"
#include "Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"
#include "roster/TeamTable.h"
#include "widgets/Accessibility.h"

#include <QLineEdit>

frmTeamFolder::frmTeamFolder() : VelmoraDialog(Qt::Dialog | Qt::FramelessWindowHint)
{
    Twips::resize(this, 3600, 1785);

    // The text comes first among the labels: it is what a window's first label says.
    lbl[0] = MakeDialogLabel(this, 12, Qt::white);
    lbl[0]->setText(QStringLiteral("Please select the team that these files are to be added to:"));
    Twips::setGeometry(lbl[0], 240, 120, 3255, 660);

    pic[0] = new QLabel(this);
    pic[0]->hide();
    Twips::setGeometry(pic[0], 0, 0, 450, 405);


    cbo[0] = new QComboBox(this);
    cbo[0]->setEditable(true);
    // Typing a name chooses it; it never becomes an entry of the list.
    cbo[0]->setInsertPolicy(QComboBox::NoInsert);
    cbo[0]->setCompleter(nullptr);
    Twips::setGeometry(cbo[0], 1080, 840, 1455, Twips::fromPixels(cbo[0]->sizeHint().height()));
    // Named by what it holds; the question above it is the window's message.
    InstallAccessibility();
    cbo[0]->setAccessibleName(QStringLiteral("Team"));

    img[0] = new ImageBox(this);
    img[0]->setAccessibleName(QStringLiteral("OK"));
    Twips::setGeometry(img[0], 2430, 1350, 945, 225);

    shp = new ShapeOutline(this);
    Twips::setGeometry(shp, 0, 0, 3600, 1785);

    connect(img[0], &ImageBox::Click, this, [this] { img_Click(0); });
}

void frmTeamFolder::Form_Load()
{
    CentreOnOwner();
    Trap(ReportStyle::HandlerError, [this] {
        PaintBackground(this, pic[0]);
        img[0]->setPicture(LoadResPicture(PictureId::AcceptButton));
        img[0]->setCursor(HandCursor());
        cbo[0]->clear();
        cbo[0]->addItems(TeamListNames());
        cbo[0]->setCurrentIndex(-1);
        cbo[0]->setEditText(QString());
    });
}

void frmTeamFolder::img_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] {
        if (index != 0)
            return;
        // Any text counts, a single blank included.
        if (!cbo[0]->currentText().isEmpty()) {
            accept();
            return;
        }
        ShowMessage(QStringLiteral("Please select the team."), 3600, 1785);
    });
}
