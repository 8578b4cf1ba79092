#pragma once
// The four settings the main window keeps in the store (section "Velmora"):
// AddOnsOnly (chk(1)), CarManagerDirectory (dir(0)), CarFolder (dir(2)) and
// AddOnCarFolder (dir(1)).
class frmVLM;

// Applied at load. A missing AddOnsOnly is stored as "1" and ticks the box;
// a stored folder that no longer exists leaves its lists where they were.
// A failure of the store itself reaches the caller.
void LoadWindowSettings(frmVLM& form);

// Saved at unload, in the order above; a failure is reported and the
// remaining keys are not saved.
void SaveWindowSettings(frmVLM& form);
