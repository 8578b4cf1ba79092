// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's side of the user seam: its message, question and team
// windows, the standard error report and the progress window.
#include "platform/Prompts.h"

class WindowPrompts final : public Prompts
{
public:
    // Shown with the normal pointer; a busy pointer comes back afterwards.
    void Message(const QString& text, int widthTwips = 0, int heightTwips = 0) override;
    bool Ask(const Question& question) override;
    QString ChooseTeam() override;
    void ErrorReport(const VbError& error, ReportStyle style) override;
    // The busy pointer shows while the step runs, and the progress window
    // once it takes longer than a second.
    void RunStep(const QString& caption, const Step& step) override;
    // The progress window also offers Stop (the red button, or Escape).
    void RunStep(const QString& caption, const Step& step, StopRequest& stop) override;
};

// The prompts the main window's controllers talk through: the windows, unless
// a test has put its own in place for a while. The reference stays valid and
// follows the scoped ones.
Prompts& ActivePrompts();
class ScopedPrompts
{
public:
    explicit ScopedPrompts(Prompts& prompts);
    ~ScopedPrompts();
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    Prompts* m_previous;
};
