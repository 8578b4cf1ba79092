// SPDX-License-Identifier: GPL-3.0-or-later
// Creation and placement of the main window's controls. Geometry is in twips.
#include "widgets/ComboInput.h"
#include "widgets/ImageControl.h"
#include "TextInput.h"
#include "frmVLM.h"
#include "platform/ClassicFont.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/OptionGroup.h"
#include "widgets/PictureButton.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Size of every page's frame, and of the window around the tab control.
constexpr int PageWidth = 9135;
constexpr int PageHeight = 6990;
constexpr int Margin = 90;

template <class W>
W* place(W* w, int left, int top, int width, int height)
{
    Twips::setGeometry(w, left, top, width, height);
    return w;
}

QFrame* makeFrame(QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

QLabel* makeLabel(QWidget* parent, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    return button;
}

QPlainTextEdit* makeTextBox(QPlainTextEdit* box, bool multiLine)
{
    box->setTabChangesFocus(true);
    if (!multiLine) {
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->document()->setDocumentMargin(2);
        // No paste menu and no drops; pasted text is filtered by the box itself.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
    } else {
        box->setReadOnly(true);
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    return box;
}

// A palette colour rather than a style sheet, which would put the window
// under a style-sheet style: slower to build and to paint.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// The shadowed "Tarnell2" title: a grey label slightly right of and below a white one.
void makeTitle(QWidget* parent, QLabel*& shadow, QLabel*& title, int left, int top)
{
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(17);
    font.setBold(true);
    font.setItalic(true);
    // White on the light page would hardly show: the title stands on a dark plate.
    auto* plate = place(new QFrame(parent), left - 45, top - 15, 1890, 540);
    plate->setAutoFillBackground(true);
    QPalette dark = plate->palette();
    dark.setColor(QPalette::Window, QColor(0x4e, 0x66, 0x80));
    plate->setPalette(dark);
    shadow = place(makeLabel(parent, QStringLiteral("Tarnell2")), left + 30, top + 30, 1800, 480);
    title = place(makeLabel(parent, QStringLiteral("Tarnell2")), left, top, 1800, 480);
    for (QLabel* l : {shadow, title})
        l->setFont(font);
    setTextColor(shadow, QColor(0x30, 0x30, 0x30));
    setTextColor(title, Qt::white);
}
}

void frmVLM::BuildControls()
{
    setFont(ClassicFont());
    tabVLM = new QTabWidget(this);
    // The pages join the tab control while empty: moving a filled page under a
    // new parent re-resolves the font and palette of every control on it.
    QWidget* pages[4];
    const char* const captions[] = {"Cars / Accessories", "Car Folders", "Find Add-Ons", "GPL Directory"};
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget;
        Twips::resize(pages[i], PageWidth, PageHeight);
        pages[i]->setMinimumSize(pages[i]->size());
        tabVLM->addTab(pages[i], QString::fromLatin1(captions[i]));
    }

    // --- Page 0 "Cars / Accessories": fra(5), with fra(2) (add) and fra(1) (remove) sharing one area.
    fra[5] = place(makeFrame(pages[0]), 0, 0, PageWidth, PageHeight);
    fra[2] = place(makeFrame(fra[5]), 180, 90, 8775, 3960);
    fra[1] = place(makeFrame(fra[5]), 180, 90, 8775, 3960);
    fra[1]->setVisible(false);

    // The inner add frame: package folder, badge, model list, car number and buttons.
    fra[3] = place(makeFrame(fra[2]), 0, 0, 5280, 3960);
    drv[0] = place(new DriveListBox(fra[3]), 0, 0, 2190, 315);
    dir[0] = place(new DirListBox(fra[3]), 0, 375, 2190, 1965);
    img[0] = place(new ImageControl(fra[3]), 2310, 30, 2475, 2100);
    pic[1] = place(new PictureButton(fra[3]), 4800, 30, 480, 465);
    pic[1]->setVisible(false); // until shaped at load
    chk[2] = place(new QCheckBox(QStringLiteral("Excl. Generic"), fra[3]), 0, 2430, 2190, 255);
    chk[2]->setChecked(true);
    txt[3] = place(makeTextBox(new QPlainTextEdit(fra[3]), true), 0, 2730, 2190, 1230);
    makeTitle(fra[3], lbl[4], lbl[5], 2310, 2190);
    lbl[17] = place(makeLabel(fra[3], QStringLiteral("Zarvo")), 4200, 2340, 1080, 255);
    lbl[17]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl[12] = place(makeLabel(fra[3], QStringLiteral("Car Number")), 2310, 2835, 1095, 255);
    cbo[5] = place(new ComboBox(fra[3]), 3405, 2805, 735, 315);
    cmd[6] = place(makeButton(fra[3], QStringLiteral("Save Car Number")), 2310, 3225, 2970, 345);
    cmd[6]->setEnabled(false);
    cmd[3] = place(makeButton(fra[3], QStringLiteral("Remove Mode...")), 2310, 3615, 1440, 345);
    cmd[1] = place(makeButton(fra[3], QStringLiteral("Add Files")), 3840, 3615, 1440, 345);

    // The right-hand side of the add frame: items, description, team drivers, driver.
    cbo[1] = place(new ComboBox(fra[2]), 5400, 30, 3360, 315);
    txt[2] = place(makeTextBox(new QPlainTextEdit(fra[2]), true), 5400, 420, 3360, 915);
    lst[0] = place(new QListWidget(fra[2]), 5400, 1410, 3375, 840);
    cbo[4] = place(new ComboBox(fra[2]), 5400, 2805, 2490, 315);
    img[3] = place(new ImageControl(fra[2]), 7965, 2707, 795, 510);
    txt[2]->setToolTip(LoadResString(StringId::TipIncreaseView));
    lst[0]->setToolTip(LoadResString(StringId::TipIncreaseView));

    // Remove mode.
    lbl[7] = place(makeLabel(fra[1], QStringLiteral("Team")), 0, 0, 2190, 255);
    cbo[3] = place(new ComboBox(fra[1]), 0, 285, 2190, 315);
    lbl[8] = place(makeLabel(fra[1], QStringLiteral("Files")), 0, 765, 2190, 255);
    cbo[2] = place(new ComboBox(fra[1]), 0, 1050, 2190, 315);
    img[2] = place(new ImageControl(fra[1]), 2310, 30, 2475, 2100);
    pic[0] = place(new PictureButton(fra[1]), 4800, 30, 480, 465);
    pic[0]->setVisible(false); // until shaped at load
    makeTitle(fra[1], lbl[10], lbl[11], 2310, 2190);
    cmd[5] = place(makeButton(fra[1], QStringLiteral("Add Mode...")), 2310, 3615, 1440, 345);
    cmd[4] = place(makeButton(fra[1], QStringLiteral("Remove Files")), 3840, 3615, 1440, 345);
    lbl[9] = place(makeLabel(fra[1], QStringLiteral("Files Description")), 5400, 0, 3360, 255);
    txt[1] = place(makeTextBox(new QPlainTextEdit(fra[1]), true), 5400, 285, 3375, 3675);

    // Shared by both modes: the picture of the item or add-on.
    img[1] = place(new ImageControl(fra[5]), 180, 4170, 8775, 2730);
    img[1]->setBorderStyle(1);
    lbl[6] = place(makeLabel(fra[5], QStringLiteral("(Picture Not Produced for this Version)")), 180, 5400, 8775, 255);
    lbl[6]->setAlignment(Qt::AlignCenter);
    lbl[6]->setVisible(false);

    // --- Page 1 "Car Folders": fra(0).
    fra[0] = place(makeFrame(pages[1]), 0, 0, PageWidth, PageHeight);
    lbl[0] = place(makeLabel(fra[0], QStringLiteral("Destination for Current GPL Car Folder")), 120, 120, 4200, 255);
    drv[2] = place(new DriveListBox(fra[0]), 180, 405, 4200, 315);
    dir[2] = place(new DirListBox(fra[0]), 180, 780, 4200, 3330);
    lbl[1] = place(makeLabel(fra[0], QStringLiteral("Folder That is to Become GPL Car Folder")), 4755, 120, 4200, 255);
    drv[1] = place(new DriveListBox(fra[0]), 4755, 405, 4200, 315);
    dir[1] = place(new DirListBox(fra[0]), 4755, 780, 4200, 3330);
    lbl[2] = place(makeLabel(fra[0], QStringLiteral("New Name for Current Car Folder")), 180, 4380, 4200, 255);
    txt[0] = place(makeTextBox(new FolderNameBox(fra[0]), false), 180, 4665, 4200, 345);
    opt[0] = place(new QRadioButton(QStringLiteral("Move"), fra[0]), 4755, 4710, 1200, 255);
    opt[1] = place(new QRadioButton(QStringLiteral("Copy"), fra[0]), 6000, 4710, 1200, 255);
    opt[1]->setChecked(true);
    new OptionGroup({opt[0], opt[1]});
    chk[0] = place(new QCheckBox(QStringLiteral("DELETE CURRENT CAR FOLDER!"), fra[0]), 180, 5310, 4200, 255);
    lbl[3] = place(makeLabel(fra[0], QStringLiteral("*** CURRENT CAR FOLDER WILL BE DELETED! ***")), 180, 5670, 8775, 255);
    setTextColor(lbl[3], QColor(0xc0, 0x00, 0x00));
    QFont warning = lbl[3]->font();
    warning.setBold(true);
    lbl[3]->setFont(warning);
    lbl[3]->setVisible(false);
    cmd[0] = place(makeButton(fra[0], QStringLiteral("Save")), 7515, 6405, 1440, 405);

    // --- Page 2 "Find Add-Ons": fra(4).
    fra[4] = place(makeFrame(pages[2]), 0, 0, PageWidth, PageHeight);
    cbo[0] = place(new ComboBox(fra[4]), 180, 120, 3600, 315);
    chk[1] = place(new QCheckBox(QStringLiteral("Show Add-ons Only"), fra[4]), 3960, 150, 2250, 255);
    chk[3] = place(new QCheckBox(QStringLiteral("Tarnell Compatible Only"), fra[4]), 3960, 450, 2250, 255);
    chk[3]->setVisible(false);
    cmd[2] = place(makeButton(fra[4], QStringLiteral("Update URL")), 7515, 90, 1440, 375);
    cmd[2]->setToolTip(QStringLiteral(" Reset these Values to Original Game Defaults "));
    webArea = place(new QFrame(fra[4]), 180, 585, 8775, 6315);
    static_cast<QFrame*>(webArea)->setFrameShape(QFrame::StyledPanel);
    static_cast<QFrame*>(webArea)->setFrameShadow(QFrame::Sunken);
    auto* webLayout = new QVBoxLayout(webArea);
    webLayout->setContentsMargins(0, 0, 0, 0);

    // --- Page 3 "GPL Directory": fra(6), the explanation in fra(7).
    fra[6] = place(makeFrame(pages[3]), 0, 0, PageWidth, PageHeight);
    fra[7] = place(new QFrame(fra[6]), 180, 180, 8775, 735);
    fra[7]->setFrameShape(QFrame::Box);
    fra[7]->setFrameShadow(QFrame::Sunken);
    lbl[14] = place(makeLabel(fra[7], QStringLiteral("Use this Page to Point Velmora at an alternative GPL Installation")),
                    120, 90, 8535, 555);
    lbl[14]->setAlignment(Qt::AlignCenter);
    QFont bold = lbl[14]->font();
    bold.setBold(true);
    lbl[14]->setFont(bold);
    lbl[15] = place(makeLabel(fra[6], QStringLiteral("Current GPL Installation Used by Velmora")), 180, 1200, 8775, 255);
    lbl[13] = place(makeLabel(fra[6], QString()), 180, 1485, 8775, 345);
    lbl[13]->setFrameShape(QFrame::Panel);
    lbl[13]->setFrameShadow(QFrame::Sunken);
    lbl[16] = place(makeLabel(fra[6], QStringLiteral("Alternate GPL Installation to be Used by Velmora")), 180, 2130, 8775, 255);
    drv[3] = place(new DriveListBox(fra[6]), 180, 2415, 4200, 315);
    dir[3] = place(new DirListBox(fra[6]), 180, 2790, 8775, 3465);
    cmd[7] = place(makeButton(fra[6], QStringLiteral("Save")), 7515, 6405, 1440, 405);

    // The pages keep their size: the tab control is the page plus its tab row and frame.
    const QSize tabSize(Twips::toPixels(PageWidth) + 4,
                        Twips::toPixels(PageHeight) + tabVLM->tabBar()->sizeHint().height() + 4);
    tabVLM->setGeometry(Twips::toPixels(Margin), Twips::toPixels(Margin), tabSize.width(), tabSize.height());
    setFixedSize(tabSize.width() + 2 * Twips::toPixels(Margin), tabSize.height() + 2 * Twips::toPixels(Margin));

    NameControls();
    OrderTabStops();
}

// What a screen reader calls each control: a label that stands for a control
// is its buddy and names it; the others are named by what they hold. Buttons,
// check boxes and option buttons are named by their captions.
void frmVLM::NameControls()
{
    // Not every interface of Qt reads the buddy (a list does not): the name is set as well.
    const auto stands = [](QLabel* label, QWidget* control) {
        label->setBuddy(control);
        control->setAccessibleName(label->text().trimmed());
    };
    stands(lbl[12], cbo[5]); // "Car Number"
    stands(lbl[7], cbo[3]);  // "Team"
    stands(lbl[8], cbo[2]);  // "Files"
    stands(lbl[9], txt[1]);  // "Files Description"
    stands(lbl[0], dir[2]);  // "Destination for Current GPL Car Folder"
    stands(lbl[1], dir[1]);  // "Folder That is to Become GPL Car Folder"
    stands(lbl[2], txt[0]);  // "New Name for Current Car Folder"
    stands(lbl[16], dir[3]); // "Alternate GPL Installation to be Used by Velmora"

    const auto name = [](QWidget* control, const char* text) { control->setAccessibleName(QString::fromLatin1(text)); };
    name(drv[0], "Package Drive");
    name(dir[0], "Package Folder");
    name(txt[3], "Car Models");
    name(img[0], "Team Badge");
    name(pic[1], "Help");
    name(cbo[1], "Package Items");
    name(txt[2], "Item Description");
    name(lst[0], "Team Drivers");
    name(cbo[4], "Driver");
    name(img[3], "Nationality Flag");
    name(img[2], "Team Badge");
    name(pic[0], "Help");
    name(img[1], "Picture");
    name(drv[2], "Drive of the Destination for Current GPL Car Folder");
    name(drv[1], "Drive of the Folder That is to Become GPL Car Folder");
    name(cbo[0], "Add-On Categories");
    name(webArea, "Add-On Pages");
    name(lbl[13], "Current GPL Installation Used by Velmora");
    name(drv[3], "Drive of the Alternate GPL Installation");
}

// Tab follows each page's reading order: column by column from the left,
// each from top to bottom. Hidden controls (the other mode's frame) are skipped.
void frmVLM::OrderTabStops()
{
    const std::initializer_list<QWidget*> orders[] = {
        // "Cars / Accessories", add mode: package folder and models, then the
        // badge's column, then the item and driver column.
        {drv[0], dir[0], chk[2], txt[3], pic[1], cbo[5], cmd[6], cmd[3], cmd[1], cbo[1], txt[2], lst[0], cbo[4]},
        // Remove mode.
        {cbo[3], cbo[2], pic[0], cmd[5], cmd[4], txt[1]},
        // "Car Folders".
        {drv[2], dir[2], drv[1], dir[1], txt[0], opt[0], opt[1], chk[0], cmd[0]},
        // "Find Add-Ons".
        {cbo[0], chk[1], chk[3], cmd[2]},
        // "GPL Directory".
        {drv[3], dir[3], cmd[7]},
    };
    for (const auto& order : orders) {
        QWidget* previous = nullptr;
        for (QWidget* control : order) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}
