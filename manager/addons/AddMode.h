#pragma once
// The add mode of the "Cars / Accessories" page: the package shown in dir(0)
// with its items, the chosen item's preview and the team's car models, and
// "Add Files". Thin: the file work is PackageReader's, AddOnPreview's and
// Installer's.
#include <QString>

class frmVLM;

// Fills the add-mode controls from the folder shown in dir(0).
void ReadPackage(frmVLM& form);
// Previews the item chosen in cbo(1); the model list in txt(3) when asked.
void ShowPackageItem(frmVLM& form, bool showDescription, bool rebuildModelList);
// "Add Files": installs the chosen item, then shows the package afresh.
void AddSelectedItem(frmVLM& form);
// "Remove Mode...": the package's team chosen in cbo(3), its add-ons listed.
void EnterRemoveMode(frmVLM& form);

// The picture rule into img(1), with lbl(6) for a missing picture (both modes).
void ShowPreviewPicture(frmVLM& form, const QString& bitmapPath, const QString& jpegPath);
