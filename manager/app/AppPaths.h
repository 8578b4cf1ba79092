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

// Velmora's own files (driver.zarv, tempdriver.zarv) live in the program's
// folder, or in the per-user data folder when the program's folder cannot
// be written (an installed program).
QString OwnFilesFolder();
QString OwnFilePath(const QString& name);
