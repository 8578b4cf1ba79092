// SPDX-License-Identifier: GPL-3.0-or-later
#include "VbError.h"

QString VbError::describe(int number)
{
    switch (number) {
    case VbErr::InvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case VbErr::TypeMismatch: return QStringLiteral("Type mismatch");
    case VbErr::BadFileName: return QStringLiteral("Bad file name or number");
    case VbErr::FileNotFound: return QStringLiteral("File not found");
    case VbErr::FileExists: return QStringLiteral("File already exists");
    case VbErr::DiskFull: return QStringLiteral("Disk full");
    case VbErr::InputPastEnd: return QStringLiteral("Input past end of file");
    case VbErr::PermissionDenied: return QStringLiteral("Permission denied");
    case VbErr::DiskNotReady: return QStringLiteral("Disk not ready");
    case VbErr::PathFileAccess: return QStringLiteral("Path/File access error");
    case VbErr::PathNotFound: return QStringLiteral("Path not found");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

VbError::VbError(int number, const QString& description)
    : std::runtime_error(QString::number(number).toStdString()),
      m_number(number),
      m_description(description.isEmpty() ? describe(number) : description)
{
}

VbError VbError::onPath(int number, const QString& path)
{
    VbError error(number);
    error.setPath(path);
    return error;
}
