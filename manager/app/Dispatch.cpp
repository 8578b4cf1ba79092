// SPDX-License-Identifier: GPL-3.0-or-later
// The one dispatch table of the main window: each row names the operation
// and calls the controller of the concern that owns the control.
#include "Dispatch.h"

#include "InstallationSwitch.h"
#include "addons/AddMode.h"
#include "addons/RemoveMode.h"
#include "carfolder/CarFolderPage.h"
#include "finder/AddOnFinder.h"
#include "frmVLM.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "roster/CarNumber.h"

#include <iterator>

namespace {
using E = VlmEvent;

// clang-format off
const DispatchRow kDispatchTable[] = {
    // event           index  operation                          action
    {E::CmdClick,      0, "SaveCarFolderChanges",              [](frmVLM& f, int) { f.carFolders().SaveCarFolderChanges(); }},
    {E::CmdClick,      1, "AddSelectedItem",                   [](frmVLM& f, int) { f.addMode().AddSelectedItem(); }},
    {E::CmdClick,      2, "ShowURLEditor",                     [](frmVLM& f, int) { f.finder().UpdateURL(); }},
    {E::CmdClick,      3, "EnterRemoveMode",                   [](frmVLM& f, int) { f.removeMode().EnterRemoveMode(); }},
    {E::CmdClick,      4, "RemoveAddOn",                       [](frmVLM& f, int) { f.removeMode().RemoveAddOn(); }},
    {E::CmdClick,      5, "ShowAddMode",                       [](frmVLM& f, int) { f.removeMode().ShowAddMode(); }},
    {E::CmdClick,      6, "SaveCarNumber, ReadPackage",        [](frmVLM& f, int) { f.carNumbers().SaveCarNumber(); f.addMode().ReadPackage(); }},
    {E::CmdClick,      7, "SwitchInstallation",                [](frmVLM& f, int) { f.installation().SwitchInstallation(); }},

    {E::ChkClick,      0, "UpdateCarFolderOptions",            [](frmVLM& f, int) { f.carFolders().UpdateCarFolderOptions(); }},
    {E::ChkClick,      1, "FillCategories",                    [](frmVLM& f, int) { f.finder().FillCategories(); }},
    {E::ChkClick,      2, "ShowPackageItem(no, yes)",          [](frmVLM& f, int) { f.addMode().ShowPackageItem(false, true); }},
    {E::ChkClick,      3, "nothing",                           [](frmVLM&, int) {}},

    {E::CboClick,      0, "CategoryPage when connected",       [](frmVLM& f, int) { f.finder().OpenSelectedCategory(); }},
    {E::CboClick,      1, "ShowPackageItem(yes, txt(3) empty)",[](frmVLM& f, int) { f.addMode().ShowChosenItem(); }},
    {E::CboClick,      2, "ShowInstalledAddOn",                [](frmVLM& f, int) { f.removeMode().ShowInstalledAddOn(); }},
    {E::CboClick,      3, "ListInstalledAddOns",               [](frmVLM& f, int) { f.removeMode().ListInstalledAddOns(); }},
    {E::CboClick,      4, "ShowDriverDetails",                 [](frmVLM& f, int) { f.carNumbers().ShowDriverDetails(); }},
    {E::CboClick,      5, "enable Save Car Number",            [](frmVLM& f, int) { f.carNumbers().NumberChosen(); }},

    {E::DirChange,     0, "ReadPackage",                       [](frmVLM& f, int) { f.addMode().ReadPackage(); }},
    {E::DirClick,      0, "ReadPackage",                       [](frmVLM& f, int) { f.addMode().ReadPackage(); }},

    {E::DrvChange,    -1, "folder list follows its drive",     [](frmVLM& f, int i) { f.dir[i]->setPath(f.drv[i]->Drive()); }},

    {E::TxtDblClick,   2, "ToggleDescriptionView",             [](frmVLM& f, int) { f.carNumbers().ToggleDescriptionView(); }},
    {E::LstDblClick,   0, "ToggleTeamDriversView",             [](frmVLM& f, int) { f.carNumbers().ToggleTeamDriversView(); }},

    {E::PicClick,     -1, "ConnectToInternet, ShowBrowser(help)", [](frmVLM& f, int) { f.finder().ShowOnlineHelp(); }},
};
// clang-format on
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
