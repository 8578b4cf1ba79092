// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one error type of the platform layer. It carries the classic run-time
// error numbers, because the error reports show the number of the failure.
#include <QString>
#include <stdexcept>

namespace VbErr {
enum : int {
    InvalidCall = 5,
    TypeMismatch = 13,
    BadFileName = 52,
    FileNotFound = 53,
    FileExists = 58,
    DiskFull = 61,
    InputPastEnd = 62,
    PermissionDenied = 70,
    DiskNotReady = 71,
    PathFileAccess = 75,
    PathNotFound = 76,
};
}

class VbError : public std::runtime_error
{
public:
    explicit VbError(int number, const QString& description = QString());

    // The same error, naming the file or folder it failed on (Windows form).
    static VbError onPath(int number, const QString& path);

    int number() const { return m_number; }
    QString description() const { return m_description; }
    // The Windows-form path of the file the error is about; empty when none.
    QString path() const { return m_path; }
    VbError& setPath(const QString& path)
    {
        m_path = path;
        return *this;
    }

    // The standard description of a run-time error number.
    static QString describe(int number);

private:
    int m_number;
    QString m_description;
    QString m_path;
};
