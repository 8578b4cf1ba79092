#include "AddOnPrompts.h"

#include "dialogs/Dialogs.h"

void DialogPrompts::tell(const QString& message, int widthTwips, int heightTwips)
{
    ShowMessage(message, widthTwips, heightTwips);
}

bool DialogPrompts::ask(const QString& message, int widthTwips, int heightTwips, const QString& yesTooltip,
                        const QString& noTooltip)
{
    return AskYesNo(message, widthTwips, heightTwips, yesTooltip, noTooltip);
}

bool DialogPrompts::askBeforeDeleting(const QString& message, int widthTwips, int heightTwips,
                                      const QString& yesTooltip, const QString& noTooltip)
{
    return AskYesNo(message, widthTwips, heightTwips, yesTooltip, noTooltip, YesAnswer::Deletes);
}

QString DialogPrompts::chooseTeam()
{
    return ChooseTeam();
}

namespace {
AddOnPrompts*& activePrompts()
{
    static AddOnPrompts* prompts = nullptr;
    return prompts;
}
}

AddOnPrompts& ActivePrompts()
{
    static DialogPrompts dialogs;
    return activePrompts() ? *activePrompts() : dialogs;
}

ScopedPrompts::ScopedPrompts(AddOnPrompts& prompts) : m_previous(activePrompts())
{
    activePrompts() = &prompts;
}

ScopedPrompts::~ScopedPrompts()
{
    activePrompts() = m_previous;
}
