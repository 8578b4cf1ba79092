// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web-address editor: the site address in a text box on the stone
// background, a green button to save it and a red one to cancel. The one
// dialog that stays loaded between uses: hidden by its buttons, so the text box
// keeps what was last typed; only the window's close button unloads it.
#include "DialogParts.h"

#include <QLineEdit>
#include <array>

class frmURL : public VelmoraDialog
{
    Q_OBJECT

public:
    frmURL();

    // True once the window's close button unloaded it; the next use loads afresh.
    bool IsUnloaded() const { return m_unloaded; }

    std::array<QLabel*, 1> lbl{};
    std::array<QLineEdit*, 1> txt{};
    std::array<ImageBox*, 2> img{};
    std::array<QLabel*, 1> pic{};

protected:
    void Form_Load() override;
    void EnterPressed() override { img_Click(0); }
    void EscapePressed() override { img_Click(1); }
    void closeEvent(QCloseEvent* event) override;

private:
    void img_Click(int index);
    void SaveAddress();

    bool m_unloaded = false;
};

// Shows the shared editor modally and returns when it is hidden or closed.
// The editor is created on first use and kept for the rest of the run.
void ShowURLEditor();

// Releases the shared editor, as closing it with the window's close button does.
void UnloadURLEditor();

// The shared editor, or null when it is not loaded.
frmURL* URLEditorInstance();
