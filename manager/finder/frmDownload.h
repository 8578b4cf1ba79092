// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window of one running download: the file's name, a bar, the bytes done
// and a red button that stops it. Modeless, so the user goes on browsing; it
// closes itself when the download ends (the end is told in a message).
#include "dialogs/DialogParts.h"

#include <array>

class QProgressBar;

class frmDownload : public VelmoraDialog
{
    Q_OBJECT

public:
    // name: the file being written; folder: where it goes (shown as the user's path).
    frmDownload(const QString& name, const QString& folder, QWidget* parent = nullptr);

    void ShowProgress(qint64 received, qint64 total);
    // The end of the download: the window goes without asking anything.
    void Finish();

    std::array<QLabel*, 2> lbl{};
    std::array<ImageBox*, 1> img{};
    std::array<QLabel*, 1> pic{};
    QProgressBar* bar = nullptr;
    ShapeOutline* shp = nullptr;

signals:
    // The user asked to stop the download (red button, Escape, or closing the window).
    void CancelRequested();

protected:
    void Form_Load() override;
    void EnterPressed() override {}
    void EscapePressed() override { emit CancelRequested(); }
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_finished = false;
};

// "1.2 MB of 3.4 MB", or "1.2 MB" while the size is not known.
QString DownloadProgressText(qint64 received, qint64 total);
