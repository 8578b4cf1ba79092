// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reading side of both previews: pictures, descriptions and the list of
// a team folder's car models.
#include <QPixmap>
#include <QString>

struct PreviewPicture
{
    QPixmap picture;
    bool missing = true; // show "(Picture Not Produced for this Version)"
};

// The bitmap when it exists, else the JPEG; a missing or unreadable picture
// gives missing. Never fails.
PreviewPicture LoadPreviewPicture(const QString& bitmapPath, const QString& jpegPath);

// Every line of the file run together without separators; empty text for a
// missing file. Throws VbError when an existing file cannot be read.
QString ReadDescriptionText(const QString& path);

// Whether a lower-cased file name (".3do" included) is a car model to list.
bool IsModelName(const QString& lowerName, const QString& prefix, bool exclGeneric);

// The model names of a team folder, lower-cased, each followed by CR LF, in
// the file system's order. Throws VbError when the folder cannot be listed.
QString ListTeamModels(const QString& teamFolderPath, const QString& prefix, bool exclGeneric);
