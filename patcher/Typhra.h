// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typhra's single window. It only fills and reads its controls; the work on
// gpl.exe is done by FontPatcher.
#include "FontPatcher.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Typhra : public QWidget {
    Q_OBJECT
public:
    // folder: where gpl.exe is looked for; the program passes the game folder of
    // its command line, or the current folder.
    explicit Typhra(const QString& folder, QWidget* parent = nullptr);

    // Start steps: fill the boxes, recognise gpl.exe and show its sizes.
    void Form_Load();
    void Valeursdefaut_Click();
    void Appliquer_Click();
    void Get_FromGpl_To_Text();

    const FontPatcher& patcher() const { return m_patcher; }

    QLineEdit* GPL = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* ChatLabel = nullptr;
    QComboBox* Chat2 = nullptr;
    QLabel* FpsLabel = nullptr;
    QComboBox* Fps2 = nullptr;
    QLabel* OilPressLabel = nullptr;
    QComboBox* OilPress2 = nullptr;
    QLabel* OilTempLabel = nullptr;
    QComboBox* OilTemp2 = nullptr;
    QLabel* FuelLabel = nullptr;
    QComboBox* Fuel2 = nullptr;
    QLabel* RpmLabel = nullptr;
    QComboBox* Rpm2 = nullptr;
    QLabel* GearLabel = nullptr;
    QComboBox* Gear2 = nullptr;
    QLabel* SpeedLabel = nullptr;
    QComboBox* Speed2 = nullptr;
    QPushButton* Valeursdefaut = nullptr;
    QPushButton* Appliquer = nullptr;
    QLabel* Label3 = nullptr;

    // The combo box of each field, indexed by Field.
    QComboBox* sizeBox(Field field) const;

private:
    void createControls();
    void connectControls();
    void tell(const Notice& notice, QWidget* parent);

    FontPatcher m_patcher;
};
