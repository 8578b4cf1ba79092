// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file chooser: drive, folder and file lists, the chosen path in lbl[0],
// a green accept and a red cancel button. Set Path, Pattern and TopCaption
// before the window loads; after the modal show, FileSelected() says whether
// a file was accepted and lbl[0]'s text holds its path.
#include "DialogParts.h"

#include <array>

class DirListBox;
class DriveListBox;
class FileListBox;

class frmFile : public VelmoraDialog
{
    Q_OBJECT

public:
    frmFile();

    void setPath(const QString& sValue);        // start folder; its first three characters give the drive
    void setPattern(const QString& sValue);     // file-name pattern of the file list
    void setTopCaption(const QString& sValue);  // window caption
    bool FileSelected() const { return m_fileSelected; }

    DriveListBox* drv = nullptr;
    DirListBox* dir = nullptr;
    FileListBox* fle = nullptr;
    std::array<QLabel*, 1> lbl{};
    std::array<ImageBox*, 2> img{};
    std::array<QLabel*, 1> pic{};

protected:
    void Form_Load() override;
    void EnterPressed() override { img_Click(0); }
    void EscapePressed() override { img_Click(1); }

private:
    void drv_Change();
    void dir_Change();
    void fle_Click();
    void fle_DblClick();
    void lbl_Change(int index);
    void img_Click(int index);
    void setChosenPath(const QString& path);
    void showAcceptLook(bool fileChosen);

    QString m_path;
    QString m_pattern;
    QString m_topCaption;
    bool m_fileSelected = false;
};
