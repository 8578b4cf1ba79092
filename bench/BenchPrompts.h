// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's side for benchmark programs: every question answered Yes, the
// team chooser answered "Lotus", steps run at once; the last message kept.
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"

class BenchPrompts : public Prompts
{
public:
    void Message(const QString& message, int, int) override { told = message; }
    bool Ask(const Question&) override { return true; }
    QString ChooseTeam() override { return QStringLiteral("Lotus"); }
    void ErrorReport(const VbError& error, ReportStyle style) override { told = ::ErrorReport::text(error, style); }
    void RunStep(const QString&, const Step& step) override { step({}); }
    QString told;
};
