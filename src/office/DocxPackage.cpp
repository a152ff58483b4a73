#include "DocxPackage.h"

#include "DocxError.h"
#include "DocxZipReader.h"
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

DocxPackage::~DocxPackage() = default;

DocxPackage::DocxPackage(DocxPackage &&other) noexcept = default;

DocxPackage &DocxPackage::operator=(DocxPackage &&other) noexcept = default;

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
    package.m_original = DocxZipReader::shared(bytes, displayName);
    return package;
}

int DocxPackage::originalEntry(const QString &key) const { return m_original ? m_original->find(key) : -1; }

bool DocxPackage::contains(const QString &part) const
{
    const QString k = key(part);
    if (m_changed.count(k))
        return true;
    return originalEntry(k) >= 0 && !m_removed.contains(k);
}

bool DocxPackage::isOriginal(const QString &part) const
{
    const QString k = key(part);
    return !m_changed.count(k) && !m_removed.contains(k) && originalEntry(k) >= 0;
}

QByteArray DocxPackage::read(const QString &part) const
{
    const QString k = key(part);
    if (auto it = m_changed.find(k); it != m_changed.end())
        return it->second;
    const int entry = originalEntry(k);
    if (entry < 0 || m_removed.contains(k))
        throw DocxError(QStringLiteral("In der Datei \"%1\" fehlt der Teil \"%2\".").arg(m_displayName, part));
    return m_original->content(entry, m_displayName);
}

void DocxPackage::write(const QString &part, const QByteArray &data)
{
    const QString k = key(part);
    m_changed[k] = data;
    if (!m_changedNames.contains(k))
        m_changedNames.insert(k, originalEntry(k) >= 0 ? originalName(part) : part);
    m_removed.remove(k);
}

void DocxPackage::restore(const QString &part)
{
    const QString k = key(part);
    if (originalEntry(k) < 0)
        return;
    m_changed.erase(k);
    m_changedNames.remove(k);
    m_removed.remove(k);
}

void DocxPackage::remove(const QString &part)
{
    const QString k = key(part);
    m_changed.erase(k);
    m_changedNames.remove(k);
    if (originalEntry(k) >= 0)
        m_removed.insert(k, true);
}

QString DocxPackage::originalName(const QString &part) const
{
    const int entry = originalEntry(key(part));
    return entry < 0 ? part : QString::fromUtf8(m_original->entry(entry).name);
}

QByteArray DocxPackage::toBytes() const
{
    keepLetterMemory();
    std::uint16_t dosTime = 0;
    std::uint16_t dosDate = 0;
    DocxZipWriter::dosNow(dosTime, dosDate);
    DocxZipWriter writer(dosTime, dosDate);
    // The template's entries keep their order; changed parts take their place.
    const int count = m_original ? m_original->count() : 0;
    for (int i = 0; i < count; ++i) {
        const DocxZipReader::Entry &entry = m_original->entry(i);
        if (entry.name.isEmpty())
            continue;
        if (entry.name.endsWith('/')) {
            writer.add(entry.name, QByteArray(), false);
            continue;
        }
        const QString k = key(QString::fromUtf8(entry.name));
        if (m_removed.contains(k) || m_original->find(k) != i)
            continue;
        if (auto changed = m_changed.find(k); changed != m_changed.end()) {
            writer.add(entry.name, changed->second, worthDeflating(k));
            continue;
        }
        const bool packedAsWord = entry.readable && (entry.method == DocxZipReader::kDeflated
                                                     || (entry.method == DocxZipReader::kStored && (entry.size == 0 || !worthDeflating(k))));
        if (packedAsWord)
            writer.addPacked(entry.name, entry.packed, entry.method, entry.crc, entry.size);
        else // A part the template stored unpacked, or packed in a way Word does not use.
            writer.add(entry.name, read(QString::fromUtf8(entry.name)), worthDeflating(k));
    }
    for (const auto &[k, data] : m_changed) {
        if (originalEntry(k) < 0)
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
