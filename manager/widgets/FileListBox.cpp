// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileListBox.h"

#include "DirListBox.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QMouseEvent>
#include <algorithm>

namespace {
bool matchOne(QStringView name, QStringView pattern)
{
    // Greedy wildcard match with one backtrack point for the last "*".
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The chosen entry is the selected one: focus alone makes an entry current
    // without choosing it.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_filling || ListIndex() < 0)
            return;
        m_clickReported = true;
        emit Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
    const QString start = DirListBox::StartFolder();
    if (!start.isEmpty()) {
        try {
            setPath(start);
        } catch (const VbError&) {
        }
    }
}

bool FileListBox::MatchesPattern(const QString& name, const QString& pattern)
{
    const QStringList parts = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        if (part == QLatin1String("*.*") || part == QLatin1String("*"))
            return true;
        if (matchOne(name, part))
            return true;
    }
    return false;
}

QStringList FileListBox::read(const QString& folder) const
{
    QStringList names;
    for (const QString& name : FileSystem().GetFiles(folder))
        if (MatchesPattern(name, m_pattern))
            names.append(name);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void FileListBox::setPath(const QString& path)
{
    const QString resolved = DirListBox::ResolveFolder(path);
    fill(read(resolved));
    if (resolved != m_path) {
        m_path = resolved;
        emit PathChange();
    }
}

void FileListBox::setPattern(const QString& pattern)
{
    const bool changed = pattern != m_pattern;
    m_pattern = pattern;
    if (!m_path.isEmpty())
        fill(read(m_path));
    if (changed)
        emit PatternChange();
}

void FileListBox::Refresh()
{
    if (!m_path.isEmpty())
        fill(read(m_path));
}

void FileListBox::fill(const QStringList& names)
{
    m_filling = true;
    clear();
    addItems(names);
    m_filling = false;
}

int FileListBox::ListIndex() const
{
    const QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : row(chosen.first());
}

QString FileListBox::FileName() const
{
    return List(ListIndex());
}

void FileListBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        throw VbError(VbErr::InvalidCall);
    if (index < 0)
        clearSelection();
    else
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

QString FileListBox::List(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text() : QString();
}

void FileListBox::mousePressEvent(QMouseEvent* event)
{
    m_clickReported = false;
    QListWidget::mousePressEvent(event);
    if (!m_clickReported && event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit Click();
}
