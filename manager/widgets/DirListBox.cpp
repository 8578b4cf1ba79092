#include "DirListBox.h"

#include "platform/DriveTable.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "FolderIcons.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {
constexpr int PathRole = Qt::UserRole;
constexpr int DepthRole = Qt::UserRole + 1;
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

// The folder's sub-folders in the list's order, letter case ignored.
QStringList sortedSubFolders(const QString& folder)
{
    QStringList names = FileSystem().GetSubFolders(folder);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString joinFolder(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('\\')) ? folder + name : folder + QLatin1Char('\\') + name;
}
}

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_filling || row < 0)
            return;
        m_clickReported = true;
        emit Click();
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { open(row(item)); });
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
    QListWidget::showEvent(event);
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
    QStringList subFolders = sortedSubFolders(resolved);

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
    const QStringList chain = chainOf(path);
    m_pendingSubFolders.reset();
    m_filling = true;
    clear();
    const QIcon& open = FolderIcon(FolderState::Open);
    const QIcon& closed = FolderIcon(FolderState::Closed);
    for (int i = 0; i < chain.size(); ++i) {
        const QString text = i == 0 ? chain.at(0).toLower() : chain.at(i).section(QLatin1Char('\\'), -1);
        auto* item = new QListWidgetItem(open, text, this);
        item->setData(PathRole, chain.at(i));
        item->setData(DepthRole, i);
    }
    for (const QString& name : subFolders) {
        auto* item = new QListWidgetItem(closed, name, this);
        item->setData(PathRole, joinFolder(path, name));
        item->setData(DepthRole, int(chain.size()));
    }
    m_chainLength = int(chain.size());
    setCurrentRow(m_chainLength - 1);
    m_filling = false;
}

int DirListBox::ListCount() const
{
    listPending();
    return count() - m_chainLength;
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
    return currentRow() < 0 ? -1 : indexOf(currentRow());
}

void DirListBox::setListIndex(int index)
{
    listPending();
    const int row = rowOf(index);
    if (row < 0 || row >= count())
        throw VbError(VbErr::InvalidCall);
    setCurrentRow(row);
}

QString DirListBox::List(int index) const
{
    listPending();
    const QListWidgetItem* entry = item(rowOf(index));
    return entry ? entry->data(PathRole).toString() : QString();
}

void DirListBox::Refresh()
{
    if (!m_path.isEmpty())
        setPath(m_path);
}

void DirListBox::open(int row)
{
    const QListWidgetItem* entry = item(row);
    if (!entry)
        return;
    try {
        setPath(entry->data(PathRole).toString());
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
    QListWidget::mousePressEvent(event);
    // A click on the entry that is already selected is still a click.
    if (!m_clickReported && event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
        emit Click();
}

void DirListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}
