// SPDX-License-Identifier: GPL-3.0-or-later
#include "DirListBox.h"

#include "platform/DriveTable.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ReadAhead.h"
#include "FolderIcons.h"
#include "platform/VbError.h"

#include <QAbstractListModel>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>

namespace {
constexpr int DepthRole = Qt::UserRole;
constexpr int IndentPixels = 12;

// Shifts each entry right by its depth in the tree.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + index.data(DepthRole).toInt() * IndentPixels);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += index.data(DepthRole).toInt() * IndentPixels;
        return size;
    }
    // A name cut short at the list's edge is shown whole beside the pointer.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        if (sizeHint(option, index).width() > option.rect.width())
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view, option.rect);
        else
            QToolTip::hideText();
        return true;
    }
};

bool isDriveOnly(const QString& path)
{
    return path.size() == 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':');
}

QString driveRoot(QChar letter)
{
    return QString(letter.toUpper()) + QStringLiteral(":\\");
}

// The folders from the drive root down to the path, each as a full path.
QStringList chainOf(const QString& path)
{
    QStringList chain{path.left(3)};
    const QStringList parts = path.mid(3).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString at = path.left(2);
    for (const QString& part : parts) {
        at += QLatin1Char('\\') + part;
        chain.append(at);
    }
    return chain;
}

// The folder's sub-folders in the list's order, letter case ignored. Each
// name is folded once, not in every comparison: a package folder can hold
// thousands.
QStringList sortedSubFolders(const QString& folder)
{
    const QStringList names = FileSystem().GetSubFolders(folder);
    QList<std::pair<QString, qsizetype>> keyed;
    keyed.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        keyed.append({names[i].toCaseFolded(), i});
    std::sort(keyed.begin(), keyed.end());
    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto& [folded, i] : keyed)
        sorted.append(names[i]);
    return sorted;
}

ReadAhead<QStringList>& subFoldersAhead()
{
    static ReadAhead<QStringList> ahead;
    return ahead;
}

QString joinFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('\\')) ? folder + name : folder + QLatin1Char('\\') + name;
}
}

// The list's entries, made from the folder chain and the sub-folder names when
// a view asks for them.
class FolderListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(const QString& path, const QStringList& chain, const QStringList& subFolders)
    {
        beginResetModel();
        m_path = path;
        m_chain = chain;
        m_subFolders = subFolders;
        endResetModel();
    }

    int chainLength() const { return int(m_chain.size()); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_chain.size() + m_subFolders.size());
    }

    QString pathAt(int row) const
    {
        if (row < 0 || row >= rowCount())
            return QString();
        return row < chainLength() ? m_chain.at(row) : joinFolder(m_path, m_subFolders.at(row - chainLength()));
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int row = index.row();
        if (!index.isValid() || row >= rowCount())
            return QVariant();
        const bool above = row < chainLength();
        switch (role) {
        case Qt::DisplayRole:
            if (!above)
                return m_subFolders.at(row - chainLength());
            return row == 0 ? m_chain.at(0).toLower() : m_chain.at(row).section(QLatin1Char('\\'), -1);
        case Qt::DecorationRole:
            return FolderIcon(above ? FolderState::Open : FolderState::Closed);
        case DepthRole:
            return above ? row : chainLength();
        default:
            return QVariant();
        }
    }

private:
    QString m_path;
    QStringList m_chain;
    QStringList m_subFolders;
};

DirListBox::DirListBox(QWidget* parent) : QListView(parent), m_model(new FolderListModel(this))
{
    setModel(m_model);
    setItemDelegate(new IndentDelegate(this));
    // Rows of one height, measured once; a long name is cut short at the edge
    // (whole in its tooltip), as the classic list has no sideways scrolling.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_filling || !current.isValid())
            return;
        m_clickReported = true;
        emit Click();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { open(index.row()); });
    // The start folder is listed when the list is first shown or asked about:
    // a window's load usually points its lists elsewhere first.
    const QString start = StartFolder();
    if (!start.isEmpty()) {
        m_path = start;
        m_lastOnDrive.insert(start.at(0), start);
        m_startPending = true;
    }
}

void DirListBox::listPending() const
{
    auto* self = const_cast<DirListBox*>(this); // the listing is part of every read
    if (m_startPending) {
        self->m_startPending = false;
        try {
            self->fill(m_path, sortedSubFolders(m_path));
        } catch (const VbError&) {
            // An unreadable start folder leaves the list empty until a path is set.
            self->m_path.clear();
        }
    } else if (m_pendingSubFolders) {
        const QStringList subFolders = std::move(*self->m_pendingSubFolders);
        self->fill(m_path, subFolders);
    }
}

void DirListBox::showEvent(QShowEvent* event)
{
    listPending();
    QListView::showEvent(event);
}

QString DirListBox::ResolveFolder(const QString& path)
{
    const FileSystem fs;
    QString host;
    try {
        host = fs.hostPath(path);
    } catch (const VbError& e) {
        if (e.number() == VbErr::DiskNotReady)
            throw;
        throw VbError(VbErr::PathNotFound);
    }
    if (!QFileInfo(host).isDir())
        throw VbError(VbErr::PathNotFound);
    const DriveTable::Drive* drive = DriveTable::current().find(path.at(0));
    if (!drive)
        throw VbError(VbErr::PathNotFound);
    // Built from the drive's own root, so a drive inside another drive's folder keeps its letter.
    QString rest;
    if (host != drive->root)
        rest = host.mid(drive->root == QLatin1String("/") ? 1 : drive->root.size() + 1);
    return driveRoot(drive->letter) + rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QString DirListBox::StartFolder()
{
    const FileSystem fs;
    const QString here = fs.windowsPath(QDir::currentPath());
    if (here.size() >= 3 && here.at(1) == QLatin1Char(':')) {
        try {
            return ResolveFolder(here);
        } catch (const VbError&) {
        }
    }
    for (const DriveTable::Drive& d : DriveTable::current().drives())
        if (DriveTable::current().isReady(d.letter))
            return driveRoot(d.letter);
    return QString();
}

void DirListBox::StartReadAhead(const QString& resolvedFolder)
{
    subFoldersAhead().start(resolvedFolder, [resolvedFolder]() -> std::optional<QStringList> {
        return sortedSubFolders(resolvedFolder);
    });
}

void DirListBox::DropReadAhead()
{
    subFoldersAhead().drop();
}

void DirListBox::setPath(const QString& path)
{
    QString target = path;
    if (isDriveOnly(path)) {
        target = m_lastOnDrive.value(path.at(0).toUpper());
        if (target.isEmpty() || !FileSystem().FolderExists(target))
            target = driveRoot(path.at(0));
    }
    if (target.size() < 2 || !target.at(0).isLetter() || target.at(1) != QLatin1Char(':'))
        throw VbError(VbErr::PathNotFound);
    // Everything that can fail comes before the list is touched.
    const QString resolved = ResolveFolder(target);
    std::optional<QStringList> ahead = subFoldersAhead().take(resolved);
    QStringList subFolders = ahead ? std::move(*ahead) : sortedSubFolders(resolved);

    m_startPending = false;
    if (isVisible()) {
        fill(resolved, subFolders);
    } else {
        m_pendingSubFolders = std::move(subFolders);
    }
    m_lastOnDrive.insert(resolved.at(0), resolved);
    if (resolved != m_path) {
        m_path = resolved;
        emit Change();
    }
}

void DirListBox::fill(const QString& path, const QStringList& subFolders)
{
    m_pendingSubFolders.reset();
    m_filling = true;
    m_model->reset(path, chainOf(path), subFolders);
    m_chainLength = m_model->chainLength();
    setCurrentRow(m_chainLength - 1);
    m_filling = false;
}

void DirListBox::setCurrentRow(int row)
{
    selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::ClearAndSelect);
}

int DirListBox::rowCount() const
{
    listPending();
    return m_model->rowCount();
}

int DirListBox::ListCount() const
{
    listPending();
    return m_model->rowCount() - m_chainLength;
}

int DirListBox::rowOf(int index) const
{
    return index + m_chainLength;
}

int DirListBox::indexOf(int row) const
{
    return row - m_chainLength;
}

int DirListBox::ListIndex() const
{
    listPending();
    const QModelIndex current = currentIndex();
    return current.isValid() ? indexOf(current.row()) : -1;
}

void DirListBox::setListIndex(int index)
{
    listPending();
    const int row = rowOf(index);
    if (row < 0 || row >= m_model->rowCount())
        throw VbError(VbErr::InvalidCall);
    setCurrentRow(row);
}

QString DirListBox::List(int index) const
{
    listPending();
    return m_model->pathAt(rowOf(index));
}

void DirListBox::Refresh()
{
    if (!m_path.isEmpty())
        setPath(m_path);
}

void DirListBox::open(int row)
{
    const QString path = m_model->pathAt(row);
    if (path.isEmpty())
        return;
    try {
        setPath(path);
    } catch (const VbError& e) {
        ErrorReport::show(e, ReportStyle::HandlerError);
        try {
            Refresh();
        } catch (const VbError&) {
        }
    }
}

void DirListBox::mousePressEvent(QMouseEvent* event)
{
    m_clickReported = false;
    QListView::mousePressEvent(event);
    // A click on the entry that is already selected is still a click.
    if (!m_clickReported && event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit Click();
}

void DirListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}
