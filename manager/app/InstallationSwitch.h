#pragma once
// The "GPL Directory" page's "Save": switch the program to the installation
// shown by dir(3) and refresh the window from it.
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
};

class InstallationSwitch
{
public:
    // After a switch the add mode reads its package and the driver list is loaded again.
    InstallationSwitch(const InstallationControls& controls, AddMode& addMode, CarNumbers& drivers);

    // cmd(7) "Save".
    void SwitchInstallation();

private:
    InstallationControls m_c;
    AddMode& m_addMode;
    CarNumbers& m_drivers;
};
