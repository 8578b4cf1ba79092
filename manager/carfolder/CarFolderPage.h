// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Car Folders" tab of the main window: the two operations its controls
// run. They read the controls and hand the work to CarFolderSwitch.
class DirListBox;
class DriveListBox;
class Prompts;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

// The controls of the tab (classic names beside them).
struct CarFolderControls
{
    QCheckBox* deleteCurrent = nullptr;     // chk(0) "DELETE CURRENT CAR FOLDER!"
    QLabel* deleteWarning = nullptr;        // lbl(3) "*** CURRENT CAR FOLDER WILL BE DELETED! ***"
    QLabel* destinationCaption = nullptr;   // lbl(0) "Destination for Current GPL Car Folder"
    DriveListBox* destinationDrive = nullptr; // drv(2)
    DirListBox* destination = nullptr;      // dir(2): where the current car folder goes
    DirListBox* source = nullptr;           // dir(1): the folder that is to become the car folder
    QPlainTextEdit* newName = nullptr;      // txt(0): the current car folder's new name
    QRadioButton* move = nullptr;           // opt(0) "Move"; opt(1) "Copy" otherwise
};

class CarFolderPage
{
public:
    CarFolderPage(const CarFolderControls& controls, Prompts& prompts);

    // chk(0) clicked: switches the tab between the rename-and-move and the delete variant.
    void UpdateCarFolderOptions();
    // cmd(0) "Save": replaces the current car folder as the tab's controls say.
    void SaveCarFolderChanges();

private:
    CarFolderControls m_c;
    Prompts& m_prompts;
};
