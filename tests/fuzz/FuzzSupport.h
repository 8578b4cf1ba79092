// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every fuzz target shares: Qt started once without a screen, dialogs
// answered without a person, a private scratch folder, and a failed property
// that stops the run as a crash (so libFuzzer keeps the input).
#include <QByteArray>
#include <QString>

namespace fuzz {

// A QApplication on the offscreen platform. Call from LLVMFuzzerInitialize.
void startQt(int* argc, char*** argv);

// A folder of this process alone, removed when the process ends.
QString scratchFolder();

void writeFile(const QString& hostPath, const QByteArray& bytes);
QByteArray readFile(const QString& hostPath);

// Prints what broke and aborts.
[[noreturn]] void fail(const char* property, const QString& detail = QString());

inline void check(bool ok, const char* property, const QString& detail = QString())
{
    if (!ok)
        fail(property, detail);
}

}
