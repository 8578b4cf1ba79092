// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one seam between the program's logic and the user. Logic routines take
// a Prompts& and say everything through it: messages, questions, the team
// chooser, error reports and long steps. The program answers with its
// windows (app/WindowPrompts); tests answer with a scripted fake
// (tests/support/velmora/ScriptedPrompts.h), without any window.
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <utility>

// What Yes does. A question whose Yes deletes something that is not backed up
// gives the focus to No first, so a stray Enter deletes nothing.
enum class YesAnswer { Keeps, Deletes };

// A question for the question window; a width or height of 0 keeps its design
// size, empty tooltips show none.
struct Question
{
    QString text;
    int widthTwips = 0;
    int heightTwips = 0;
    YesAnswer yes = YesAnswer::Keeps;
    QString yesTooltip = {};
    QString noTooltip = {};
};

// Why an operation will not run, said before anything is changed. Logic
// throws it from deep inside and tells it at its own boundary.
struct Refusal
{
    QString message;
    int widthTwips = 0; // 0: the message window's design size
    int heightTwips = 0;
};

// The user's wish to stop a long step, set from the window's thread and read
// by the step between pieces of its work.
class StopRequest
{
public:
    bool requested() const { return m_requested.load(std::memory_order_relaxed); }
    void request() { m_requested.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_requested{false};
};

class Prompts
{
public:
    virtual ~Prompts() = default;

    // The message window; 0 keeps its design size.
    virtual void Message(const QString& text, int widthTwips = 0, int heightTwips = 0) = 0;
    // The question window; true only when the user answered Yes.
    virtual bool Ask(const Question& question) = 0;
    // The team chooser; the text of its list (any text, a blank included).
    virtual QString ChooseTeam() = 0;
    // The standard error report, in the routine's style.
    virtual void ErrorReport(const VbError& error, ReportStyle style) = 0;
    // Runs one disk step that may take long; the step reports files and bytes
    // done. A failure of the step comes back out of this call.
    using Step = std::function<void(const FileSystem::Progress& progress)>;
    virtual void RunStep(const QString& caption, const Step& step) = 0;
    // The same for a step the user may stop (a Stop button, or Escape): the
    // request lands in stop, which the step reads between pieces of its work;
    // a step that sees it undoes what it did and returns. Prompts that offer
    // no way to stop run the step as above.
    virtual void RunStep(const QString& caption, const Step& step, StopRequest& stop)
    {
        Q_UNUSED(stop);
        RunStep(caption, step);
    }

    void Tell(const Refusal& refusal) { Message(refusal.message, refusal.widthTwips, refusal.heightTwips); }
};

// Runs a routine's body and reports any failure through the prompts in the
// routine's style. Returns false when the body failed.
template <class Body>
bool Trap(Prompts& prompts, ReportStyle style, Body&& body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const VbError& e) {
        prompts.ErrorReport(e, style);
    } catch (const std::exception& e) {
        prompts.ErrorReport(VbError(VbErr::InvalidCall, QString::fromLocal8Bit(e.what())), style);
    }
    return false;
}
