// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide texts, set by the start routine. Folders end in "\".
#include <QString>

inline QString strAppFolder;     // Velmora's own folder
inline QString strGPLFolder;     // the game folder
inline QString strDriverIni;     // full path of the game's driver.ini
inline QString strWorkingRoster; // the working copy of the roster
inline QString strAppTitle;      // string 102
inline QString strSiteURL;       // base address of the add-on site, no final "/"

// The built-in site address: a reserved example domain, since the real one is
// set by the user through "Update URL".
inline const QString kDefaultSiteURL = QStringLiteral("http://www.example.com/zarvo");
