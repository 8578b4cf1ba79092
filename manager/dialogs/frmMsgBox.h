// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message window: a text and a green OK button on the stone background.
// Design size 3930 x 1755 twips; callers may resize it (Move) before showing.
#include "DialogParts.h"

#include <array>

class frmMsgBox : public VelmoraDialog
{
    Q_OBJECT

public:
    frmMsgBox();

    // Stored with the blanks at both ends removed.
    void setMessage(const QString& strMessage);
    QString Message() const { return m_message; }

    std::array<MessageLabel*, 1> lbl{};
    std::array<ImageBox*, 1> img{};
    std::array<QLabel*, 1> pic{};
    ShapeOutline* shp = nullptr;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void EnterPressed() override { img_Click(0); }
    void FitText() override { GrowToFit(lbl[0]); }

private:
    void img_Click(int index);

    QString m_message;
};
