// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder list. Its path is a Windows-form folder in the spelling found on
// disk, without a trailing backslash except at a drive root ("C:\"). The list
// shows the folders leading to the path (open) and the path's sub-folders.
//
// Index numbering follows the classic control: -1 is the current folder, the
// folders above it count down from -2, and sub-folders are 0 .. ListCount()-1.
// Change fires whenever the path changes, by the user (double-click or Enter on
// an entry) or by code; Click fires when the user clicks an entry.
//
// A hidden list reads its folder when the path is set but builds its entries
// only when it is shown or asked about them: a window's load usually moves a
// list several times before anyone sees it.
//
// The entries are a view of the folder's names, not one item object each, and
// every row has the same height: a package folder can hold thousands of item
// folders, and the list must not cost more than reading them.
#include <QHash>
#include <QListView>
#include <optional>

class FolderListModel;

class DirListBox : public QListView
{
    Q_OBJECT

public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // Accepts "C:\a\b", "c:\a\b\", any letter case, and "c:" alone for the folder
    // this list last showed on that drive (its root at first). A missing folder
    // throws 76 and an unready drive 71; the list then stays as it was.
    void setPath(const QString& path);

    int ListCount() const;           // number of sub-folders
    int ListIndex() const;           // the selected entry, in the numbering above
    void setListIndex(int index);
    QString List(int index) const;   // full path of an entry; empty text when out of range
    int rowCount() const;            // every entry: the folders leading to the path, then its sub-folders

    // Reads the current folder again.
    void Refresh();

    // The folder in Windows form as spelled on disk, no trailing backslash but
    // at a root. Throws 76 (or 52, 71) when it is not an existing folder.
    static QString ResolveFolder(const QString& path);
    // The program's current folder in Windows form, else the first ready drive's
    // root, else empty text.
    static QString StartFolder();

    // Lists a folder's sub-folders on a helper thread, for the next setPath
    // that resolves to that folder (as ResolveFolder gives it) to take; the
    // window's load drops a listing nobody took (platform/ReadAhead.h).
    static void StartReadAhead(const QString& resolvedFolder);
    static void DropReadAhead();

signals:
    void Change();
    void Click();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void listPending() const;
    void fill(const QString& path, const QStringList& subFolders);
    int rowOf(int index) const;
    int indexOf(int row) const;
    void open(int row);
    void setCurrentRow(int row);

    FolderListModel* m_model;
    QString m_path;
    int m_chainLength = 0;             // rows of the folders leading to the path, itself included
    QHash<QChar, QString> m_lastOnDrive;
    bool m_filling = false;
    bool m_startPending = false;       // the start folder is set but not read yet
    std::optional<QStringList> m_pendingSubFolders; // the path's sub-folders, read but not listed yet
    bool m_clickReported = false;
};
