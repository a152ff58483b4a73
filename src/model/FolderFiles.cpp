/*
 * Moves files between folders in two separate steps. copyFolderFiles copies and compares each file
 * and returns the names; removeFolderFiles then deletes the sources by that list. Calling them in
 * this order means that a source is deleted only after the whole copy run succeeded.
 */
#include "FolderFiles.h"

#include "UtilityErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kelmirad {

namespace {

// One MiB per read (1048576 bytes), so large files never sit in memory whole; a file of 2.5 MiB
// takes three reads.
constexpr qint64 ChunkSize = 1 << 20;

void copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Datei konnte nicht kopiert werden: %1 nach %2").arg(source, target));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(ChunkSize);
        // An empty chunk alone is no failure; only together with an error does it end the loop,
        // and the check after the loop then throws.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    // The copy takes the target's name only when it was written whole.
    if (in.error() != QFileDevice::NoError || !out.commit())
        throw FileError(QStringLiteral("Datei konnte nicht kopiert werden: %1 nach %2").arg(source, target));
}

bool sameContents(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    // Different sizes settle the matter without reading any content.
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(ChunkSize);
        // An empty read before the end counts as a difference, which also keeps the loop from
        // running forever.
        if (chunk.isEmpty() || b.read(chunk.size()) != chunk)
            return false;
    }
    return true;
}

} // namespace

QStringList copyFolderFiles(const QString &sourceFolder, const QString &targetFolder)
{
    const QDir source(sourceFolder);
    const QDir target(targetFolder);
    // The folder must exist before the comparison below, because canonicalFilePath gives an empty
    // text for a missing path.
    if (!QDir().mkpath(targetFolder))
        throw FileError(QStringLiteral("Ordner konnte nicht angelegt werden: %1").arg(targetFolder));
    // Copying a folder onto itself and then removing the sources would lose every file.
    if (QFileInfo(sourceFolder).canonicalFilePath() == QFileInfo(targetFolder).canonicalFilePath())
        throw FileError(QStringLiteral("Quell- und Zielordner sind gleich: %1").arg(targetFolder));
    // Hidden and system files are listed as well, since Qt leaves them out by default.
    const QStringList names = source.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList copied;
    try {
        for (const QString &name : names) {
            const QString from = source.filePath(name);
            const QString to = target.filePath(name);
            copyFile(from, to);
            // Noted before the comparison, so a copy that turns out different is also removed in
            // the handler. A copyFile that throws has not put its file under the target name and
            // needs no entry.
            copied << name;
            if (!sameContents(from, to))
                throw FileError(QStringLiteral("Die Kopie stimmt nicht mit der Datei überein: %1 nach %2").arg(from, to));
        }
    } catch (const FileError &) {
        for (const QString &name : copied)
            QFile::remove(target.filePath(name));
        throw;
    }
    return copied;
}

void removeFolderFiles(const QString &folder, const QStringList &names)
{
    const QDir dir(folder);
    // A name that is already gone is skipped, so the call can be repeated with the same list after
    // a failure.
    for (const QString &name : names)
        if (QFileInfo::exists(dir.filePath(name)) && !QFile::remove(dir.filePath(name)))
            throw FileError(QStringLiteral("Datei wurde kopiert, konnte aber nicht entfernt werden: %1").arg(dir.filePath(name)));
}

} // namespace kelmirad
