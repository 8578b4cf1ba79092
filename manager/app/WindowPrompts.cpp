// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPrompts.h"

#include "carfolder/frmCarFolderProgress.h"
#include "dialogs/Dialogs.h"
#include "widgets/BusyPointer.h"

void WindowPrompts::Message(const QString& text, int widthTwips, int heightTwips)
{
    const BusyPointer::Pause normalPointer; // for the message; busy again after, if it was
    ShowMessage(text, widthTwips, heightTwips);
}

bool WindowPrompts::Ask(const Question& question)
{
    // The question window itself shows the normal pointer while it is open.
    return AskYesNo(question.text, question.widthTwips, question.heightTwips, question.yesTooltip,
                    question.noTooltip, question.yes);
}

QString WindowPrompts::ChooseTeam()
{
    return ::ChooseTeam();
}

void WindowPrompts::ErrorReport(const VbError& error, ReportStyle style)
{
    ::ErrorReport::show(error, style);
}

void WindowPrompts::RunStep(const QString& caption, const Step& step)
{
    const BusyPointer::Scope busy;
    CarFolderStepRunner().Run(caption, step);
}

void WindowPrompts::RunStep(const QString& caption, const Step& step, StopRequest& stop)
{
    const BusyPointer::Scope busy;
    CarFolderStepRunner().Run(caption, step, &stop);
}

namespace {
Prompts*& scopedPrompts()
{
    static Prompts* prompts = nullptr;
    return prompts;
}

// Follows whatever is active at each call.
class Forwarder final : public Prompts
{
public:
    void Message(const QString& text, int w, int h) override { current().Message(text, w, h); }
    bool Ask(const Question& question) override { return current().Ask(question); }
    QString ChooseTeam() override { return current().ChooseTeam(); }
    void ErrorReport(const VbError& error, ReportStyle style) override { current().ErrorReport(error, style); }
    void RunStep(const QString& caption, const Step& step) override { current().RunStep(caption, step); }
    void RunStep(const QString& caption, const Step& step, StopRequest& stop) override
    {
        current().RunStep(caption, step, stop);
    }

private:
    static Prompts& current()
    {
        static WindowPrompts windows;
        return scopedPrompts() ? *scopedPrompts() : windows;
    }
};
}

Prompts& ActivePrompts()
{
    static Forwarder forwarder;
    return forwarder;
}

ScopedPrompts::ScopedPrompts(Prompts& prompts) : m_previous(scopedPrompts())
{
    scopedPrompts() = &prompts;
}

ScopedPrompts::~ScopedPrompts()
{
    scopedPrompts() = m_previous;
}
