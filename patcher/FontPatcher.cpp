// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontPatcher.h"

#include "FieldValue.h"

#include <QDir>

FontPatcher::FontPatcher(QString folder)
    : m_folder(std::move(folder))
{
}

QString FontPatcher::gplPath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kGplFileName));
}

void FontPatcher::setPositions(GplRelease release)
{
    positions = positionsOf(release);
}

int FontPatcher::Get_FromGpl_To_Text_Check()
{
    FieldValues read;
    m_lastRead = readFields(gplPath(), positions, &read);
    if (m_lastRead.ok())
        values = read;
    CheckOK = 0;
    if (m_lastRead.ok()) {
        CheckOK = 1;
        for (const QByteArray& value : values) {
            if (!hasFontName(value))
                CheckOK = 0;
        }
    }
    return CheckOK;
}

FieldTexts FontPatcher::readSizeTexts()
{
    FieldTexts texts;
    FieldValues read;
    m_lastRead = readFields(gplPath(), positions, &read);
    if (!m_lastRead.ok())
        return texts;
    values = read;
    for (int f = 0; f < kFieldCount; ++f)
        texts[f] = sizeTextOf(values[f]);
    return texts;
}

std::vector<Notice> FontPatcher::start()
{
    GplVersion = 0;
    if (!findGplExe(m_folder)) {
        GplFound = 0;
        return {notices::notInstalled()};
    }
    GplFound = 1;

    setPositions(GplRelease::V1202);
    if (Get_FromGpl_To_Text_Check() == 1) {
        GplVersion = 2;
    } else if (m_lastRead.ok()) {
        setPositions(GplRelease::V1201);
        GplVersion = Get_FromGpl_To_Text_Check() == 1 ? 1 : 0;
    }

    if (GplVersion == 1) {
        setPositions(GplRelease::V1201);
        return {notices::detected1201()};
    }
    if (GplVersion == 2) {
        setPositions(GplRelease::V1202);
        return {notices::detected1202()};
    }
    // A file we could not even read is reported as such, not as a foreign release.
    if (!m_lastRead.ok())
        return {fileFailure(m_lastRead, false)};
    return {notices::unsupported()};
}

Notice FontPatcher::apply(const FieldTexts& texts)
{
    if (GplFound == 0)
        return notices::notInstalled();
    if (GplVersion == 0)
        return notices::unsupported();
    for (const QString& text : texts) {
        if (text.isEmpty())
            return notices::noSizeChosen();
    }

    FieldValues built;
    for (int f = 0; f < kFieldCount; ++f) {
        const BuildError error = buildFieldValue(texts[f], &built[f]);
        if (error == BuildError::TooLong) {
            return {NoticeIcon::Exclamation,
                    QStringLiteral("La taille « %1 » choisie pour « %2 » est trop longue : "
                                   "deux caractères au plus.\nAucune modification n'a été faite.")
                        .arg(texts[f], fieldLabel(Field(f))),
                    QStringLiteral("Erreur")};
        }
        if (error == BuildError::NotEightBit) {
            return {NoticeIcon::Exclamation,
                    QStringLiteral("La taille « %1 » choisie pour « %2 » contient un caractère "
                                   "qui ne peut pas être écrit dans gpl.exe.\n"
                                   "Aucune modification n'a été faite.")
                        .arg(texts[f], fieldLabel(Field(f))),
                    QStringLiteral("Erreur")};
        }
    }

    setPositions(GplVersion == 1 ? GplRelease::V1201 : GplRelease::V1202);
    const FileResult written = writeFields(gplPath(), positions, built, *m_writer);
    if (!written.ok())
        return fileFailure(written, true);
    values = built;
    return notices::applied();
}

FieldTexts FontPatcher::defaultTexts()
{
    FieldTexts texts;
    texts.fill(QStringLiteral("9"));
    texts[Chat] = QStringLiteral("10");
    return texts;
}

Notice FontPatcher::fileFailure(const FileResult& result, bool writing)
{
    QString text;
    switch (result.error) {
    case FileError::None:
        return {};
    case FileError::NotFound:
        text = QStringLiteral("Le fichier gpl.exe est introuvable dans le dossier : "
                              "il a été déplacé ou supprimé depuis le démarrage de Typhra.");
        break;
    case FileError::ReadOnly:
        text = QStringLiteral("Le fichier gpl.exe est en lecture seule. "
                              "Retirez cette protection puis appliquez à nouveau les valeurs.");
        break;
    case FileError::OpenFailed:
        text = QStringLiteral("Impossible d'ouvrir le fichier gpl.exe. "
                              "Le jeu est peut-être en cours d'exécution, ou vos droits ne suffisent pas.");
        break;
    case FileError::ReadFailed:
        text = QStringLiteral("Impossible de lire le fichier gpl.exe.");
        break;
    case FileError::TooShort:
        text = QStringLiteral("Le fichier gpl.exe est trop court pour contenir les tailles de police.");
        break;
    case FileError::Changed:
        text = QStringLiteral("Le fichier gpl.exe a changé depuis le démarrage de Typhra : "
                              "les tailles de police ne sont plus à leur place. Relancez Typhra.");
        break;
    case FileError::WriteFailed:
        text = QStringLiteral("L'écriture dans le fichier gpl.exe a échoué. "
                              "Le jeu est peut-être en cours d'exécution, ou le disque a une erreur.");
        break;
    case FileError::DiskFull:
        text = QStringLiteral("Le disque est plein : l'écriture dans le fichier gpl.exe a échoué.");
        break;
    }
    const bool written = result.error == FileError::WriteFailed || result.error == FileError::DiskFull;
    if (written && result.restored)
        text += QStringLiteral("\nLes octets d'origine ont été remis en place : aucune modification n'a été faite.");
    else if (written)
        text += QStringLiteral("\nLes octets d'origine n'ont pas pu être remis en place : le fichier gpl.exe "
                               "est peut-être endommagé. Remettez une copie de sauvegarde de gpl.exe en place "
                               "avant de lancer le jeu.");
    else if (writing)
        text += QStringLiteral("\nAucune modification n'a été faite.");
    if (!result.systemText.isEmpty())
        text += QStringLiteral("\n(%1)").arg(result.systemText);
    return {NoticeIcon::Exclamation, text, QStringLiteral("Erreur")};
}
