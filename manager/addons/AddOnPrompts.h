#pragma once
// What the add-on routines ask of the user: a message, a yes/no question and
// the team chooser. The program answers through its dialogs; tests answer
// through their own implementation, without windows.
#include <QString>

class AddOnPrompts
{
public:
    virtual ~AddOnPrompts() = default;
    // The message window; a width or height of 0 keeps its design size.
    virtual void tell(const QString& message, int widthTwips = 0, int heightTwips = 0) = 0;
    // The question window; true when the user confirmed.
    virtual bool ask(const QString& message, int widthTwips, int heightTwips, const QString& yesTooltip,
                     const QString& noTooltip) = 0;
    // The same, for a question whose Yes deletes something that is not backed
    // up: the dialog's No has the focus first.
    virtual bool askBeforeDeleting(const QString& message, int widthTwips, int heightTwips,
                                   const QString& yesTooltip, const QString& noTooltip)
    {
        return ask(message, widthTwips, heightTwips, yesTooltip, noTooltip);
    }
    // The team chooser; the text of its list.
    virtual QString chooseTeam() = 0;
};

// The program's own dialogs.
class DialogPrompts final : public AddOnPrompts
{
public:
    void tell(const QString& message, int widthTwips = 0, int heightTwips = 0) override;
    bool ask(const QString& message, int widthTwips, int heightTwips, const QString& yesTooltip,
             const QString& noTooltip) override;
    bool askBeforeDeleting(const QString& message, int widthTwips, int heightTwips, const QString& yesTooltip,
                           const QString& noTooltip) override;
    QString chooseTeam() override;
};

// The prompts the main window's add-on actions use: the dialogs, unless a
// test has put its own in place for a while.
AddOnPrompts& ActivePrompts();
class ScopedPrompts
{
public:
    explicit ScopedPrompts(AddOnPrompts& prompts);
    ~ScopedPrompts();
    ScopedPrompts(const ScopedPrompts&) = delete;
    ScopedPrompts& operator=(const ScopedPrompts&) = delete;

private:
    AddOnPrompts* m_previous;
};
