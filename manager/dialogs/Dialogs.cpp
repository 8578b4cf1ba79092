// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialogs.h"

#include "frmMsgBox.h"
#include "frmTeamFolder.h"
#include "frmYesNo.h"

#include <limits>

namespace {
qint16 toInteger(int twips)
{
    // The window properties are 16-bit; larger requests are held at the limit.
    return qint16(std::clamp(twips, int(std::numeric_limits<qint16>::min()),
                             int(std::numeric_limits<qint16>::max())));
}
}

void ShowMessage(const QString& message, int widthTwips, int heightTwips)
{
    frmMsgBox box;
    if (widthTwips > 0 || heightTwips > 0) {
        // Resized where it stands, as callers do.
        box.Move(box.Left(), box.Top(), widthTwips > 0 ? widthTwips : box.Width(),
                 heightTwips > 0 ? heightTwips : box.Height());
    }
    box.setMessage(message);
    box.ShowModal();
}

bool AskYesNo(const QString& message, int myWidth, int myHeight, const QString& yesTooltip,
              const QString& noTooltip, YesAnswer yes)
{
    frmYesNo question;
    question.setMessage(message);
    question.setMyWidth(toInteger(myWidth));
    question.setMyHeight(toInteger(myHeight));
    question.setYesTooltip(yesTooltip);
    question.setNoTooltip(noTooltip);
    question.setYesDeletes(yes == YesAnswer::Deletes);
    question.ShowModal();
    return question.Yes();
}

QString ChooseTeam()
{
    frmTeamFolder chooser;
    chooser.ShowModal();
    return chooser.cbo[0]->currentText();
}
