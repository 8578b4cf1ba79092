// SPDX-License-Identifier: GPL-3.0-or-later
// 8-bit text files: read whole, written whole (see AtomicFile), lines
// written ending in CR LF.
#include "FileSystem.h"

#include "Ansi.h"
#include "AtomicFile.h"
#include "VbError.h"

TextReader::TextReader(const QByteArray& content) : m_content(content) {}

bool TextReader::AtEndOfStream() const
{
    return m_pos >= m_content.size();
}

QString TextReader::ReadLine()
{
    if (AtEndOfStream())
        throw VbError(VbErr::InputPastEnd);
    qsizetype end = m_content.indexOf('\n', m_pos);
    qsizetype next = end < 0 ? m_content.size() : end + 1;
    if (end < 0)
        end = m_content.size();
    qsizetype lineEnd = end;
    if (lineEnd > m_pos && m_content[lineEnd - 1] == '\r')
        --lineEnd;
    const QByteArray line = m_content.mid(m_pos, lineEnd - m_pos);
    m_pos = next;
    return Ansi::decode(line);
}

TextWriter::TextWriter(const QString& hostPath, const QString& shownPath)
    : m_hostPath(hostPath), m_shownPath(shownPath)
{
}

void TextWriter::WriteLine(const QString& line)
{
    if (!m_open)
        throw VbError::onPath(VbErr::BadFileName, m_shownPath);
    m_content += Ansi::encode(line);
    m_content += "\r\n";
}

void TextWriter::Close()
{
    if (!m_open)
        return;
    m_open = false;
    try {
        AtomicFile::replace(m_hostPath, m_content);
    } catch (VbError& e) {
        e.setPath(m_shownPath);
        throw;
    }
}

TextReader FileSystem::OpenTextFile(const QString& path) const
{
    return TextReader(ReadAll(path));
}

TextWriter FileSystem::CreateTextFile(const QString& path) const
{
    const QString host = writeTarget(path);
    return TextWriter(host, windowsPath(host));
}

