#pragma once
// The add-on routines' own refusals, for input the string table has no text for.
#include <QString>

namespace AddOnMessages {
inline QString NoItem()
{
    return QStringLiteral("There is nothing to add: the folder shown holds no add-on item.");
}
inline QString UnsafeName(const QString& name)
{
    return QStringLiteral("These files cannot be added: the name \"%1\" would place files outside their "
                          "folder. Nothing has been changed.")
        .arg(name);
}
inline QString UnrecordableName(const QString& name)
{
    return QStringLiteral("These files cannot be added: \"%1\" cannot be kept in the install record, so the "
                          "accessory could not be removed again. Nothing has been changed.")
        .arg(name);
}
inline QString UnsafeRecordEntry(const QString& name)
{
    return QStringLiteral("This add-on cannot be removed: its install record names \"%1\", which lies "
                          "outside the team folder. Nothing has been changed.")
        .arg(name);
}
}
