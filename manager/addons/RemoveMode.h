#pragma once
// The remove mode of the "Cars / Accessories" page: the add-ons installed in
// the team chosen in cbo(3), the chosen one's preview, "Remove Files" and the
// way back to add mode.
class frmVLM;

// Fills cbo(2) for the team chosen in cbo(3), with its badge in img(2).
void ListInstalledAddOns(frmVLM& form);
// Previews the add-on chosen in cbo(2).
void ShowInstalledAddOn(frmVLM& form);
// "Remove Files": asks, removes, lists again and tells the user.
void RemoveAddOn(frmVLM& form);
// "Add Mode...": the package of dir(0) again, remove-mode lists emptied.
void ShowAddMode(frmVLM& form);
