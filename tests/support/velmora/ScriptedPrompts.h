// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests' side of the user seam: answers scripted by the test, and a
// record of everything the logic said. No window is shown.
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"

#include <QList>
#include <QStringList>
#include <functional>

class ScriptedPrompts : public Prompts
{
public:
    struct Told
    {
        QString message;
        int width = 0;
        int height = 0;
    };
    struct Asked
    {
        QString message;
        int width = 0;
        int height = 0;
        QString yesTooltip;
        QString noTooltip;
        bool deletes = false;
    };
    struct Reported
    {
        int number = 0;
        QString text; // as the report shows it
        ReportStyle style = ReportStyle::HandlerError;
    };

    QList<Told> told;
    QList<Asked> asked;
    QList<Reported> reports;
    QStringList steps; // captions of the steps run, in order
    QStringList stoppable; // captions of the steps that offered Stop
    qint64 stopAtProgress = 0;
    qint64 progressCalls = 0;

    bool answer = true;                              // the answer to every question
    std::function<bool(const QString&)> answerWith;  // when set, answers each question by its text
    QStringList teams;                               // what the team chooser returns, in turn
    int chooserShown = 0;
    std::function<void(const QString& caption)> onProgress; // runs at each progress report, inside the step

    void Message(const QString& text, int width, int height) override { told.append({text, width, height}); }
    bool Ask(const Question& q) override
    {
        asked.append({q.text, q.widthTwips, q.heightTwips, q.yesTooltip, q.noTooltip, q.yes == YesAnswer::Deletes});
        return answerWith ? answerWith(q.text) : answer;
    }
    QString ChooseTeam() override
    {
        ++chooserShown;
        return teams.isEmpty() ? QString() : teams.takeFirst();
    }
    void ErrorReport(const VbError& error, ReportStyle style) override
    {
        reports.append({error.number(), ::ErrorReport::text(error, style), style});
    }
    void RunStep(const QString& caption, const Step& step) override
    {
        steps.append(caption);
        step([&](qint64, qint64) {
            ++progressCalls;
            if (onProgress)
                onProgress(caption);
        });
    }
    // A step that may be stopped: the user presses Stop at the progress
    // report numbered stopAtProgress (counted from 1 within the step), if set.
    void RunStep(const QString& caption, const Step& step, StopRequest& stop) override
    {
        steps.append(caption);
        stoppable.append(caption);
        qint64 calls = 0;
        step([&](qint64, qint64) {
            ++progressCalls;
            if (++calls == stopAtProgress)
                stop.request();
            if (onProgress)
                onProgress(caption);
        });
    }

    QStringList messages() const
    {
        QStringList out;
        for (const Told& t : told)
            out.append(t.message);
        return out;
    }
    QList<int> errors() const
    {
        QList<int> out;
        for (const Reported& r : reports)
            out.append(r.number);
        return out;
    }
};
