// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open and closed folder pictures of the folder list: the classic yellow
// folder, drawn once per run. Asking the style instead searches the desktop's
// icon theme on every fill, a noticeable share of Velmora's start.
#include <QIcon>

enum class FolderState { Closed, Open };

const QIcon& FolderIcon(FolderState state);
