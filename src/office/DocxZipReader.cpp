/*
 * Reads the entries of a DOCX file's ZIP archive into memory and unpacks them when they are asked
 * for. The constructor uses libzip to fetch the packed bytes of the entries and then closes the
 * archive; content later inflates a part with zlib, checks it and keeps the result. Entries are
 * not changed after construction, so the mutex of a reader guards just the unpacked contents.
 * Readers can be shared within the process through a short list of recently used ones. Failures
 * are reported as DocxError.
 */
#include "DocxZipReader.h"

#include "DocxError.h"

#include <QMutexLocker>
#include <algorithm>
#include <cstring>
#include <zip.h>
#include <zlib.h>

namespace kelmirad {

namespace {

// Templates a process keeps read; a run works through one, a few more are open in the windows.
constexpr size_t kSharedReaders = 8;

// Lower case makes the lookup of part names ignore case.
QString key(const QByteArray &name) { return QString::fromUtf8(name).toLower(); }

} // namespace

DocxZipReader::DocxZipReader(const QByteArray &bytes, const QString &displayName)
{
    if (bytes.isEmpty())
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist leer und kein Word-Dokument.").arg(displayName));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads from bytes directly, so bytes must stay
    // alive until the archive is discarded.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        // libzip takes over the source only when opening succeeds; after a failure it still has to
        // be freed here.
        if (source)
            zip_source_free(source);
        // The message belongs to the error object and is copied before that is finished.
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument im DOCX-Format (%2).").arg(displayName, reason));
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // The count can be -1, hence the lower limit of 0. m_entries and m_contents run in parallel,
    // and their indexes are those of the archive.
    m_entries.resize(size_t(std::max<zip_int64_t>(count, 0)));
    m_contents.resize(m_entries.size());
    for (zip_int64_t i = 0; i < count; ++i) {
        Entry &entry = m_entries[size_t(i)];
        const char *name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        entry.name = QByteArray(name ? name : "");
        if (entry.name.isEmpty() || entry.name.endsWith('/'))
            continue;
        // Entered before the data is read, so a damaged part is still found by name and reports
        // its own error when it is read.
        m_index.insert(key(entry.name), int(i));
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0)
            continue;
        const bool plain = (stat.valid & ZIP_STAT_COMP_METHOD) && (stat.valid & ZIP_STAT_CRC) && (stat.valid & ZIP_STAT_SIZE)
                           && (stat.valid & ZIP_STAT_COMP_SIZE) && (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE)
                           && (!(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method == ZIP_EM_NONE);
        // Entries packed in a way this reader does not unpack itself are unpacked now by libzip and
        // count as stored; a part that cannot be unpacked fails only when it is read.
        const zip_flags_t flags = plain ? ZIP_FL_COMPRESSED : 0;
        const zip_uint64_t length = plain ? stat.comp_size : stat.size;
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), flags);
        if (!file)
            continue;
        // ZIP_FL_COMPRESSED delivers the bytes as packed, so length is the packed size for a plain
        // entry and the unpacked size otherwise.
        QByteArray data(qsizetype(length), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, data.data(), length);
        zip_fclose(file);
        if (got != zip_int64_t(length))
            continue;
        entry.method = plain ? std::uint16_t(stat.comp_method) : kStored;
        entry.crc = plain ? stat.crc : std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), size_t(data.size())));
        entry.size = stat.size;
        entry.packed = std::move(data);
        if (!plain)
            m_contents[size_t(i)] = entry.packed;
        entry.readable = true;
    }
    zip_discard(archive);
}

// Readers are found by address and size of the buffer, without comparing contents. displayName is
// not part of the match; it serves the error messages.
std::shared_ptr<const DocxZipReader> DocxZipReader::shared(const QByteArray &bytes, const QString &displayName)
{
    static QMutex mutex;
    // Most recently used first. Each holds a copy of the bytes, so its buffer cannot be reused for
    // other content while it is listed.
    static std::vector<std::pair<QByteArray, std::shared_ptr<const DocxZipReader>>> readers;
    QByteArray held = bytes;
    // Bytes from fromRawData belong to someone else and may change under the same address.
    const bool owned = held.data_ptr().isMutable();
    if (owned) {
        QMutexLocker lock(&mutex);
        for (auto it = readers.begin(); it != readers.end(); ++it) {
            if (it->first.constData() == bytes.constData() && it->first.size() == bytes.size()) {
                // Moves the hit to the front and keeps the order of the others: with C found in A,
                // B, C the list becomes C, A, B.
                std::rotate(readers.begin(), it, it + 1);
                return readers.front().second;
            }
        }
    }
    // Built outside the lock, so that reading a large file does not hold up other threads. Two
    // threads that miss at the same time may each build a reader.
    auto reader = std::make_shared<const DocxZipReader>(bytes, displayName);
    if (owned) {
        QMutexLocker lock(&mutex);
        readers.insert(readers.begin(), {std::move(held), reader});
        // A reader that drops off the list lives on as long as a caller holds its pointer.
        if (readers.size() > kSharedReaders)
            readers.pop_back();
    }
    return reader;
}

// index must be a valid entry index; it is not checked. Unpacking runs without the lock, so two
// threads may unpack the same part, with the same result.
QByteArray DocxZipReader::content(int index, const QString &displayName) const
{
    {
        QMutexLocker lock(&m_mutex);
        const QByteArray &known = m_contents[size_t(index)];
        // Null means not unpacked yet. A part that is really empty is not null and counts as
        // known.
        if (!known.isNull())
            return known;
    }
    const QByteArray data = unpack(index, displayName);
    QMutexLocker lock(&m_mutex);
    m_contents[size_t(index)] = data;
    return data;
}

QByteArray DocxZipReader::unpack(int index, const QString &displayName) const
{
    const Entry &entry = m_entries[size_t(index)];
    // Throws and so does not return; the code after each call relies on that.
    auto fail = [&](const QString &reason) {
        throw DocxError(QStringLiteral("Der Teil \"%1\" der Datei \"%2\" kann nicht entpackt werden: %3")
                            .arg(QString::fromUtf8(entry.name), displayName, reason));
    };
    if (!entry.readable)
        fail(QStringLiteral("Der Eintrag im ZIP-Archiv ist nicht lesbar."));
    if (entry.method == kStored)
        return entry.packed;
    QByteArray data(qsizetype(entry.size), Qt::Uninitialized);
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits select raw deflate data, since ZIP entries carry no zlib header. The
    // zeroed stream makes zlib use its own allocator.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        fail(QStringLiteral("Der Entpacker kann nicht gestartet werden."));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(entry.packed.constData()));
    stream.avail_in = uInt(entry.packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(data.data());
    stream.avail_out = uInt(data.size());
    // The output buffer has exactly the size stated in the archive and everything is inflated in
    // one call. Data that would unpack to more does not reach Z_STREAM_END, and data that unpacks
    // to less fails the comparison with entry.size.
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != entry.size)
        fail(QStringLiteral("Die gepackten Daten sind fehlerhaft."));
    if (std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), size_t(data.size()))) != entry.crc)
        fail(QStringLiteral("Die Prüfsumme stimmt nicht."));
    return data;
}

} // namespace kelmirad
