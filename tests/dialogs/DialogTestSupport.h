// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the dialog tests: drives over temporary folders, and the steps
// a person would take in a modal dialog.
#include "platform/DriveTable.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <ostream>

// Drives C: and D: over temporary folders for as long as the object lives.
class TempDrives
{
public:
    TempDrives() : m_previous(DriveTable::current())
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("c"));
        QDir(m_dir.path()).mkpath(QStringLiteral("d"));
        DriveTable table;
        table.addDrive(QLatin1Char('C'), host(QStringLiteral("c")));
        table.addDrive(QLatin1Char('D'), host(QStringLiteral("d")));
        DriveTable::setCurrent(table);
    }
    ~TempDrives() { DriveTable::setCurrent(m_previous); }

    // A host path below the temporary folder, e.g. host("c/Sierra/GPL").
    QString host(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }
    void makeFolder(const QString& relative) const { QDir().mkpath(host(relative)); }
    void makeFile(const QString& relative) const
    {
        QDir().mkpath(QFileInfo(host(relative)).absolutePath());
        QFile file(host(relative));
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }

private:
    DriveTable m_previous;
    QTemporaryDir m_dir;
};

// What the program's modal show does, for a responder: show the window, let the
// test act in it, and give back the window's result.
template <class Act>
int ActIn(QDialog& dialog, Act&& act)
{
    dialog.show();
    act();
    const int result = dialog.result();
    if (dialog.isVisible())
        dialog.hide();
    return result;
}

inline void Click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

// A person's double-click: press and release, then the second press (which Qt
// reports as the double-click) and its release.
inline void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// Readable texts in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
