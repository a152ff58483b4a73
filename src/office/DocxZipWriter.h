#pragma once

#include <QByteArray>
#include <cstdint>

namespace kelmirad {

// Writes a ZIP archive into memory, entry by entry, as an Office package needs it: parts packed with
// deflate or stored, and parts copied from another archive as their packed bytes, without unpacking
// and packing them again. The compressor's state is kept per thread and reused from part to part and
// from package to package, so that saving letter after letter takes no fresh memory for it. A part
// packed before with the same name and the same bytes takes its packed bytes again (see add()).
class DocxZipWriter {
public:
    // Entries carry the time given here, in the DOS form of the archive's headers.
    explicit DocxZipWriter(std::uint16_t dosTime, std::uint16_t dosDate);

    // The current local time in the DOS form.
    static void dosNow(std::uint16_t &dosTime, std::uint16_t &dosDate);

    // Packs data with deflate when deflate is true, else stores it. Of each part name the last packed
    // content is remembered per thread; the same content again takes those packed bytes without packing.
    void add(const QByteArray &name, const QByteArray &data, bool deflate);
    // An entry whose bytes are packed already with the given method (0 stored, 8 deflate).
    void addPacked(const QByteArray &name, const QByteArray &packed, std::uint16_t method, std::uint32_t crc, std::uint64_t size);

    // The archive with its central directory. Throws DocxError when it exceeds the plain ZIP format.
    QByteArray finish();

private:
    void addEntry(const QByteArray &name, const char *data, qsizetype packedSize, std::uint16_t method, std::uint32_t crc, std::uint64_t size);

    std::uint16_t m_dosTime;
    std::uint16_t m_dosDate;
    QByteArray m_out;
    QByteArray m_directory;
    std::uint32_t m_count = 0;
};

} // namespace kelmirad
