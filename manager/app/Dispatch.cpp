// The one dispatch table of the main window. A row whose operation belongs to
// a subsystem that is not in the program yet does nothing; the subsystem
// wires its row when it lands.
#include "Dispatch.h"

#include "ComboInput.h"
#include "addons/AddMode.h"
#include "addons/RemoveMode.h"
#include "carfolder/CarFolderPage.h"
#include "InstallationSwitch.h"
#include "frmVLM.h"
#include "finder/AddOnFinder.h"
#include "finder/FinderWiring.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "roster/CarNumber.h"
#include "roster/DriverList.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <iterator>

namespace {
using E = VlmEvent;

// clang-format off
const DispatchRow kDispatchTable[] = {
    // event           index  operation                          action
    {E::CmdClick,      0, "SaveCarFolderChanges",              [](frmVLM& f, int) { SaveCarFolderChanges(f); }},
    {E::CmdClick,      1, "AddSelectedItem",                   [](frmVLM& f, int) { AddSelectedItem(f); }},
    {E::CmdClick,      2, "ShowURLEditor",                     [](frmVLM& f, int) { FinderOf(f).UpdateURL(); }},
    {E::CmdClick,      3, "EnterRemoveMode",                   [](frmVLM& f, int) { EnterRemoveMode(f); }},
    {E::CmdClick,      4, "RemoveAddOn",                       [](frmVLM& f, int) { RemoveAddOn(f); }},
    {E::CmdClick,      5, "ShowAddMode",                       [](frmVLM& f, int) { ShowAddMode(f); }},
    {E::CmdClick,      6, "SaveCarNumber, ReadPackage",        [](frmVLM& f, int) { SaveCarNumber(f); RunReadPackage(f); }},
    {E::CmdClick,      7, "SwitchInstallation",                [](frmVLM& f, int) { SwitchInstallation(f); }},

    {E::ChkClick,      0, "UpdateCarFolderOptions",            [](frmVLM& f, int) { UpdateCarFolderOptions(f); }},
    {E::ChkClick,      1, "FillCategories",                    [](frmVLM& f, int) { FinderOf(f).FillCategories(); }},
    {E::ChkClick,      2, "ShowPackageItem(no, yes)",          [](frmVLM& f, int) { ShowPackageItem(f, false, true); }},
    {E::ChkClick,      3, "nothing",                           [](frmVLM&, int) {}},

    {E::CboClick,      0, "CategoryPage when connected",       [](frmVLM& f, int) { FinderOf(f).OpenSelectedCategory(); }},
    {E::CboClick,      1, "ShowPackageItem(yes, txt(3) empty)",[](frmVLM& f, int) { ShowPackageItem(f, true, f.txt[3]->toPlainText().isEmpty()); }},
    {E::CboClick,      2, "ShowInstalledAddOn",                [](frmVLM& f, int) { ShowInstalledAddOn(f); }},
    {E::CboClick,      3, "ListInstalledAddOns",               [](frmVLM& f, int) { ListInstalledAddOns(f); }},
    {E::CboClick,      4, "ShowDriverDetails",                 [](frmVLM& f, int) { ShowDriverDetails(f); }},
    {E::CboClick,      5, "enable Save Car Number",            [](frmVLM& f, int) { f.cmd[6]->setEnabled(!f.blnFillingNumbers); }},

    {E::DirChange,     0, "ReadPackage",                       [](frmVLM& f, int) { RunReadPackage(f); }},
    {E::DirClick,      0, "ReadPackage",                       [](frmVLM& f, int) { RunReadPackage(f); }},

    {E::DrvChange,    -1, "folder list follows its drive",     [](frmVLM& f, int i) { f.dir[i]->setPath(f.drv[i]->Drive()); }},

    {E::TxtDblClick,   2, "ToggleDescriptionView",             [](frmVLM& f, int) { ToggleDescriptionView(f); }},
    {E::LstDblClick,   0, "ToggleTeamDriversView",             [](frmVLM& f, int) { ToggleTeamDriversView(f); }},

    {E::PicClick,     -1, "ConnectToInternet, ShowBrowser(help)", [](frmVLM& f, int) { FinderOf(f).ShowOnlineHelp(); }},
};
// clang-format on
}

void RunReadPackage(frmVLM& form)
{
    ReadPackage(form);
}

void RunConnectToInternet(frmVLM& form)
{
    FinderOf(form).ConnectToInternet();
}

const DispatchRow* FindDispatchRow(VlmEvent event, int index)
{
    for (const DispatchRow& row : kDispatchTable) {
        if (row.event == event && (row.index == index || row.index == -1))
            return &row;
    }
    return nullptr;
}

void Dispatch(frmVLM& form, VlmEvent event, int index)
{
    if (const DispatchRow* row = FindDispatchRow(event, index))
        row->action(form, index);
}
