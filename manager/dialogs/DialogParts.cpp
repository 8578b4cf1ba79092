#include "DialogParts.h"

#include "platform/Modal.h"
#include "platform/Twips.h"

#include <QFontDatabase>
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

ImageBox::ImageBox(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageBox::setPicture(const QPixmap& picture)
{
    setPixmap(picture);
}

void ImageBox::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release of the left button over the control.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit Click();
}

void ImageBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
    if (m_pressed)
        emit DblClick();
}

ShapeOutline::ShapeOutline(QWidget* parent, const QColor& colour) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeOutline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(m_colour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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

VelmoraDialog::VelmoraDialog(Qt::WindowFlags flags) : QDialog(nullptr, flags) {}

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
    return Modal::exec(*this);
}

void VelmoraDialog::FirstDisplay()
{
    // The window lays itself out when it is first displayed, so that what a caller
    // set after loading it (a message given after a resize) is shown.
    if (m_displayed)
        return;
    m_displayed = true;
    LayOut();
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
    Load();
    FirstDisplay();
    QDialog::showEvent(event);
}

bool VelmoraDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A key in a combo box's open list belongs to that list.
        if (widget && widget->window() == this && handleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void VelmoraDialog::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool VelmoraDialog::handleKey(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterPressed();
        return true;
    case Qt::Key_Escape:
        EscapePressed();
        return true;
    default:
        return false;
    }
}

void VelmoraDialog::CentreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // Moved in twips, so the size keeps reading back exactly as it was set.
    Twips::move(this, Twips::fromPixels(frame.left()), Twips::fromPixels(frame.top()));
}
