// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogParts.h"

#include "widgets/Modal.h"
#include "widgets/WholeFrames.h"
#include "platform/Twips.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

QFont DialogFont(double pointSize)
{
    // The text boxes were measured for MS Sans Serif. Where it is missing, a sans-serif
    // of Arial's widths keeps the texts inside their boxes (the wider default sans-serif
    // of many systems pushes the team chooser's question onto a third line); failing
    // that, the system's sans-serif.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo"}) {
            if (families.contains(QLatin1String(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        }
        QFont sans;
        sans.setStyleHint(QFont::SansSerif);
        return sans.defaultFamily();
    }();
    QFont font(family);
    font.setPointSizeF(pointSize);
    return font;
}

ShapeOutline::ShapeOutline(QWidget* parent, const QColor& colour) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawWholeOutline(painter, rect(), m_colour);
}

QLabel* MakeDialogLabel(QWidget* parent, double pointSize, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(DialogFont(pointSize));
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// A break opportunity (a zero-width space) after each separator of a path.
QString withBreaksAfterSeparators(const QString& paragraph)
{
    QString out;
    out.reserve(paragraph.size() + paragraph.size() / 8);
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        out += paragraph[i];
        if (isSeparator(paragraph[i]) && i + 1 < paragraph.size() && !isSeparator(paragraph[i + 1])
            && !paragraph[i + 1].isSpace())
            out += QChar(0x200B);
    }
    return out;
}

// Paragraphs end at CR LF, LF or a lone CR.
QStringList paragraphsOf(const QString& text)
{
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normal.split(QLatin1Char('\n'));
}

} // namespace

MessageLabel::MessageLabel(QWidget* parent, double pointSize, const QColor& colour) : QLabel(parent)
{
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setFocusPolicy(Qt::NoFocus); // the keys belong to the buttons
    m_scroll->hide();
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFont(DialogFont(pointSize));
    setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
    connect(m_scroll, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

int MessageLabel::layOut(std::vector<std::unique_ptr<QTextLayout>>& layouts, int width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString& paragraph : paragraphsOf(text())) {
        auto layout = std::make_unique<QTextLayout>(withBreaksAfterSeparators(paragraph), font());
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(std::max(width, 1));
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    return qCeil(y);
}

int MessageLabel::textHeightFor(int width) const
{
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    return layOut(layouts, width);
}

int MessageLabel::textWidth() const
{
    const int full = contentsRect().width();
    return m_scroll->isHidden() ? full : full - m_scroll->width();
}

QStringList MessageLabel::lines() const
{
    const_cast<MessageLabel*>(this)->updateScrollBar();
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    layOut(layouts, textWidth());
    QStringList shown;
    for (const auto& layout : layouts) {
        const QString laid = layout->text();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            shown << laid.mid(line.textStart(), line.textLength()).remove(QChar(0x200B));
        }
    }
    return shown;
}

void MessageLabel::updateScrollBar()
{
    const QRect area = contentsRect();
    m_laidOutText = text();
    m_laidOutSize = size();
    const bool overflow = textHeightFor(area.width()) > area.height();
    m_scroll->setVisible(overflow);
    if (!overflow) {
        m_scroll->setValue(0);
        return;
    }
    const int barWidth = m_scroll->sizeHint().width();
    m_scroll->setGeometry(area.right() + 1 - barWidth, area.top(), barWidth, area.height());
    const int total = textHeightFor(area.width() - barWidth);
    m_scroll->setRange(0, std::max(0, total - area.height()));
    m_scroll->setPageStep(area.height());
    m_scroll->setSingleStep(QFontMetrics(font()).lineSpacing());
}

void MessageLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateScrollBar();
}

bool MessageLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::FontChange)
        updateScrollBar();
    return QLabel::event(event);
}

void MessageLabel::wheelEvent(QWheelEvent* event)
{
    if (m_scroll->isVisible())
        QCoreApplication::sendEvent(m_scroll, event);
    else
        QLabel::wheelEvent(event);
}

void MessageLabel::paintEvent(QPaintEvent*)
{
    // setText is not virtual: a new text is noticed when it is painted.
    if (text() != m_laidOutText || size() != m_laidOutSize)
        updateScrollBar();
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    layOut(layouts, textWidth());
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    painter.setClipRect(area);
    const QPointF origin(area.left(), area.top() - (m_scroll->isVisible() ? m_scroll->value() : 0));
    for (const auto& layout : layouts)
        layout->draw(&painter, origin);
}

VelmoraDialog::VelmoraDialog(Qt::WindowFlags flags) : QDialog(nullptr, flags)
{
    InstallWholeFrameStyle();
}

void VelmoraDialog::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // Keys reach the dialog first, whichever control has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    Form_Load();
    LayOut();
}

void VelmoraDialog::LayOut()
{
    m_laidOutFor = size();
    Form_Resize();
}

void VelmoraDialog::Move(int left, int top, int width, int height)
{
    Load();
    const bool resized = width != Twips::width(this) || height != Twips::height(this);
    Twips::setGeometry(this, left, top, width, height);
    if (resized)
        LayOut();
}

int VelmoraDialog::Left()
{
    Load();
    return Twips::left(this);
}

int VelmoraDialog::Top()
{
    Load();
    return Twips::top(this);
}

int VelmoraDialog::Width()
{
    Load();
    return Twips::width(this);
}

int VelmoraDialog::Height()
{
    Load();
    return Twips::height(this);
}

int VelmoraDialog::ShowModal()
{
    Load();
    FirstDisplay();
    NameWindow();
    return Modal::exec(*this);
}

QString FirstSentence(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return trimmed.left(i).trimmed();
        const bool stop = c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!');
        if (stop && (i + 1 == trimmed.size() || trimmed[i + 1].isSpace()))
            return trimmed.left(i + 1);
    }
    return trimmed;
}

QString VelmoraDialog::AccessibleMessage() const
{
    for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!label->text().isEmpty() && !qobject_cast<const ImageBox*>(label))
            return label->text();
    }
    return {};
}

void VelmoraDialog::NameWindow()
{
    const QString message = AccessibleMessage().trimmed();
    const QString caption = windowTitle().trimmed();
    setAccessibleName(!caption.isEmpty() ? caption : FirstSentence(message));
    setAccessibleDescription(message);
}

void VelmoraDialog::FirstDisplay()
{
    // The window lays itself out when it is first displayed, so that what a caller
    // set after loading it (a message given after a resize) is shown.
    if (m_displayed)
        return;
    m_displayed = true;
    LayOut();
    FitText();
}

void VelmoraDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Qt delivers a hidden window's resize when it is shown; lay out once per size.
    if (m_loaded && size() != m_laidOutFor)
        LayOut();
}

void VelmoraDialog::showEvent(QShowEvent* event)
{
    // Before the desktop sees the window: it opens as its owner's.
    Modal::belongToOwner(*this);
    Load();
    FirstDisplay();
    NameWindow();
    QDialog::showEvent(event);
}

bool VelmoraDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A key in a combo box's open list belongs to that list.
        if (widget && widget->window() == this && handleKey(static_cast<QKeyEvent*>(event), widget))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void VelmoraDialog::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event, focusWidget()))
        QDialog::keyPressEvent(event);
}

QList<ImageBox*> VelmoraDialog::focusButtons() const
{
    QList<ImageBox*> buttons;
    for (ImageBox* box : findChildren<ImageBox*>(Qt::FindDirectChildrenOnly)) {
        if (box->isVisibleTo(this) && box->isEnabled() && (box->focusPolicy() & Qt::TabFocus))
            buttons << box;
    }
    return buttons;
}

void VelmoraDialog::moveButtonFocus(ImageBox* from, int step)
{
    const QList<ImageBox*> buttons = focusButtons();
    const qsizetype at = buttons.indexOf(from);
    if (at < 0 || buttons.size() < 2)
        return;
    buttons[(at + step + buttons.size()) % buttons.size()]->setFocus(Qt::TabFocusReason);
    // An inactive window gets no focus events: the marks are redrawn here.
    for (ImageBox* box : buttons)
        box->update();
}

bool VelmoraDialog::handleKey(QKeyEvent* event, QWidget* receiver)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    // The picture button the key went to, if it went to one.
    auto* button = qobject_cast<ImageBox*>(receiver);
    if (button && !focusButtons().contains(button))
        button = nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (button)
            button->press();
        else
            EnterPressed();
        return true;
    case Qt::Key_Space:
        if (!button)
            return false;
        button->press();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (!button)
            return false;
        moveButtonFocus(button, event->key() == Qt::Key_Left || event->key() == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_Escape:
        EscapePressed();
        return true;
    default:
        return false;
    }
}

bool VelmoraDialog::GrowToFit(MessageLabel* label)
{
    const QRect area = label->contentsRect();
    const int missing = label->textHeightFor(area.width()) - area.height();
    if (missing <= 0)
        return false;
    int grown = height() + missing;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        grown = std::min(grown, screen->availableGeometry().height());
    if (grown <= height())
        return false;
    Twips::resize(this, Twips::width(this), Twips::fromPixels(grown));
    LayOut();
    CentreOnOwner();
    return true;
}

void VelmoraDialog::CentreOnOwner()
{
    QRect frame = frameGeometry();
    if (const QWidget* owner = Modal::owner(this)) {
        frame.moveCenter(owner->frameGeometry().center());
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        frame.moveCenter(screen->availableGeometry().center());
    } else {
        return;
    }
    // Moved in twips, so the size keeps reading back exactly as it was set.
    Twips::move(this, Twips::fromPixels(frame.left()), Twips::fromPixels(frame.top()));
}
