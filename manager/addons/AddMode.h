// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The add mode of the "Cars / Accessories" page: the package shown in dir(0)
// with its items, the chosen item's preview and the team's car models, and
// "Add Files". Thin: the file work is PackageReader's, AddOnPreview's and
// Installer's.
#include <QString>

class CarNumbers;
class ComboBox;
class DirListBox;
class ImageControl;
class Prompts;
class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The controls the add mode works on (classic names beside them).
struct AddModeControls
{
    DirListBox* packageFolder = nullptr;   // dir(0): the package folder
    ComboBox* items = nullptr;             // cbo(1): the package's items
    QPlainTextEdit* description = nullptr; // txt(2): the item's description
    QPlainTextEdit* models = nullptr;      // txt(3): the team's car models
    QCheckBox* exclGeneric = nullptr;      // chk(2) "Excl. Generic"
    ImageControl* badge = nullptr;         // img(0): the package's team badge
    ImageControl* preview = nullptr;       // img(1): the preview picture, shared with remove mode
    QLabel* noPicture = nullptr;           // lbl(6) "(Picture Not Produced for this Version)", shared too
};

class PackageDescriptor;

class AddMode
{
public:
    // drivers lists the package team's drivers in lst(0).
    AddMode(const AddModeControls& controls, CarNumbers& drivers, Prompts& prompts);

    // The folder shown in dir(0).
    QString PackageFolder() const;

    // Fills the add-mode controls from the folder shown in dir(0).
    void ReadPackage();
    // Previews the item chosen in cbo(1); the model list in txt(3) when asked.
    void ShowPackageItem(bool showDescription, bool rebuildModelList);
    // cbo(1) Click: the item's preview, and the model list when it is empty.
    void ShowChosenItem();
    // "Add Files": installs the chosen item, then shows the package afresh.
    void AddSelectedItem();

    // The picture rule into img(1), with lbl(6) for a missing picture (both modes).
    void ShowPreviewPicture(const QString& bitmapPath, const QString& jpegPath);
    // img(1) and lbl(6) emptied.
    void ClearPreview();

private:
    void showPackageItem(const PackageDescriptor& package, bool showDescription, bool rebuildModelList);

    AddModeControls m_c;
    CarNumbers& m_drivers;
    Prompts& m_prompts;
};
