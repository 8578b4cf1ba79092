// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The team chooser: a question, an editable list of the seven teams and a
// green button. The chosen team is cbo[0]'s text after the modal show.
#include "DialogParts.h"

#include <QComboBox>
#include <array>

class frmTeamFolder : public VelmoraDialog
{
    Q_OBJECT

public:
    frmTeamFolder();

    std::array<QLabel*, 1> lbl{};
    std::array<QComboBox*, 1> cbo{};
    std::array<ImageBox*, 1> img{};
    std::array<QLabel*, 1> pic{};
    ShapeOutline* shp = nullptr;

protected:
    void Form_Load() override;
    void EnterPressed() override { img_Click(0); }

private:
    void img_Click(int index);
};
