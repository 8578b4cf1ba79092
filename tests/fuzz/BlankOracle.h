// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzz targets' own statement of what the profile routines count as a
// blank and trim from both ends of a name or value, written apart from the
// code under test so that the two can disagree.
#include <QString>

namespace fuzz {

inline bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\v' || u == u'\f' || u == 0x1a;
}

inline QString trimmed(const QString& s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

}
