#include "DocxZipWriter.h"

#include "DocxError.h"

#include <QHash>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <limits>
#include <libdeflate.h>

namespace kelmirad {

namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kVersionNeeded = 20;
// Bit 11 of the flags: the name is UTF-8.
constexpr std::uint16_t kUtf8Name = 0x0800;

void put16(char *at, std::uint16_t value)
{
    at[0] = char(value & 0xFF);
    at[1] = char(value >> 8);
}

void put32(char *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

std::uint16_t flagsOf(const QByteArray &name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return kUtf8Name;
    return 0;
}

// A raw deflate packer at the fastest level: it packs a letter's small XML parts within a few per cent
// of the default level's sizes at several times its speed. Made once per thread and used for every
// part: a fresh one takes a few hundred kilobytes, which the allocator hands back and the next part
// faults in again.
class Deflater {
public:
    Deflater() : m_compressor(libdeflate_alloc_compressor(1)) {}
    ~Deflater()
    {
        if (m_compressor)
            libdeflate_free_compressor(m_compressor);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // Appends the packed data to out; returns the packed size.
    qsizetype pack(const QByteArray &data, QByteArray &out)
    {
        if (!m_compressor)
            throw DocxError(QStringLiteral("Der Packer für Word-Dokumente kann nicht gestartet werden."));
        const qsizetype start = out.size();
        const size_t bound = libdeflate_deflate_compress_bound(m_compressor, size_t(data.size()));
        out.resize(start + qsizetype(bound));
        const size_t packed = libdeflate_deflate_compress(m_compressor, data.constData(), size_t(data.size()), out.data() + start, bound);
        out.resize(start + qsizetype(packed));
        if (packed == 0 && !data.isEmpty())
            throw DocxError(QStringLiteral("Ein Teil des Word-Dokuments kann nicht gepackt werden."));
        return qsizetype(packed);
    }

private:
    libdeflate_compressor *m_compressor;
};

Deflater &deflater()
{
    thread_local Deflater instance;
    return instance;
}

// The parts packed last, by name, with their content and packed bytes. Letters of one template
// change several parts in the same way for all of them (settings, styles, relationships, content
// types): such a part is packed once, and the next letter whose part holds the same bytes takes the
// packed bytes again. The content is compared in full, so a part that differs in one byte is packed.
class PackedParts {
public:
    struct Packed {
        QByteArray content;
        QByteArray packed;
        std::uint32_t crc = 0;
    };

    const Packed *find(const QByteArray &name, const QByteArray &content) const
    {
        const auto found = m_parts.constFind(name);
        return found != m_parts.cend() && found->content == content ? &*found : nullptr;
    }

    void remember(const QByteArray &name, const QByteArray &content, const char *packed, qsizetype packedSize, std::uint32_t crc)
    {
        if (content.size() > kLargest)
            return;
        if (const auto old = m_parts.constFind(name); old != m_parts.cend())
            m_bytes -= old->content.size() + old->packed.size();
        // Many templates' names or large parts: start over rather than grow.
        if ((m_parts.size() >= kNames && !m_parts.contains(name)) || m_bytes + content.size() + packedSize > kBudget) {
            m_parts.clear();
            m_bytes = 0;
        }
        // Copied: the caller's bytes may be lent and change later.
        m_parts.insert(name, {QByteArray(content.constData(), content.size()), QByteArray(packed, packedSize), crc});
        m_bytes += content.size() + packedSize;
    }

private:
    static constexpr qsizetype kLargest = 256 * 1024;
    static constexpr qsizetype kBudget = 4 * 1024 * 1024;
    static constexpr qsizetype kNames = 64;
    QHash<QByteArray, Packed> m_parts;
    qsizetype m_bytes = 0;  // content and packed bytes held
};

PackedParts &packedParts()
{
    thread_local PackedParts instance;
    return instance;
}

[[noreturn]] void tooLarge()
{
    throw DocxError(QStringLiteral("Das Word-Dokument ist zu groß zum Speichern (mehr als 4 GB oder 65535 Teile)."));
}

} // namespace

DocxZipWriter::DocxZipWriter(std::uint16_t dosTime, std::uint16_t dosDate) : m_dosTime(dosTime), m_dosDate(dosDate)
{
    m_out.reserve(32 * 1024);
}

void DocxZipWriter::dosNow(std::uint16_t &dosTime, std::uint16_t &dosDate)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = std::max(1980, local.tm_year + 1900);
    dosTime = std::uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    dosDate = std::uint16_t(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

void DocxZipWriter::add(const QByteArray &name, const QByteArray &data, bool deflate)
{
    if (deflate) {
        if (const PackedParts::Packed *known = packedParts().find(name, data)) {
            addEntry(name, known->packed.constData(), known->packed.size(), kDeflated, known->crc, std::uint64_t(data.size()));
            return;
        }
    }
    const std::uint32_t crc = libdeflate_crc32(0, data.constData(), size_t(data.size()));
    if (!deflate) {
        addEntry(name, data.constData(), data.size(), kStored, crc, std::uint64_t(data.size()));
        return;
    }
    // The header goes first and gets its packed size once the data is packed behind it.
    const qsizetype header = m_out.size();
    addEntry(name, nullptr, 0, kDeflated, crc, std::uint64_t(data.size()));
    const qsizetype packed = deflater().pack(data, m_out);
    if (std::uint64_t(packed) >= std::numeric_limits<std::uint32_t>::max())
        tooLarge();
    put32(m_out.data() + header + 18, std::uint32_t(packed));
    put32(m_directory.data() + m_directory.size() - 46 - name.size() + 20, std::uint32_t(packed));
    packedParts().remember(name, data, m_out.constData() + m_out.size() - packed, packed, crc);
}

void DocxZipWriter::addPacked(const QByteArray &name, const QByteArray &packed, std::uint16_t method, std::uint32_t crc, std::uint64_t size)
{
    addEntry(name, packed.constData(), packed.size(), method, crc, size);
}

void DocxZipWriter::addEntry(const QByteArray &name, const char *data, qsizetype packedSize, std::uint16_t method, std::uint32_t crc,
                             std::uint64_t size)
{
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    if (size >= limit || std::uint64_t(packedSize) >= limit || std::uint64_t(m_out.size()) >= limit || m_count >= 0xFFFF
        || name.size() > 0xFFFF)
        tooLarge();
    const std::uint16_t flags = flagsOf(name);

    char local[30];
    put32(local, 0x04034b50);
    put16(local + 4, kVersionNeeded);
    put16(local + 6, flags);
    put16(local + 8, method);
    put16(local + 10, m_dosTime);
    put16(local + 12, m_dosDate);
    put32(local + 14, crc);
    put32(local + 18, std::uint32_t(packedSize));
    put32(local + 22, std::uint32_t(size));
    put16(local + 26, std::uint16_t(name.size()));
    put16(local + 28, 0);

    char central[46];
    put32(central, 0x02014b50);
    put16(central + 4, kVersionNeeded);
    std::memcpy(central + 6, local + 4, 26);
    put16(central + 32, 0); // comment
    put16(central + 34, 0); // disk
    put16(central + 36, 0); // internal attributes
    put32(central + 38, 0); // external attributes
    put32(central + 42, std::uint32_t(m_out.size()));
    m_directory.append(central, sizeof central).append(name);

    m_out.append(local, sizeof local).append(name);
    if (packedSize > 0)
        m_out.append(data, packedSize);
    ++m_count;
}

QByteArray DocxZipWriter::finish()
{
    if (std::uint64_t(m_out.size()) + std::uint64_t(m_directory.size()) >= std::numeric_limits<std::uint32_t>::max())
        tooLarge();
    char end[22];
    put32(end, 0x06054b50);
    put16(end + 4, 0);
    put16(end + 6, 0);
    put16(end + 8, std::uint16_t(m_count));
    put16(end + 10, std::uint16_t(m_count));
    put32(end + 12, std::uint32_t(m_directory.size()));
    put32(end + 16, std::uint32_t(m_out.size()));
    put16(end + 20, 0);
    m_out.append(m_directory).append(end, sizeof end);
    return std::move(m_out);
}

} // namespace kelmirad
