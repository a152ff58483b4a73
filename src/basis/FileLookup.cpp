/*
 * Resolves file names regardless of case by walking a path one element at a time, and tests names
 * for parts that leave their folder. find feeds each entry found into the next lookup and stops at
 * the first miss; an empty string means not found throughout.
 */
#include "FileLookup.h"

#include "tools.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace kelmirad {

namespace {

// The entry of `folder` named `name` without regard to case, compared as the program compares
// names in its rows; exact spelling first.
QString entryIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    // Reached only without an exact match; hidden entries count too.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (SameTextIgnoringCase(entry, name))
            return dir.filePath(entry);
    return QString();
}

} // namespace

QString FileLookup::find(const QString &folder, const QString &relativePath)
{
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Skipping empty parts makes "a//b" equal "a/b" and drops a leading slash.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QString();
    QString current = folder;
    for (const QString &part : parts) {
        current = entryIgnoringCase(current, part);
        if (current.isEmpty())
            return QString();
    }
    // A path that ends at a folder counts as not found.
    return QFileInfo(current).isFile() ? current : QString();
}

QString FileLookup::findWithExtension(const QString &folder, const QString &name, const QStringList &extensions)
{
    // The order of the extensions decides which file wins.
    for (const QString &extension : extensions) {
        const QString found = find(folder, name + extension);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool FileLookup::leadsOutOfFolder(const QString &name)
{
    // Trimming first catches " .. " as well.
    const QString trimmed = name.trimmed();
    return trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')) || trimmed == QLatin1String(".")
           || trimmed == QLatin1String("..");
}

bool FileLookup::isPlainName(const QString &name)
{
    return !name.trimmed().isEmpty() && !leadsOutOfFolder(name);
}

} // namespace kelmirad
