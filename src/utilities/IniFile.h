#pragma once

#include <QList>
#include <QString>

namespace kelmirad {

// An INI file read and written the way the Windows INI functions treat it: section and key
// names in any case, values trimmed and without enclosing quotes, lines starting with ';' are
// comments. Files are read as UTF-8 when they are valid UTF-8, else as Windows-1252, so files
// written by the original and by this program read alike; they are written as UTF-8.
class IniFile {
public:
    // False when the file cannot be read; the content is then empty.
    bool load(const QString &fileName);
    // False when the file cannot be written; an old file stays whole.
    bool save(const QString &fileName) const;

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // Replaces the key's value, or adds the key (and its section) at the end.
    void setValue(const QString &section, const QString &key, const QString &value);

    static QString decode(const QByteArray &bytes);

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    Entry *findEntry(const QString &section, const QString &key);
    const Entry *findEntry(const QString &section, const QString &key) const;

    QList<Section> m_sections;
};

} // namespace kelmirad
