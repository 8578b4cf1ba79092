// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question window: a text, a green Yes and a red No button. Set the
// properties before the window loads; read Yes() after the modal show.
// Design size 3930 x 1410 twips.
#include "DialogParts.h"
#include "widgets/BusyPointer.h"

#include <array>
#include <optional>

class frmYesNo : public VelmoraDialog
{
    Q_OBJECT

public:
    frmYesNo();
    ~frmYesNo() override;

    void setMessage(const QString& sValue);      // blanks at both ends removed
    void setMyWidth(qint16 iValue);              // used only above 3930
    void setMyHeight(qint16 iValue);             // used only above 1155
    void setYesTooltip(const QString& sValue);   // stored unchanged
    void setNoTooltip(const QString& sValue);
    // Yes deletes something that is not backed up: the red No button has the
    // focus first, so a stray Enter answers No.
    void setYesDeletes(bool bValue);
    // True only after the green button was clicked.
    bool Yes() const { return m_yes; }

    std::array<MessageLabel*, 1> lbl{};
    std::array<ImageBox*, 2> img{};
    std::array<QLabel*, 1> pic{};
    ShapeOutline* shp = nullptr;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void EnterPressed() override { img_Click(0); }
    void EscapePressed() override { img_Click(1); }
    void FitText() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void img_Click(int index);
    void Form_Unload();

    QString m_message;
    qint16 m_myWidth = 0;
    qint16 m_myHeight = 0;
    QString m_yesTooltip;
    QString m_noTooltip;
    bool m_yesDeletes = false;
    bool m_yes = false;
    std::optional<BusyPointer::Pause> m_normalPointer; // while the question is open
    bool m_unloaded = false;
};
