// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Path routines shared by the whole program. Paths are Windows-form texts
// joined by plain concatenation.
#include <QString>

// strAppFolder <- the program's folder, with one final "\".
void InitAppFolder();
// The host folder InitAppFolder maps; tests point it elsewhere.
void SetProgramHostFolder(const QString& hostFolder);

// Everything up to and including the last "\", or empty text.
QString GetFolderOfPath(const QString& path);
// The first character, or empty text; turns a folder into a drive letter.
QString FirstChar(const QString& text);

// The private folder where an installed program in programHostFolder keeps
// its web view module (<prefix>/lib/velmora beside <prefix>/bin).
QString PrivateModuleFolder(const QString& programHostFolder);
// An installed program: its private module folder holds the module, or its
// desktop entry is where the install put it.
bool IsInstalledProgram(const QString& programHostFolder);

// Velmora's own files (driver.zarv, tempdriver.zarv) live in the program's
// folder, or in the per-user data folder when the program is an installed
// one (whoever runs it, root included) or its folder cannot be written.
QString OwnFilesFolder();
QString OwnFilePath(const QString& name);
