// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
// Both live until the process ends: libFuzzer leaves through exit(), and Qt
// must not be torn down under code that still runs then.
QApplication* app = nullptr;
QTemporaryDir* scratch = nullptr;

void removeScratch()
{
    if (scratch)
        scratch->remove();
}
}

void fuzz::startQt(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
}

QString fuzz::scratchFolder()
{
    if (!scratch) {
        // Under /dev/shm where there is one: the targets write a file per input.
        const QString base = QFile::exists(QStringLiteral("/dev/shm")) && qEnvironmentVariableIsEmpty("TMPDIR")
            ? QStringLiteral("/dev/shm/velmora-fuzz-XXXXXX")
            : QString();
        scratch = base.isEmpty() ? new QTemporaryDir() : new QTemporaryDir(base);
        if (!scratch->isValid())
            fail("a scratch folder can be made");
        std::atexit(removeScratch);
    }
    return scratch->path();
}

void fuzz::writeFile(const QString& hostPath, const QByteArray& bytes)
{
    QFile f(hostPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        fail("the harness can write its file", hostPath);
}

QByteArray fuzz::readFile(const QString& hostPath)
{
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

void fuzz::fail(const char* property, const QString& detail)
{
    std::fprintf(stderr, "\nproperty broken: %s\n%s\n", property, detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}
