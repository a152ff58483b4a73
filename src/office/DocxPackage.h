#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <map>
#include <memory>

namespace kelmirad {

class DocxZipReader;

// The ZIP container of an Office document. Part names carry no leading slash ("word/document.xml")
// and are compared without regard to case, as the package rules say. Parts are read on demand from
// the file's bytes held in memory (shared by every package opened from the same bytes); changed parts
// are kept aside and only written on save, where unchanged parts are copied as they are, without
// being unpacked and packed again.
class DocxPackage {
public:
    DocxPackage();
    ~DocxPackage();
    DocxPackage(DocxPackage &&other) noexcept;
    DocxPackage &operator=(DocxPackage &&other) noexcept;

    // Throws DocxError when the file cannot be read or is no ZIP archive.
    static DocxPackage open(const QString &path);
    static DocxPackage fromBytes(const QByteArray &bytes, const QString &displayName);

    QString displayName() const { return m_displayName; }
    bool contains(const QString &part) const;
    QByteArray read(const QString &part) const;
    void write(const QString &part, const QByteArray &data);
    // Drops what was written to part, so that the file's own part is saved again.
    void restore(const QString &part);
    // True when part is the file's own, neither written nor removed.
    bool isOriginal(const QString &part) const;
    void remove(const QString &part);

    // The whole package as ZIP bytes.
    QByteArray toBytes() const;
    // Writes the package under a temporary name beside the target and renames it, so that the
    // target is either the complete new file or untouched. Throws DocxError.
    void saveTo(const QString &path) const;

private:
    QString originalName(const QString &part) const;
    // The entry of the original archive, or -1.
    int originalEntry(const QString &key) const;

    QString m_displayName;
    std::shared_ptr<const DocxZipReader> m_original;
    std::map<QString, QByteArray> m_changed;  // lower-case name -> new content
    QHash<QString, QString> m_changedNames;   // lower-case name -> name as written
    QHash<QString, bool> m_removed;           // lower-case names of removed original entries
};

} // namespace kelmirad
