#include "DriveListBox.h"

#include "Accessibility.h"

#include "DirListBox.h"
#include "platform/DriveTable.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kDeviceUnavailable = 68;

// What the list shows after the letter: the name of the folder that stands for the drive.
QString driveLabel(const DriveTable::Drive& drive)
{
    const QString name = QFileInfo(drive.root).fileName();
    return name.isEmpty() ? drive.root : name;
}
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent)
{
    InstallAccessibility();
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::onIndexChanged);
    Refresh();
    if (m_letter.isNull()) {
        // Start on the drive of the program's current folder, as the classic control does.
        const QString start = DirListBox::StartFolder();
        const int at = start.isEmpty() ? -1 : findData(start.at(0).toUpper());
        m_filling = true;
        setCurrentIndex(at >= 0 ? at : (count() > 0 ? 0 : -1));
        m_filling = false;
        m_letter = currentIndex() >= 0 ? currentData().toChar() : QChar();
    }
}

QString DriveListBox::Drive() const
{
    if (m_letter.isNull())
        return QString();
    return QString(m_letter.toLower()) + QLatin1Char(':');
}

void DriveListBox::setDrive(const QString& drive)
{
    const QChar letter = drive.isEmpty() ? QChar() : drive.at(0).toUpper();
    const int at = letter.isLetter() ? findData(letter) : -1;
    if (at < 0)
        throw VbError(kDeviceUnavailable, QStringLiteral("Device unavailable"));
    setCurrentIndex(at);
}

void DriveListBox::Refresh()
{
    const QChar keep = m_letter;
    m_filling = true;
    clear();
    for (const DriveTable::Drive& d : DriveTable::current().drives())
        addItem(QStringLiteral("%1: [%2]").arg(d.letter.toLower()).arg(driveLabel(d)), d.letter);
    const int at = keep.isNull() ? -1 : findData(keep);
    setCurrentIndex(at);
    m_filling = false;
    // The chosen drive is gone: fall back to the first, which is a change.
    if (at < 0 && !keep.isNull())
        setCurrentIndex(count() > 0 ? 0 : -1);
    if (currentIndex() < 0)
        onIndexChanged(-1);
}

void DriveListBox::onIndexChanged(int index)
{
    if (m_filling)
        return;
    const QChar letter = index >= 0 ? itemData(index).toChar() : QChar();
    if (letter == m_letter)
        return;
    m_letter = letter;
    emit Change();
}
