#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelmirad {

// The entries of a ZIP archive held in memory: each entry's name, how it is packed, its packed bytes
// and, once asked for, its content. A run opens thousands of letters from one template's bytes; the
// archive's directory is read and each part unpacked once for all of them (see shared()).
class DocxZipReader {
public:
    static constexpr std::uint16_t kStored = 0;
    static constexpr std::uint16_t kDeflated = 8;

    struct Entry {
        QByteArray name;  // as stored in the archive
        // 0 stored, 8 deflate; an entry packed in another way is unpacked when read and keeps
        // only its content.
        std::uint16_t method = kStored;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        QByteArray packed;
        bool readable = false;  // false when the archive did not give the entry's bytes
    };

    // Throws DocxError naming the file when bytes are no readable ZIP archive.
    DocxZipReader(const QByteArray &bytes, const QString &displayName);

    // The reader of these bytes: the one made before when the same buffer (shared by copies of one
    // QByteArray) was read lately, else a new one.
    static std::shared_ptr<const DocxZipReader> shared(const QByteArray &bytes, const QString &displayName);

    int count() const { return int(m_entries.size()); }
    const Entry &entry(int index) const { return m_entries[size_t(index)]; }
    // The entry of this lower-case name (the last when the name repeats), or -1.
    int find(const QString &key) const { return m_index.value(key, -1); }
    // The entry's content. Throws DocxError naming the part and the file.
    QByteArray content(int index, const QString &displayName) const;

private:
    QByteArray unpack(int index, const QString &displayName) const;

    std::vector<Entry> m_entries;
    QHash<QString, int> m_index;
    mutable QMutex m_mutex;
    mutable std::vector<QByteArray> m_contents;  // by entry, once read
};

} // namespace kelmirad
