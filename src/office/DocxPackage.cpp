#include "DocxPackage.h"

#include "DocxError.h"
#include "DocxZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kelmirad {

namespace {

QString key(const QString &part) { return part.toLower(); }

// Pictures in these formats are packed already; deflating them again only costs time.
bool worthDeflating(const QString &part)
{
    static const QStringList packed = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".gif")};
    for (const QString &suffix : packed)
        if (part.endsWith(suffix, Qt::CaseInsensitive))
            return false;
    return true;
}

QString zipErrorText(zip_error_t *error) { return QString::fromUtf8(zip_error_strerror(error)); }

// A letter's parts, their text and its packed bytes come in blocks near glibc's mapping threshold.
// Left to its defaults glibc hands such blocks back to the system when a letter is done and the next
// letter faults them in afresh. Set once, before the first package is written: blocks of that size
// stay on the heap and freed memory stays in the process, so that every later letter reuses it.
void keepLetterMemory()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(kept);
#endif
}

} // namespace

DocxPackage::DocxPackage() = default;

DocxPackage::~DocxPackage()
{
    if (m_archive)
        zip_discard(m_archive);
}

DocxPackage::DocxPackage(DocxPackage &&other) noexcept { *this = std::move(other); }

DocxPackage &DocxPackage::operator=(DocxPackage &&other) noexcept
{
    if (this != &other) {
        if (m_archive)
            zip_discard(m_archive);
        m_displayName = std::move(other.m_displayName);
        m_original = std::move(other.m_original);
        m_archive = other.m_archive;
        other.m_archive = nullptr;
        m_index = std::move(other.m_index);
        m_changed = std::move(other.m_changed);
        m_changedNames = std::move(other.m_changedNames);
        m_removed = std::move(other.m_removed);
    }
    return *this;
}

DocxPackage DocxPackage::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DocxError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, file.errorString()));
    return fromBytes(file.readAll(), path);
}

DocxPackage DocxPackage::fromBytes(const QByteArray &bytes, const QString &displayName)
{
    DocxPackage package;
    package.m_displayName = displayName;
    package.m_original = bytes;
    if (bytes.isEmpty())
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist leer und kein Word-Dokument.").arg(displayName));

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(package.m_original.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source)
            zip_source_free(source);
        const QString reason = zipErrorText(&error);
        zip_error_fini(&error);
        throw DocxError(QStringLiteral("Die Datei \"%1\" ist kein Word-Dokument im DOCX-Format (%2).").arg(displayName, reason));
    }
    zip_error_fini(&error);
    package.m_archive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (name && *name && name[std::strlen(name) - 1] != '/')
            package.m_index.insert(key(QString::fromUtf8(name)), i);
    }
    return package;
}

bool DocxPackage::contains(const QString &part) const
{
    const QString k = key(part);
    if (m_changed.count(k))
        return true;
    return m_index.contains(k) && !m_removed.contains(k);
}

QByteArray DocxPackage::read(const QString &part) const
{
    const QString k = key(part);
    if (auto it = m_changed.find(k); it != m_changed.end())
        return it->second;
    if (!m_index.contains(k) || m_removed.contains(k))
        throw DocxError(QStringLiteral("In der Datei \"%1\" fehlt der Teil \"%2\".").arg(m_displayName, part));

    const zip_int64_t index = m_index.value(k);
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t *file = nullptr;
    QByteArray data;
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 && (file = zip_fopen_index(m_archive, zip_uint64_t(index), 0))) {
        data.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (got == zip_int64_t(stat.size))
            return data;
    }
    throw DocxError(QStringLiteral("Der Teil \"%1\" der Datei \"%2\" kann nicht entpackt werden: %3")
                        .arg(part, m_displayName, QString::fromUtf8(zip_strerror(m_archive))));
}

void DocxPackage::write(const QString &part, const QByteArray &data)
{
    const QString k = key(part);
    m_changed[k] = data;
    if (!m_changedNames.contains(k))
        m_changedNames.insert(k, m_index.contains(k) ? originalName(part) : part);
    m_removed.remove(k);
}

void DocxPackage::remove(const QString &part)
{
    const QString k = key(part);
    m_changed.erase(k);
    m_changedNames.remove(k);
    if (m_index.contains(k))
        m_removed.insert(k, true);
}

QString DocxPackage::originalName(const QString &part) const
{
    const auto it = m_index.constFind(key(part));
    if (it == m_index.cend())
        return part;
    return QString::fromUtf8(zip_get_name(m_archive, zip_uint64_t(it.value()), ZIP_FL_ENC_GUESS));
}

QByteArray DocxPackage::toBytes() const
{
    keepLetterMemory();
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    DocxZipWriter::dosNow(dosTime, dosDate);
    DocxZipWriter writer(dosTime, dosDate);
    auto fail = [&]() {
        throw DocxError(QStringLiteral("Die Datei \"%1\" kann nicht gepackt werden: %2").arg(m_displayName, QString::fromUtf8(zip_strerror(m_archive))));
    };
    // The template's entries keep their order; changed parts take their place.
    const zip_int64_t count = m_archive ? zip_get_num_entries(m_archive, 0) : 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            fail();
        const QByteArray name(rawName);
        const QString k = key(QString::fromUtf8(name));
        if (!name.isEmpty() && name.endsWith('/')) {
            writer.add(name, QByteArray(), false);
            continue;
        }
        if (m_removed.contains(k) || m_index.value(k, -1) != i)
            continue;
        if (auto changed = m_changed.find(k); changed != m_changed.end()) {
            writer.add(name, changed->second, worthDeflating(k));
            continue;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_archive, zip_uint64_t(i), 0, &stat) != 0)
            fail();
        const bool packedAsWord = (stat.valid & ZIP_STAT_COMP_METHOD) && (stat.valid & ZIP_STAT_CRC)
                                  && (stat.comp_method == ZIP_CM_DEFLATE || (stat.comp_method == ZIP_CM_STORE && (stat.size == 0 || !worthDeflating(k))));
        if (!packedAsWord) {
            // A part the template stored unpacked, or packed in a way Word does not use.
            writer.add(name, read(QString::fromUtf8(name)), worthDeflating(k));
            continue;
        }
        // Unchanged parts are copied as their packed bytes.
        QByteArray packed(qsizetype(stat.comp_size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(i), ZIP_FL_COMPRESSED);
        if (!file)
            fail();
        const zip_int64_t got = zip_fread(file, packed.data(), stat.comp_size);
        zip_fclose(file);
        if (got != zip_int64_t(stat.comp_size))
            fail();
        writer.addPacked(name, packed, std::uint16_t(stat.comp_method), stat.crc, stat.size);
    }
    for (const auto &[k, data] : m_changed) {
        if (!m_index.contains(k))
            writer.add(m_changedNames.value(k).toUtf8(), data, worthDeflating(k));
    }
    return writer.finish();
}

void DocxPackage::saveTo(const QString &path) const
{
    const QByteArray bytes = toBytes();
    const QFileInfo target(path);
    auto fail = [&](int error) {
        throw DocxError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    };
    // The package is written under a temporary name in the target's folder and then renamed over
    // the target, which replaces it in one step. Letters are not synced to disk one by one: a run
    // writes thousands of them and can write any of them again.
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = QFile::encodeName(QStringLiteral("%1/.~%2.%3").arg(target.absolutePath(), target.fileName()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // Created like any new file, with the permissions the user's umask leaves.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            fail(errno);
    }
    if (fd < 0)
        fail(EEXIST);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.constData());
            fail(error);
        }
        written += n;
    }
    if (::close(fd) != 0 || std::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(error);
    }
}

} // namespace kelmirad
