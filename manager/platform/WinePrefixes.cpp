// SPDX-License-Identifier: GPL-3.0-or-later
#include "WinePrefixes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>

namespace {

// A launcher's file larger than this is not one we understand: it is passed over.
constexpr qint64 kMaxConfigBytes = 256 * 1024;
// No launcher folder is looked at beyond this many entries.
constexpr int kMaxEntries = 1000;
// Nested braces of a libraryfolders.vdf deeper than this end its reading.
constexpr int kMaxVdfDepth = 16;

std::optional<QByteArray> readSmallFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt; // a pipe or a device would never end, or never begin
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(kMaxConfigBytes + 1);
    if (bytes.size() > kMaxConfigBytes)
        return std::nullopt;
    return bytes;
}

// Sub-folders of a folder by name, at most kMaxEntries; none when it cannot be read.
QStringList subFolders(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    if (names.size() > kMaxEntries)
        names = names.mid(0, kMaxEntries);
    return names;
}

bool isDir(const QString& path)
{
    return QFileInfo(path).isDir();
}

QString expandHome(const QString& path, const QString& home)
{
    if (path == QLatin1String("~"))
        return home;
    if (path.startsWith(QLatin1String("~/")))
        return home + path.mid(1);
    return path;
}

// A YAML scalar as written after "key:": quotes taken off, a comment cut.
QString yamlScalar(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.indexOf(QLatin1Char('\''), 1) > 0) {
        QString out;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('\'')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\'')) {
                    out += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                return out;
            }
            out += text[i];
        }
        return QString(); // unterminated
    }
    if (text.startsWith(QLatin1Char('"'))) {
        QString out;
        for (qsizetype i = 1; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('"'))
                return out;
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                const QChar next = text[++i];
                if (next != QLatin1Char('\\') && next != QLatin1Char('"') && next != QLatin1Char('/'))
                    return QString(); // an escape no path needs
                out += next;
                continue;
            }
            out += c;
        }
        return QString();
    }
    const qsizetype comment = text.indexOf(QLatin1String(" #"));
    if (comment >= 0)
        text = text.left(comment).trimmed();
    return text;
}

int indentOf(const QString& line)
{
    int n = 0;
    while (n < line.size() && line[n] == QLatin1Char(' '))
        ++n;
    return n;
}

// A Lutris configuration's file is named after the game, then a time stamp.
QString lutrisGameName(const QString& fileName)
{
    QString base = QFileInfo(fileName).completeBaseName();
    const qsizetype dash = base.lastIndexOf(QLatin1Char('-'));
    if (dash > 0) {
        bool number = false;
        base.mid(dash + 1).toLongLong(&number);
        if (number)
            base = base.left(dash);
    }
    return base;
}

class PrefixList
{
public:
    // named: listed even when it holds no prefix, so the player hears of it.
    void add(const QString& path, const QString& origin, const QString& name, bool named)
    {
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            return;
        const QString clean = QDir::cleanPath(path);
        const QString canonical = QFileInfo(clean).canonicalFilePath();
        const QString key = canonical.isEmpty() ? clean : canonical;
        if (m_seen.contains(key))
            return;
        if (!named && !IsWinePrefix(clean))
            return;
        m_seen.insert(key);
        m_prefixes.append({clean, origin, name});
    }
    QList<WinePrefix> take() { return std::move(m_prefixes); }

private:
    QSet<QString> m_seen;
    QList<WinePrefix> m_prefixes;
};

void addLutris(PrefixList& list, const QString& home)
{
    for (const char* games : {"/.config/lutris/games", "/.local/share/lutris/games"}) {
        const QDir dir(home + QLatin1String(games));
        QStringList files = dir.entryList({QStringLiteral("*.yml")}, QDir::Files, QDir::Name);
        if (files.size() > kMaxEntries)
            files = files.mid(0, kMaxEntries);
        for (const QString& file : files) {
            const std::optional<QByteArray> yml = readSmallFile(dir.filePath(file));
            if (!yml)
                continue;
            const QString prefix = LutrisGamePrefix(*yml, home);
            if (!prefix.isEmpty())
                list.add(prefix, QStringLiteral("Lutris"), lutrisGameName(file), true);
        }
    }
}

void addEachSubFolder(PrefixList& list, const QString& folder, const QString& origin)
{
    for (const QString& name : subFolders(folder))
        list.add(folder + QLatin1Char('/') + name, origin, name, false);
}

void addSteamPlay(PrefixList& list, const QString& home)
{
    QStringList libraries;
    for (const char* root : {"/.steam/steam", "/.local/share/Steam"}) {
        const QString steam = home + QLatin1String(root);
        libraries.append(steam);
        if (const std::optional<QByteArray> vdf = readSmallFile(steam + QStringLiteral("/steamapps/libraryfolders.vdf")))
            libraries.append(SteamLibraryFolders(*vdf));
    }
    QSet<QString> seen;
    for (const QString& library : libraries) {
        const QString canonical = QFileInfo(library).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        const QString compat = library + QStringLiteral("/steamapps/compatdata");
        for (const QString& id : subFolders(compat))
            list.add(compat + QLatin1Char('/') + id + QStringLiteral("/pfx"), QStringLiteral("Steam Play"), id, false);
    }
}

void addHeroic(PrefixList& list, const QString& home)
{
    // One folder per game, a prefix itself or (under Proton) holding one in pfx;
    // "default" may hold further games' prefixes.
    const QString prefixes = home + QStringLiteral("/Games/Heroic/Prefixes");
    const auto addGame = [&list](const QString& folder, const QString& name) {
        list.add(folder, QStringLiteral("Heroic"), name, false);
        list.add(folder + QStringLiteral("/pfx"), QStringLiteral("Heroic"), name, false);
    };
    for (const QString& name : subFolders(prefixes)) {
        addGame(prefixes + QLatin1Char('/') + name, name);
        if (name == QLatin1String("default"))
            for (const QString& inner : subFolders(prefixes + QStringLiteral("/default")))
                addGame(prefixes + QStringLiteral("/default/") + inner, inner);
    }
}

void addGamesFolder(PrefixList& list, const QString& home)
{
    const QString games = home + QStringLiteral("/Games");
    for (const QString& name : subFolders(games)) {
        const QString folder = games + QLatin1Char('/') + name;
        if (isDir(folder + QStringLiteral("/drive_c")) && isDir(folder + QStringLiteral("/dosdevices")))
            list.add(folder, QStringLiteral("Games"), name, false);
    }
}

// libraryfolders.vdf's tokens: quoted or bare texts and braces.
struct VdfToken
{
    enum Kind { Text, Open, Close } kind;
    QString text;
};

QList<VdfToken> vdfTokens(const QString& text)
{
    QList<VdfToken> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('/') && i + 1 < text.size() && text[i + 1] == QLatin1Char('/')) {
            while (i < text.size() && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            tokens.append({c == QLatin1Char('{') ? VdfToken::Open : VdfToken::Close, QString()});
            ++i;
        } else if (c == QLatin1Char('"')) {
            QString value;
            ++i;
            while (i < text.size() && text[i] != QLatin1Char('"')) {
                if (text[i] == QLatin1Char('\\') && i + 1 < text.size()) {
                    const QChar next = text[++i];
                    value += next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                           : next == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                                                      : next;
                } else {
                    value += text[i];
                }
                ++i;
            }
            ++i; // the closing quote
            tokens.append({VdfToken::Text, value});
        } else {
            QString value;
            while (i < text.size() && !text[i].isSpace() && text[i] != QLatin1Char('"') && text[i] != QLatin1Char('{')
                   && text[i] != QLatin1Char('}'))
                value += text[i++];
            tokens.append({VdfToken::Text, value});
        }
    }
    return tokens;
}

bool isNumber(const QString& text)
{
    bool ok = false;
    text.toULongLong(&ok);
    return ok;
}

} // namespace

QString WinePrefix::label() const
{
    return name.isEmpty() ? origin : name + QStringLiteral(" (") + origin + QLatin1Char(')');
}

bool IsWinePrefix(const QString& hostFolder)
{
    return isDir(hostFolder + QStringLiteral("/drive_c")) || isDir(hostFolder + QStringLiteral("/dosdevices"));
}

QString LutrisGamePrefix(const QByteArray& yml, const QString& home)
{
    const QStringList lines = QString::fromUtf8(yml).split(QLatin1Char('\n'));
    bool inGame = false;
    int keyIndent = -1;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const int indent = indentOf(line);
        if (indent == 0) {
            if (inGame)
                break; // the game: mapping has ended
            inGame = trimmed == QLatin1String("game:") || trimmed.startsWith(QLatin1String("game: #"));
            continue;
        }
        if (!inGame)
            continue;
        if (keyIndent < 0)
            keyIndent = indent;
        if (indent != keyIndent || !trimmed.startsWith(QLatin1String("prefix:")))
            continue;
        const QString path = expandHome(yamlScalar(trimmed.mid(7)), home);
        return QDir::isAbsolutePath(path) && path.startsWith(QLatin1Char('/')) ? QDir::cleanPath(path) : QString();
    }
    return QString();
}

QStringList SteamLibraryFolders(const QByteArray& vdf)
{
    const QList<VdfToken> tokens = vdfTokens(QString::fromUtf8(vdf));
    QStringList folders;
    QStringList keys; // the open blocks' names, outermost first
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const VdfToken& t = tokens[i];
        if (t.kind == VdfToken::Close) {
            if (keys.isEmpty())
                break;
            keys.removeLast();
            continue;
        }
        if (t.kind == VdfToken::Open || i + 1 >= tokens.size())
            break; // a block without a name: not the file we know
        const VdfToken& next = tokens[i + 1];
        if (next.kind == VdfToken::Open) {
            if (keys.size() >= kMaxVdfDepth)
                break;
            keys.append(t.text);
            ++i;
            continue;
        }
        if (next.kind == VdfToken::Close)
            break;
        ++i;
        const bool inLibraries = !keys.isEmpty() && keys.first().compare(QLatin1String("libraryfolders"), Qt::CaseInsensitive) == 0;
        if (!inLibraries)
            continue;
        const bool entryPath = keys.size() == 2 && isNumber(keys[1]) && t.text.compare(QLatin1String("path"), Qt::CaseInsensitive) == 0;
        const bool olderForm = keys.size() == 1 && isNumber(t.text);
        if ((entryPath || olderForm) && next.text.startsWith(QLatin1Char('/')))
            folders.append(QDir::cleanPath(next.text));
    }
    return folders;
}

QList<WinePrefix> FindWinePrefixes(const QString& home, const QString& winePrefixVariable)
{
    PrefixList list;
    if (!winePrefixVariable.isEmpty())
        list.add(QFileInfo(winePrefixVariable).absoluteFilePath(), QStringLiteral("WINEPREFIX"), QString(), true);
    if (home.isEmpty())
        return list.take();
    list.add(home + QStringLiteral("/.wine"), QStringLiteral("Wine"), QString(), true);
    addLutris(list, home);
    addEachSubFolder(list, home + QStringLiteral("/.local/share/bottles/bottles"), QStringLiteral("Bottles"));
    addEachSubFolder(list, home + QStringLiteral("/.var/app/com.usebottles.bottles/data/bottles/bottles"),
                     QStringLiteral("Bottles"));
    addEachSubFolder(list, home + QStringLiteral("/.PlayOnLinux/wineprefix"), QStringLiteral("PlayOnLinux"));
    addSteamPlay(list, home);
    addHeroic(list, home);
    addGamesFolder(list, home);
    return list.take();
}

QString PrefixOfHostPath(const QString& hostPath)
{
    QString at = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    while (!at.isEmpty() && at != QLatin1String("/")) {
        const QFileInfo info(at);
        if (info.fileName() == QLatin1String("drive_c"))
            return info.absolutePath();
        at = info.absolutePath();
    }
    return QString();
}
