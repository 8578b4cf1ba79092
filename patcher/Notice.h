// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A message for the user, as the logic decides it; the window shows it.
#include <QString>

enum class NoticeIcon { None, Exclamation };

struct Notice {
    NoticeIcon icon = NoticeIcon::None;
    QString text;
    QString title;
    bool operator==(const Notice&) const = default;
};

namespace notices {
// The program's own texts; trailing blanks belong to them.
Notice detected1201();
Notice detected1202();
Notice unsupported();
Notice notInstalled();
Notice noSizeChosen();
Notice applied();
} // namespace notices
