// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveListBox.h"

#include "Accessibility.h"

#include "DirListBox.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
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
    if (!m_place.isEmpty())
        return m_place;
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

void DriveListBox::setPlaces(const QList<Place>& places)
{
    m_places = places;
    Refresh();
}

void DriveListBox::Refresh()
{
    const QVariant keep = m_place.isEmpty() ? QVariant(m_letter) : QVariant(m_place);
    m_filling = true;
    clear();
    for (const DriveTable::Drive& d : DriveTable::current().drives())
        addItem(QStringLiteral("%1: [%2]").arg(d.letter.toLower()).arg(driveLabel(d)), d.letter);
    const FileSystem fs;
    for (const Place& place : m_places) {
        const QString folder = fs.windowsPath(place.hostFolder);
        if (folder.size() >= 2 && folder.at(1) == QLatin1Char(':')) // a folder the drives do not reach is left out
            addItem(QStringLiteral("c: [%1]").arg(place.label), folder);
    }
    const int at = keep.isNull() || (keep.typeId() == QMetaType::QChar && keep.toChar().isNull()) ? -1 : findData(keep);
    setCurrentIndex(at);
    m_filling = false;
    // The chosen drive is gone: fall back to the first, which is a change.
    if (at < 0 && (!m_letter.isNull() || !m_place.isEmpty()))
        setCurrentIndex(count() > 0 ? 0 : -1);
    if (currentIndex() < 0)
        onIndexChanged(-1);
}

void DriveListBox::onIndexChanged(int index)
{
    if (m_filling)
        return;
    const QVariant data = index >= 0 ? itemData(index) : QVariant();
    const bool place = data.typeId() == QMetaType::QString;
    const QChar letter = index >= 0 && !place ? data.toChar() : QChar();
    const QString folder = place ? data.toString() : QString();
    if (letter == m_letter && folder == m_place)
        return;
    m_letter = letter;
    m_place = folder;
    emit Change();
}
