#pragma once
// The "GPL Directory" page's "Save": switch the program to the installation
// shown by dir(3) and refresh the window from it.
class frmVLM;

void SwitchInstallation(frmVLM& form);
