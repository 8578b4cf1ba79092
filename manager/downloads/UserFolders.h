// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user folders of the add-on finder: where downloads go and where the
// web view keeps its profile (cookies, log-ins, cache) between runs.
#include <QString>

// <the user's downloads folder>/Velmora, as a host path; not created here.
QString DownloadsFolder();
// The web view's profile, in the per-user data folder.
QString WebProfileFolder();

// Tests put both somewhere private before the web view is first used.
void SetDownloadsFolder(const QString& hostFolder);
void SetWebProfileFolder(const QString& hostFolder);

// Makes the downloads folder when needed and returns it. Refused (error 75,
// naming the folder) when it lies inside the game folder (a host path):
// nothing is downloaded there.
QString PrepareDownloadsFolder(const QString& gameHostFolder);
