// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typhra's state and routines apart from its window: release recognition,
// reading the sizes and writing new ones into gpl.exe.
#include "FieldTable.h"
#include "GplFile.h"
#include "Notice.h"

#include <vector>

class FontPatcher {
public:
    explicit FontPatcher(QString folder);

    QString folder() const { return m_folder; }
    QString gplPath() const;

    // Start steps: look for gpl.exe, try release 1.2.0.2 then 1.2.0.1, and
    // leave the positions of the release found. Returns what to tell the user.
    std::vector<Notice> start();

    void setPositions(GplRelease release);

    // Reads the fields at the current positions; CheckOK = 1 when all eight
    // begin with "optx". A file that cannot be read gives 0 and lastRead().
    int Get_FromGpl_To_Text_Check();

    // Reads the fields at the current positions and gives each field's size
    // text; all empty when the file cannot be read (see lastRead()).
    FieldTexts readSizeTexts();

    // Writes the eight texts, or refuses; returns what to tell the user.
    Notice apply(const FieldTexts& texts);

    static FieldTexts defaultTexts();

    // Report of a failed file step, in French.
    static Notice fileFailure(const FileResult& result, bool writing);

    int GplFound = 0;
    int GplVersion = 0;
    int CheckOK = 0;
    FieldPositions positions{};
    FieldValues values;

    const FileResult& lastRead() const { return m_lastRead; }

    // The writer that apply() puts the bytes through; the program's own by default.
    void setWriter(ByteWriter& writer) { m_writer = &writer; }

private:
    QString m_folder;
    FileResult m_lastRead;
    ByteWriter* m_writer = &systemWriter();
};
