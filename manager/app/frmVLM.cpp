// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmVLM.h"

#include "AppPaths.h"
#include "widgets/ComboInput.h"
#include "Dispatch.h"
#include "Globals.h"
#include "widgets/ImageControl.h"
#include "IniRoutines.h"
#include "TextInput.h"
#include "WindowPrompts.h"
#include "WindowSettings.h"
#include "addons/AddMode.h"
#include "addons/RemoveMode.h"
#include "app/InstallationSwitch.h"
#include "carfolder/CarFolderPage.h"
#include "dialogs/Dialogs.h"
#include "dialogs/WindowShape.h"
#include "finder/AddOnFinder.h"
#include "finder/FinderDownloads.h"
#include "finder/WebBrowser.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/Modal.h"
#include "widgets/PictureButton.h"
#include "widgets/WholeFrames.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"
#include "roster/CarNumber.h"
#include "roster/DriverList.h"
#include "roster/Roster.h"
#include "roster/TeamTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

// Turns the raw input events of combo boxes, text boxes and the list into
// the window's handlers.
class frmVLMInput : public QObject
{
public:
    enum Kind { Combo, Text, TextView, List };

    explicit frmVLMInput(frmVLM& form) : QObject(&form), m_form(form) {}

    void watch(QObject* object, Kind kind, int index)
    {
        object->setProperty("vlmKind", int(kind));
        object->setProperty("vlmIndex", index);
        object->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QVariant kind = watched->property("vlmKind");
        if (!kind.isValid())
            return false;
        const int index = watched->property("vlmIndex").toInt();
        switch (Kind(kind.toInt())) {
        case Combo:
            return comboEvent(index, event);
        case Text:
            return textEvent(index, event);
        case TextView:
            if (event->type() == QEvent::MouseButtonRelease)
                return afterControl(watched, event, [&] { m_form.txt_MouseUp(index); });
            if (event->type() == QEvent::MouseButtonDblClick)
                return afterControl(watched, event, [&] { m_form.txt_DblClick(index); });
            return false;
        case List:
            if (event->type() == QEvent::MouseButtonDblClick)
                return afterControl(watched, event, [&] { m_form.lst_DblClick(index); });
            if (event->type() == QEvent::MouseButtonRelease && m_afterListDblClick) {
                // The release that ends a double-click must not select again.
                m_afterListDblClick = false;
                return afterControl(watched, event, [&] {
                    m_form.lst[index]->setCurrentRow(-1);
                    m_form.lst[index]->clearSelection();
                });
            }
            return false;
        }
        return false;
    }

private:
    // Mouse events reach the handler after the control has acted on them,
    // as the classic events do (MouseUp follows the control's own handling).
    template <class Handler>
    bool afterControl(QObject* watched, QEvent* event, Handler&& handler)
    {
        if (m_forwarding == event)
            return false;
        QEvent* const previous = m_forwarding;
        m_forwarding = event;
        QCoreApplication::sendEvent(watched, event);
        m_forwarding = previous;
        if (event->type() == QEvent::MouseButtonDblClick && Kind(watched->property("vlmKind").toInt()) == List)
            m_afterListDblClick = true;
        handler();
        return true;
    }

    // Focus that moves to a popup or leaves the window is not a lost focus.
    static bool losesFocus(QEvent* event)
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
    }

    // KeyDown, then KeyPress for keys that give a character; a character
    // whose key code comes back 0 never reaches the control. Tab belongs to
    // the window, which moves the focus with it, as the classic form does:
    // the controls never see it.
    template <class Down, class Press>
    static bool keyEvent(QEvent* event, Down&& down, Press&& press)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        down(key);
        const QString text = key->text();
        if (text.size() != 1)
            return false;
        const int c = text.at(0).unicode();
        if (c == 127) // Delete is no character
            return false;
        int keyAscii = c;
        press(keyAscii);
        return keyAscii == 0;
    }

    bool comboEvent(int index, QEvent* event)
    {
        if (event->type() == QEvent::KeyPress) {
            return keyEvent(
                event,
                [&](QKeyEvent* key) {
                    int shift = 0;
                    if (key->modifiers() & Qt::ShiftModifier)
                        shift |= 1;
                    if (key->modifiers() & Qt::ControlModifier)
                        shift |= 2;
                    if (key->modifiers() & Qt::AltModifier)
                        shift |= 4;
                    m_form.cbo_KeyDown(index, VbKeyCode(key->key()), shift);
                },
                [&](int& keyAscii) { m_form.cbo_KeyPress(index, keyAscii); });
        }
        if (losesFocus(event))
            m_form.cbo_LostFocus(index);
        return false;
    }

    bool textEvent(int index, QEvent* event)
    {
        if (event->type() == QEvent::KeyPress)
            return keyEvent(event, [](QKeyEvent*) {}, [&](int& keyAscii) { m_form.txt_KeyPress(index, keyAscii); });
        if (losesFocus(event))
            m_form.txt_LostFocus(index);
        return false;
    }

    frmVLM& m_form;
    QEvent* m_forwarding = nullptr;
    bool m_afterListDblClick = false;
};

frmVLM::frmVLM(QWidget* parent)
    // A fixed size: no maximise button, where the program draws its own title bar too.
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    InstallWholeFrameStyle();
    BuildControls();
    MakeControllers();
    ConnectHandlers();
    Modal::setMainWindow(this);
}

frmVLM::~frmVLM() = default;

void frmVLM::MakeControllers()
{
    Prompts& prompts = ActivePrompts();
    m_carNumbers = std::make_unique<CarNumbers>(
        CarNumberControls{cbo[4], cbo[5], cmd[6], img[3], lst[0], txt[2], fra[3], &blnFillingNumbers}, prompts);
    m_addMode = std::make_unique<AddMode>(
        AddModeControls{dir[0], cbo[1], txt[2], txt[3], chk[2], img[0], img[1], lbl[6]}, *m_carNumbers, prompts);
    m_removeMode = std::make_unique<RemoveMode>(
        RemoveModeControls{cbo[3], cbo[2], img[2], txt[1], cmd[4], fra[1], fra[2]}, *m_addMode, prompts);
    m_carFolders = std::make_unique<CarFolderPage>(
        CarFolderControls{chk[0], lbl[3], lbl[0], drv[2], dir[2], dir[1], txt[0], opt[0]}, prompts);
    m_installation = std::make_unique<InstallationSwitch>(
        InstallationControls{lbl[13], drv[3], dir[3], {drv[0], drv[1], drv[2]}, {dir[0], dir[1], dir[2]}},
        *m_addMode, *m_carNumbers);
}

AddOnFinder& frmVLM::finder()
{
    if (m_finder)
        return *m_finder;
    auto* browser = new WebBrowser(webArea);
    webArea->layout()->addWidget(browser);
    connect(browser, &WebBrowser::ViewCreated, this, [this](QWidget* view) { web[0] = view; });
    m_downloads = new FinderDownloads([this](const QString& folder) { ShowPackageOnAddPage(folder); }, this);
    m_finder = new AddOnFinder(FinderControls{this, cbo[0], chk[1], browser, &blnConnected}, this);
    return *m_finder;
}

FinderDownloads& frmVLM::downloads()
{
    finder();
    return *m_downloads;
}

void frmVLM::ShowPackageOnAddPage(const QString& hostFolder)
{
    Trap(ReportStyle::HandlerError, [&] {
        const QString folder = FileSystem().windowsPath(hostFolder);
        if (!m_removeMode->InAddMode())
            m_removeMode->ShowAddMode();
        tabVLM->setCurrentIndex(0);
        drv[0]->setDrive(FirstChar(folder));
        dir[0]->setPath(folder); // its Change reads the package
        raise();
        activateWindow();
    });
}

void frmVLM::ConnectHandlers()
{
    m_input = new frmVLMInput(*this);
    for (int i = 0; i < int(cmd.size()); ++i)
        connect(cmd[i], &QPushButton::clicked, this, [this, i] { cmd_Click(i); });
    for (int i = 0; i < int(chk.size()); ++i)
        connect(chk[i], &QCheckBox::toggled, this, [this, i] { chk_Click(i); });
    for (int i = 0; i < int(cbo.size()); ++i) {
        connect(cbo[i], &ComboBox::Click, this, [this, i] { cbo_Click(i); });
        connect(cbo[i], &ComboBox::DropDown, this, [this, i] { cbo_DropDown(i); });
        m_input->watch(cbo[i], frmVLMInput::Combo, i);
    }
    for (int i = 0; i < int(dir.size()); ++i) {
        connect(dir[i], &DirListBox::Change, this, [this, i] { dir_Change(i); });
        connect(dir[i], &DirListBox::Click, this, [this, i] { dir_Click(i); });
    }
    for (int i = 0; i < int(drv.size()); ++i)
        connect(drv[i], &DriveListBox::Change, this, [this, i] { drv_Change(i); });
    for (int i = 0; i < int(txt.size()); ++i) {
        m_input->watch(txt[i], frmVLMInput::Text, i);
        m_input->watch(txt[i]->viewport(), frmVLMInput::TextView, i);
    }
    m_input->watch(lst[0]->viewport(), frmVLMInput::List, 0);
    for (int i = 0; i < int(pic.size()); ++i)
        connect(pic[i], &PictureButton::Click, this, [this, i] { pic_Click(i); });
    // F1 opens the help wherever the focus is in the window, as both help buttons do.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { pic_Click(0); });
    connect(tabVLM, &QTabWidget::currentChanged, this, [this](int) { tabVLM_Click(0); });
}

void frmVLM::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmVLM::setVisible(bool visible)
{
    if (visible)
        Load();
    QWidget::setVisible(visible);
}

// Each load step that cannot do its work leaves its controls at their
// defaults and the next step runs: the window always loads completely.
void frmVLM::Form_Load()
{
    const auto step = [](auto&& body) { Trap(ReportStyle::HandlerError, body); };

    blnConnected = false;

    step([&] {
        lbl[13]->setText(QStringLiteral("  ") + strGPLFolder);
        m_installation->OfferOtherPrefixes();
        // A game folder that is gone (already reported at start) leaves the
        // lists on their own folders.
        if (!FileSystem().FolderExists(strGPLFolder))
            return;
        drv[0]->setDrive(FirstChar(strGPLFolder));
        dir[0]->setPath(strGPLFolder);
        drv[3]->setDrive(drv[0]->Drive());
        dir[3]->setPath(strGPLFolder);
        // The "Car Folders" lists open in the game folder too, until the settings say otherwise.
        for (int i : {1, 2}) {
            drv[i]->setDrive(drv[0]->Drive());
            dir[i]->setPath(strGPLFolder);
        }
    });

    step([&] { LoadWindowSettings(*this, m_settingsLoad); });

    setWindowTitle(QStringLiteral(" Zarvo's  Velmora Manager") + QStringLiteral("  v")
                   + QString::number(VELMORA_VERSION_MAJOR) + QLatin1Char('.')
                   + QString::number(VELMORA_VERSION_MINOR) + QLatin1Char('.')
                   + QString::number(VELMORA_VERSION_PATCH));
    setWindowIcon(AppIcon());

    for (int i : {4, 5, 10, 11}) {
        lbl[i]->setCursor(HandCursor());
        lbl[i]->setToolTip(LoadResString(StringId::AboutCaption));
    }

    m_carNumbers->FillNumbers();

    step([&] { m_carNumbers->LoadDriverList(); });

    cbo[3]->clear();
    for (const TeamRow* team : TeamsInListOrder())
        cbo[3]->addItem(team->name(), team->TeamNumber);

    for (int i : {1, 0}) {
        step([&] {
            QLabel* help = pic[i];
            help->setPixmap(LoadResPicture(PictureId::HelpBook));
            long key = 0;
            SetWindowRgn(help, RegionFromPicture(help, key));
            help->setCursor(HandCursor());
            help->setToolTip(LoadResString(StringId::TipOnlineHelp));
            help->setVisible(true);
        });
    }
}

bool frmVLM::ConfirmExit()
{
    return AskYesNo(LoadResString(StringId::AskExit), 4100, 0, LoadResString(StringId::TipExitProgram),
                    LoadResString(StringId::TipReturnToProgram));
}

void frmVLM::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    bool yes = false;
    Trap(ReportStyle::HandlerError, [&] { yes = ConfirmExit(); });
    if (!yes) {
        event->ignore();
        return;
    }
    m_unloaded = true;
    Form_Unload();
    event->accept();
    // The program lives as long as this window: its help and browser windows
    // go with it, so nothing keeps the program running.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != this && other->isVisible())
            other->close();
}

void frmVLM::Form_Unload()
{
    if (!InstallationMissing()) // no game roster to give car files from
        CreateDriverCarFiles();
    SaveWindowSettings(*this, m_settingsLoad);
}

QString frmVLM::GetCountry(short intIndex, ImageControl* ctlImage, bool blnNationality, bool blnTooltips)
{
    return ::GetCountry(intIndex, ctlImage, blnNationality, blnTooltips);
}

void frmVLM::tabVLM_Click(int)
{
    Trap(ReportStyle::HandlerError, [&] {
        switch (tabVLM->currentIndex()) {
        case 0:
            m_carNumbers->DescriptionNormalView();
            break;
        case 2:
            finder().ConnectToInternet();
            break;
        default:
            break;
        }
    });
}

void frmVLM::cmd_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::CmdClick, index); });
}

void frmVLM::chk_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::ChkClick, index); });
}

void frmVLM::cbo_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] {
        CloseDropDown(cbo[index]);
        Dispatch(*this, VlmEvent::CboClick, index);
    });
}

void frmVLM::cbo_DropDown(int index)
{
    Trap(ReportStyle::HandlerError, [&] { CloseDropDown(cbo[index]); });
}

void frmVLM::cbo_KeyDown(int index, int keyCode, int)
{
    Trap(ReportStyle::HandlerError, [&] { ComboResetKey(cbo[index], keyCode); });
}

void frmVLM::cbo_KeyPress(int index, int& keyAscii)
{
    Trap(ReportStyle::HandlerError, [&] { ComboTypeAhead(cbo[index], keyAscii); });
    keyAscii = 0;
}

void frmVLM::cbo_LostFocus(int index)
{
    Trap(ReportStyle::HandlerError, [&] { CloseDropDown(cbo[index]); });
}

void frmVLM::dir_Change(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::DirChange, index); });
}

void frmVLM::dir_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::DirClick, index); });
}

void frmVLM::drv_Change(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::DrvChange, index); });
}

void frmVLM::txt_DblClick(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::TxtDblClick, index); });
}

void frmVLM::txt_KeyPress(int index, int& keyAscii)
{
    // Ctrl+V pastes, and the box filters what it pastes as it filters typing.
    if (index == 0 && keyAscii != 22)
        FolderNameKeyFilter(keyAscii);
}

void frmVLM::txt_LostFocus(int index)
{
    Trap(ReportStyle::HandlerError, [&] { TrimTextBox(txt[index]); });
}

void frmVLM::txt_MouseUp(int index)
{
    if (index == 2)
        DeselectTextBox(txt[index]);
}

void frmVLM::lst_DblClick(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::LstDblClick, index); });
}

void frmVLM::pic_Click(int index)
{
    Trap(ReportStyle::HandlerError, [&] { Dispatch(*this, VlmEvent::PicClick, index); });
}
