// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remove mode of the "Cars / Accessories" page: the add-ons installed in
// the team chosen in cbo(3), the chosen one's preview, "Remove Files", and the
// switches between the page's two modes.
class AddMode;
class ComboBox;
class ImageControl;
class Prompts;
class QFrame;
class QPlainTextEdit;
class QPushButton;

// The controls the remove mode works on (classic names beside them).
struct RemoveModeControls
{
    ComboBox* teams = nullptr;             // cbo(3): the seven teams, alphabetical
    ComboBox* addOns = nullptr;            // cbo(2): the team's installed add-ons
    ImageControl* badge = nullptr;         // img(2): the team's badge
    QPlainTextEdit* description = nullptr; // txt(1) "Files Description"
    QPushButton* removeFiles = nullptr;    // cmd(4) "Remove Files"
    QFrame* removeFrame = nullptr;         // fra(1): the remove mode
    QFrame* addFrame = nullptr;            // fra(2): the add mode
};

class RemoveMode
{
public:
    // addMode previews into the shared picture and reads the package again.
    RemoveMode(const RemoveModeControls& controls, AddMode& addMode, Prompts& prompts);

    // Fills cbo(2) for the team chosen in cbo(3), with its badge in img(2).
    void ListInstalledAddOns();
    // Previews the add-on chosen in cbo(2).
    void ShowInstalledAddOn();
    // "Remove Files": asks, removes, lists again and tells the user.
    void RemoveAddOn();
    // "Add Mode...": the package of dir(0) again, remove-mode lists emptied.
    void ShowAddMode();
    // "Remove Mode...": the package's team chosen in cbo(3), its add-ons listed.
    void EnterRemoveMode();
    // Whether the page shows its add mode.
    bool InAddMode() const;

private:
    RemoveModeControls m_c;
    AddMode& m_addMode;
    Prompts& m_prompts;
};
