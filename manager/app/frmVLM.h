// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Velmora's main window: a tab control with four pages on which every
// subsystem places its controls. Controls live in control arrays addressed
// by index; one handler per array and event receives the index, and every
// handler hands its event to the one dispatch table (Dispatch.cpp).
#include "WindowSettings.h"

#include <QWidget>
#include <array>
#include <memory>

class AddMode;
class AddOnFinder;
class CarFolderPage;
class CarNumbers;
class ComboBox;
class DirListBox;
class DriveListBox;
class FinderDownloads;
class ImageControl;
class InstallationSwitch;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class PictureButton;
class QTabWidget;
class RemoveMode;
class frmVLMInput;

class frmVLM : public QWidget
{
    Q_OBJECT
public:
    explicit frmVLM(QWidget* parent = nullptr);
    ~frmVLM() override;

    // Runs the load steps once. Showing the window runs them first, before
    // any control is visible, as a classic form loads before it shows.
    void Load();
    void setVisible(bool visible) override;
    bool IsLoaded() const { return m_loaded; }

    // Window-level flags.
    bool blnConnected = false;      // set by the first use of the internet in this run
    bool blnFillingNumbers = false; // true only while cbo(5) is filled at load

    // Controls. Page 0 "Cars / Accessories" is fra(5) with the add-mode frame
    // fra(2) (inner frame fra(3)) and the remove-mode frame fra(1); page 1
    // "Car Folders" is fra(0); page 2 "Find Add-Ons" fra(4); page 3
    // "GPL Directory" fra(6) with fra(7).
    QTabWidget* tabVLM = nullptr;
    std::array<ComboBox*, 6> cbo{};
    std::array<QPushButton*, 8> cmd{};
    std::array<QCheckBox*, 4> chk{};
    std::array<QPlainTextEdit*, 4> txt{};
    std::array<QLabel*, 18> lbl{};
    std::array<ImageControl*, 4> img{};
    std::array<PictureButton*, 2> pic{}; // the help buttons
    std::array<QFrame*, 8> fra{};
    std::array<QRadioButton*, 2> opt{};
    std::array<QListWidget*, 1> lst{};
    std::array<DriveListBox*, 4> drv{};
    std::array<DirListBox*, 4> dir{};
    // web(0) is made on first use by the add-on finder, inside webArea
    // (which has a zero-margin layout for it); nullptr until then.
    std::array<QWidget*, 1> web{};
    QWidget* webArea = nullptr;

    // The controllers of the window's concerns. Each is given the controls it
    // uses; nothing outside the window reaches into the control arrays.
    AddMode& addMode() { return *m_addMode; }
    RemoveMode& removeMode() { return *m_removeMode; }
    CarNumbers& carNumbers() { return *m_carNumbers; }
    CarFolderPage& carFolders() { return *m_carFolders; }
    InstallationSwitch& installation() { return *m_installation; }
    // The add-on finder, made on first need (the window's load ticks "Show
    // Add-ons Only" from the settings, which already refills the list)
    // together with web(0)'s control and the downloads controller; the web
    // engine itself starts only when a page is first opened, and web(0) is set then.
    AddOnFinder& finder();
    FinderDownloads& downloads();

    // Shows a package folder (a host path) on the add page: "Cars / Accessories"
    // in add mode, its folder list at the package, so its items are listed.
    void ShowPackageOnAddPage(const QString& hostFolder);

    // The nationality text of a roster index, with its flag put into the image.
    QString GetCountry(short intIndex, ImageControl* ctlImage, bool blnNationality = false,
                       bool blnTooltips = false);
    // The exit question; true when the user chose Yes.
    bool ConfirmExit();

    // Event handlers, one per control array and event.
    void cmd_Click(int index);
    void chk_Click(int index);
    void cbo_Click(int index);
    void cbo_DropDown(int index);
    void cbo_KeyDown(int index, int keyCode, int shift);
    void cbo_KeyPress(int index, int& keyAscii);
    void cbo_LostFocus(int index);
    void dir_Change(int index);
    void dir_Click(int index);
    void drv_Change(int index);
    void txt_DblClick(int index);
    void txt_KeyPress(int index, int& keyAscii);
    void txt_LostFocus(int index);
    void txt_MouseUp(int index);
    void lst_DblClick(int index);
    void pic_Click(int index);
    void tabVLM_Click(int previousTab);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();   // frmVLMLayout.cpp
    void NameControls();    // frmVLMLayout.cpp
    void OrderTabStops();   // frmVLMLayout.cpp
    void MakeControllers();
    void ConnectHandlers(); // all connections, in one place
    void Form_Load();
    void Form_Unload();

    frmVLMInput* m_input = nullptr;
    std::unique_ptr<CarNumbers> m_carNumbers;
    std::unique_ptr<AddMode> m_addMode;
    std::unique_ptr<RemoveMode> m_removeMode;
    std::unique_ptr<CarFolderPage> m_carFolders;
    std::unique_ptr<InstallationSwitch> m_installation;
    AddOnFinder* m_finder = nullptr;
    FinderDownloads* m_downloads = nullptr;
    WindowSettingsLoad m_settingsLoad;
    bool m_loaded = false;
    bool m_unloaded = false;
};
