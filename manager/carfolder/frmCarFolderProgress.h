// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress window of the car-folder steps, and the runner that keeps the
// program painting while a long step works on another thread.
#include "platform/Prompts.h"
#include "dialogs/DialogParts.h"

#include <array>
#include <functional>

class QProgressBar;

// A borderless stone window with the step's caption, the files and bytes done
// and a moving bar. It cannot be closed by the user; the runner closes it.
// A step that may be stopped adds the red button, which Escape also presses.
class frmCarFolderProgress : public VelmoraDialog
{
    Q_OBJECT

public:
    frmCarFolderProgress();

    void setCaption(const QString& caption);
    void ShowCounts(qint64 files, qint64 bytes, qint64 elapsedMs);
    // Shows the red Stop button; a press (or Escape) calls onStop once.
    void OfferStop(std::function<void()> onStop);
    // How often the window has painted itself; lets a test see it repaint.
    int Paints() const { return m_paints; }

    std::array<QLabel*, 2> lbl{};
    std::array<QLabel*, 1> pic{};
    std::array<ImageBox*, 1> img{};
    QProgressBar* bar = nullptr;
    ShapeOutline* shp = nullptr;

protected:
    void Form_Load() override;
    void EnterPressed() override {}
    void EscapePressed() override { img_Click(0); }
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void img_Click(int index);

    int m_paints = 0;
    std::function<void()> m_onStop;
};

// Runs a step on a worker thread while this thread goes on handling events,
// so every window repaints. A step still running after showAfterMs shows the
// progress window, which is modal: the main window takes no input meanwhile.
// Before that, user input waits. A failure of the step is rethrown here.
// Given a stop request, the window offers Stop, which sets it.
class CarFolderStepRunner
{
public:
    explicit CarFolderStepRunner(int showAfterMs = 1000) : m_showAfterMs(showAfterMs) {}
    void Run(const QString& caption, const Prompts::Step& step, StopRequest* stop = nullptr) const;

private:
    int m_showAfterMs;
};

// "1234 files, 150.2 MB done"
QString ProgressCountsText(qint64 files, qint64 bytes);
