// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file list: the files of one folder whose names match the pattern, sorted
// without regard to letter case. The pattern holds one or more wildcards
// ("*" any run, "?" one character) separated by ";", matched ignoring case;
// "*.*" matches every name.
//
// Click fires when the chosen entry changes (user or code) and when the user
// clicks an entry; DblClick when the user double-clicks one.
#include <QListWidget>

class FileListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit FileListBox(QWidget* parent = nullptr);

    QString Path() const { return m_path; }
    // A missing folder throws 76 (an unready drive 71) and leaves the list as it was.
    void setPath(const QString& path);
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString& pattern);

    // The chosen file's name as stored on disk, or empty text.
    QString FileName() const;
    int ListCount() const { return count(); }
    int ListIndex() const;
    void setListIndex(int index);
    QString List(int index) const;

    void Refresh();

    static bool MatchesPattern(const QString& name, const QString& pattern);

signals:
    void Click();
    void DblClick();
    void PathChange();
    void PatternChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void fill(const QStringList& names);
    QStringList read(const QString& folder) const;

    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    bool m_filling = false;
    bool m_clickReported = false;
};
