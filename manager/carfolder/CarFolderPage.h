#pragma once
// The "Car Folders" tab of the main window: the two operations its controls
// run. They read the controls and hand the work to CarFolderSwitch.
class frmVLM;

// chk(0) clicked: switches the tab between the rename-and-move and the delete variant.
void UpdateCarFolderOptions(frmVLM& form);

// cmd(0) "Save": replaces the current car folder as the tab's controls say.
void SaveCarFolderChanges(frmVLM& form);
