// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "GPL Directory" page's "Save": switch the program to the installation
// shown by dir(3) and refresh the window from it. Its drive list also offers
// the drive_c of each other Wine prefix of the machine; a game chosen there
// brings its prefix's drives to the whole window.
#include <array>

class AddMode;
class CarNumbers;
class DirListBox;
class DriveListBox;
class QLabel;

// The controls of the page (classic names beside them).
struct InstallationControls
{
    QLabel* current = nullptr;       // lbl(13): the installation in use
    DriveListBox* drive = nullptr;   // drv(3)
    DirListBox* folder = nullptr;    // dir(3): the installation to switch to
    // The window's other drive and folder lists, drv(0..2) and dir(0..2):
    // after a switch of prefix they show their folders in its drives.
    std::array<DriveListBox*, 3> otherDrives{};
    std::array<DirListBox*, 3> otherFolders{};
};

class InstallationSwitch
{
public:
    // After a switch the add mode reads its package and the driver list is loaded again.
    InstallationSwitch(const InstallationControls& controls, AddMode& addMode, CarNumbers& drivers);

    // Puts the other Wine prefixes' drive_c folders into drv(3), under their names.
    void OfferOtherPrefixes();

    // cmd(7) "Save".
    void SwitchInstallation();

private:
    InstallationControls m_c;
    AddMode& m_addMode;
    CarNumbers& m_drivers;
};
