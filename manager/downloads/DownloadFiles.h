// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files of a download in the downloads folder. The engine writes into a
// hidden work file; the download takes its real name only once it is
// complete, so a failed or cut-off download never looks like a finished one.
#include <QSet>
#include <QString>

// What a download or an unpacked archive leaves free on a drive of this
// size: 5 % of it, but no more than 256 MB; nothing for a size not known.
qint64 KeptFreeBytes(qint64 driveBytes);

// Moves the complete work file to its name, or to the next free one when the
// name was taken meanwhile (never over an existing file). Returns the name
// used. Throws VbError naming the file when the move fails.
QString FinishDownload(const QString& hostFolder, const QString& workName, const QString& name,
                       const QSet<QString>& reserved = {});

// Removes the work file of a failed or cancelled download, and the engine's
// partial file beside it, if any.
void DiscardDownload(const QString& hostFolder, const QString& workName);

// Removes work files and folders of our own naming that an earlier run left
// behind (not touched for an hour, so another run's work in progress stays).
void SweepLeftoverWork(const QString& hostFolder, const QSet<QString>& inUse);
