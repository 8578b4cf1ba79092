// SPDX-License-Identifier: GPL-3.0-or-later
// The launchers' files (a Lutris game's configuration, Steam's
// libraryfolders.vdf) are outside input: whatever they hold, reading them
// ends, and gives only absolute, clean folder paths.
#include "FuzzSupport.h"
#include "platform/WinePrefixes.h"

#include <QDir>
#include <cstdlib>

namespace {
void checkFolder(const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')) || QDir::cleanPath(path) != path)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1) {
        const QString prefix = LutrisGamePrefix(bytes, QStringLiteral("/home/player"));
        if (!prefix.isEmpty())
            checkFolder(prefix);
    } else {
        for (const QString& folder : SteamLibraryFolders(bytes))
            checkFolder(folder);
    }
    return 0;
}
