/*
 * Holds an INI file in memory as sections with their entries, in file order and with repeated
 * sections kept apart. load fills the list from the decoded file, save writes the list out, and
 * reading and changing a value both go through findEntry, where the first match wins. Comments and
 * lines outside a section are not stored, so a load followed by a save drops them.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace kelmirad {

namespace {

QString unquoted(const QString &value)
{
    // Takes off one matching pair only. The size check keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString IniFile::decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // The error state is known only after decoding. Plain ASCII passes as UTF-8, so the fallback
    // concerns only bytes above 127 that form no valid UTF-8.
    if (!utf8.hasError())
        return text;
    // Whether Qt knows this encoding depends on how it was built; Latin-1 differs from it only in
    // the codes 0x80 to 0x9F.
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? QString(windows.decode(bytes)) : QString::fromLatin1(bytes);
}

bool IniFile::load(const QString &fileName)
{
    m_sections.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Points into m_sections, whose append may move the elements, so it is set anew after each
    // append.
    Section *current = nullptr;
    const QStringList lines = decode(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        QString line = rawLine.trimmed();
        // A byte order mark left in place would hide the "[" of the first section from the test
        // below.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            // After a header without "]" there is no current section, and entries are ignored
            // until the next valid header.
            current = nullptr;
            if (end > 0) {
                m_sections.append(Section{line.mid(1, end - 1).trimmed(), {}});
                current = &m_sections.last();
            }
            continue;
        }
        // The first "=" divides the line, so a=b=c gives the key a and the value b=c; a line that
        // starts with "=" has no key and is skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current && equals > 0)
            current->entries.append(Entry{line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed())});
    }
    return true;
}

bool IniFile::save(const QString &fileName) const
{
    QString text;
    for (const Section &section : m_sections) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const Entry &entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
    }
    // QSaveFile writes to a temporary file that replaces the target only in commit(), which also
    // reports earlier write errors. Without the Text flag the line ends stay a bare LF on every
    // platform.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key)
{
    // Like the Windows reader: a section may stand in the file more than once.
    for (Section &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            for (Entry &entry : s.entries)
                if (entry.key.compare(key, Qt::CaseInsensitive) == 0)
                    return &entry;
    return nullptr;
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    // The cast is sound because the other overload changes nothing, and its result is handed on as
    // const.
    return const_cast<IniFile *>(this)->findEntry(section, key);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Entry *entry = findEntry(section, key);
    return entry ? entry->value : defaultValue;
}

// An existing entry keeps its place and the spelling of its key. A new key goes into the first
// section of that name, even when the name occurs again later.
void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (Entry *entry = findEntry(section, key)) {
        entry->value = value;
        return;
    }
    for (Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            s.entries.append(Entry{key, value});
            return;
        }
    }
    m_sections.append(Section{section, {Entry{key, value}}});
}

} // namespace kelmirad
