// SPDX-License-Identifier: GPL-3.0-or-later
#include "Notice.h"

namespace notices {

namespace {
const QString kMessage = QStringLiteral("Message");
const QString kError = QStringLiteral("Erreur");
}

Notice detected1201()
{
    return {NoticeIcon::None, QStringLiteral("Version GPL 1.2.0.1 détectée"), kMessage};
}

Notice detected1202()
{
    return {NoticeIcon::None, QStringLiteral("Version GPL 1.2.0.2 détectée "), kMessage};
}

Notice unsupported()
{
    return {NoticeIcon::Exclamation, QStringLiteral("Vous n'avez pas de version GPL supportée, désolé"), kError};
}

Notice notInstalled()
{
    return {NoticeIcon::Exclamation,
            QStringLiteral("Vous devez installer le programme dans la directory GPL"), kError};
}

Notice noSizeChosen()
{
    return {NoticeIcon::Exclamation, QStringLiteral("Vous n'avez pas sélectionner les sizes de font"), kError};
}

Notice applied()
{
    return {NoticeIcon::None, QStringLiteral("Les modifications ont étés prises en compte "), kMessage};
}

} // namespace notices
