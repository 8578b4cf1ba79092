// SPDX-License-Identifier: GPL-3.0-or-later
#include "Typhra.h"

#include "Accessibility.h"
#include "MessageBox.h"
#include "Twips.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

const QStringList kSizes{"8", "9", "10", "12", "16", "20", "24"};

QFont typhraFont()
{
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    if (!QFontDatabase::hasFamily(font.family())) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSize(8);
    }
    return font;
}

// A frame in the classic look: an etched line with the caption set into its
// top edge, over the window's own background.
class EtchedFrame : public QGroupBox {
public:
    EtchedFrame(const QString& caption, QWidget* parent)
        : QGroupBox(caption, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        const int top = metrics.height() / 2;
        const QRect box = rect().adjusted(0, top, -2, -2);
        painter.setPen(palette().color(QPalette::Window).darker(150));
        painter.drawRect(box);
        painter.setPen(palette().color(QPalette::Window).lighter(140));
        painter.drawRect(box.translated(1, 1));

        const QRect caption(8, 0, metrics.horizontalAdvance(title()) + 8, metrics.height());
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, title());
    }
};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& twipsGeometry,
                  Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignBottom)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(twipsGeometry);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

QComboBox* makeSizeBox(QWidget* parent, const char* name, const QRect& twipsGeometry, QCompleter* placeholder)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(twipsGeometry);
    // The typed text is what gets written: no completion, no growing list.
    // A line edit that already has a completer spares the box building one of
    // its own (a model and a proxy per box) only to drop it; the shared
    // placeholder is taken off at once.
    auto* edit = new QLineEdit(box);
    edit->setCompleter(placeholder);
    box->setLineEdit(edit);
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Shows the text, with its entry chosen in the list when it has one, so that
// the open list points at it.
void setBoxText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
    box->setEditText(text);
}

} // namespace

Typhra::Typhra(const QString& folder, QWidget* parent)
    : QWidget(parent)
    , m_patcher(folder)
{
    setObjectName(QStringLiteral("Typhra"));
    setWindowTitle(QStringLiteral("Typhra"));
    setFixedSize(twipsSize(6420, 5850));
    setFont(typhraFont());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
    setAutoFillBackground(true);
    installSizeBoxAccessibility();
    createControls();
    connectControls();
}

void Typhra::createControls()
{
    GPL = new QLineEdit(this);
    GPL->setObjectName(QStringLiteral("GPL"));
    GPL->setGeometry(twipsRect(120, 120, 1800, 375));
    GPL->setReadOnly(true);
    GPL->setFocusPolicy(Qt::NoFocus);

    Valeursdefaut = new QPushButton(QStringLiteral("Valeurs GPL par Défaut"), this);
    Valeursdefaut->setObjectName(QStringLiteral("Valeursdefaut"));
    Valeursdefaut->setGeometry(twipsRect(4080, 120, 2220, 375));

    QCompleter placeholder;

    Frame2 = new EtchedFrame(QStringLiteral("Vues Communes"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(1200, 780, 4020, 1380));
    ChatLabel = makeLabel(Frame2, "ChatLabel", QStringLiteral("Chat Message"), twipsRect(240, 360, 1560, 285));
    Chat2 = makeSizeBox(Frame2, "Chat2", twipsRect(540, 720, 960, 345), &placeholder);
    FpsLabel = makeLabel(Frame2, "FpsLabel", QStringLiteral("Fps"), twipsRect(2220, 360, 1560, 285));
    Fps2 = makeSizeBox(Frame2, "Fps2", twipsRect(2520, 720, 960, 345), &placeholder);

    Frame1 = new EtchedFrame(QStringLiteral("Vue F10"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 2400, 6180, 1560));
    struct Column { QLabel** label; const char* labelName; Field field; QComboBox** box; const char* boxName; };
    const Column columns[] = {
        {&OilPressLabel, "OilPressLabel", OilPress, &OilPress2, "OilPress2"},
        {&OilTempLabel, "OilTempLabel", OilTemp, &OilTemp2, "OilTemp2"},
        {&FuelLabel, "FuelLabel", Fuel, &Fuel2, "Fuel2"},
        {&RpmLabel, "RpmLabel", Rpm, &Rpm2, "Rpm2"},
        {&GearLabel, "GearLabel", Gear, &Gear2, "Gear2"},
        {&SpeedLabel, "SpeedLabel", Speed, &Speed2, "Speed2"},
    };
    for (int i = 0; i < 6; ++i) {
        const int left = 120 + i * 990;
        *columns[i].label = makeLabel(Frame1, columns[i].labelName, fieldLabel(columns[i].field),
                                      twipsRect(left + 15, 300, 960, 465));
        *columns[i].box = makeSizeBox(Frame1, columns[i].boxName, twipsRect(left + 120, 870, 750, 345), &placeholder);
    }

    // Each size box is named by its label, which stands for it.
    ChatLabel->setBuddy(Chat2);
    FpsLabel->setBuddy(Fps2);
    for (const Column& column : columns)
        (*column.label)->setBuddy(*column.box);
    GPL->setAccessibleName(QStringLiteral("Version de GPL"));

    Appliquer = new QPushButton(QStringLiteral("Appliquer les Valeurs"), this);
    Appliquer->setObjectName(QStringLiteral("Appliquer"));
    Appliquer->setGeometry(twipsRect(2010, 4500, 2400, 480));

    Label3 = makeLabel(this, "Label3", QStringLiteral("Typhra V2.0"), twipsRect(4500, 5430, 1800, 285),
                       Qt::AlignRight | Qt::AlignVCenter);
}

void Typhra::connectControls()
{
    connect(Valeursdefaut, &QPushButton::clicked, this, &Typhra::Valeursdefaut_Click);
    connect(Appliquer, &QPushButton::clicked, this, &Typhra::Appliquer_Click);
}

QComboBox* Typhra::sizeBox(Field field) const
{
    switch (field) {
    case Chat: return Chat2;
    case Fps: return Fps2;
    case Fuel: return Fuel2;
    case Gear: return Gear2;
    case Rpm: return Rpm2;
    case Speed: return Speed2;
    case OilPress: return OilPress2;
    case OilTemp: return OilTemp2;
    }
    return nullptr;
}

void Typhra::tell(const Notice& notice, QWidget* parent)
{
    const QMessageBox::Icon icon =
        notice.icon == NoticeIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon;
    showMessage(parent, {icon, notice.text, notice.title});
}

void Typhra::Form_Load()
{
    for (int f = 0; f < kFieldCount; ++f) {
        QComboBox* box = sizeBox(Field(f));
        box->clear();
        box->addItems(kSizes);
        // Nothing is chosen until the executable says so.
        box->setCurrentIndex(-1);
        box->clearEditText();
    }

    // The window is not shown yet: the start messages have no owner.
    for (const Notice& notice : m_patcher.start())
        tell(notice, nullptr);

    if (m_patcher.GplVersion == 1)
        GPL->setText(QStringLiteral("GPL 1.2.0.1"));
    else if (m_patcher.GplVersion == 2)
        GPL->setText(QStringLiteral("GPL 1.2.0.2"));
    if (m_patcher.GplVersion != 0)
        Get_FromGpl_To_Text();
}

void Typhra::Get_FromGpl_To_Text()
{
    const FieldTexts texts = m_patcher.readSizeTexts();
    if (!m_patcher.lastRead().ok()) {
        tell(FontPatcher::fileFailure(m_patcher.lastRead(), false), isVisible() ? this : nullptr);
        return;
    }
    for (Field f : {Chat, Fps, Fuel, Gear, Rpm, Speed, OilTemp, OilPress})
        setBoxText(sizeBox(f), texts[f]);
}

void Typhra::Valeursdefaut_Click()
{
    const FieldTexts texts = FontPatcher::defaultTexts();
    for (Field f : {OilTemp, OilPress, Gear, Fps, Speed, Fuel, Rpm, Chat})
        setBoxText(sizeBox(f), texts[f]);
}

void Typhra::Appliquer_Click()
{
    FieldTexts texts;
    for (int f = 0; f < kFieldCount; ++f)
        texts[f] = sizeBox(Field(f))->currentText();
    tell(m_patcher.apply(texts), this);
}
