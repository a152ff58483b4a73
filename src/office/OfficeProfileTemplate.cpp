/*
 * Keeps one LibreOffice profile folder on disk as a master and copies it into other profile
 * folders. A caller fills the folder named by newPreparationFolder(), passes it to adopt(), which
 * stamps it and renames it to the template's name, and then calls copyTo(). No state is held
 * beyond the folder and version strings, so each check reads the disk afresh.
 */
#include "OfficeProfileTemplate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace kelmirad {

namespace {

const QString &settingsFile()
{
    static const QString path = QStringLiteral("/user/registrymodifications.xcu");
    return path;
}

} // namespace

// cleanPath() drops a trailing slash: with "/c/t/" the preparation folder would otherwise be
// "/c/t/.neu-…", inside the template instead of beside it.
OfficeProfileTemplate::OfficeProfileTemplate(const QString &folder, const QString &officeVersion)
    : m_folder(QDir::cleanPath(folder)), m_version(officeVersion)
{
}

bool OfficeProfileTemplate::isUsable() const
{
    return isUsable(m_folder);
}

bool OfficeProfileTemplate::isUsable(const QString &folder) const
{
    QFile stamp(stampPath(folder));
    return stamp.open(QIODevice::ReadOnly) && QString::fromUtf8(stamp.readAll()) == m_version && isPrepared(folder);
}

bool OfficeProfileTemplate::isPrepared(const QString &profileFolder)
{
    QFile settings(profileFolder + settingsFile());
    // Looks only for the quoted setting name, whatever its value; the version is compared through
    // the stamp.
    return settings.open(QIODevice::ReadOnly) && settings.readAll().contains("\"ooSetupLastVersion\"");
}

QString OfficeProfileTemplate::stampPath(const QString &folder) const
{
    return folder + QStringLiteral("/kelmirad-libreoffice-version");
}

QString OfficeProfileTemplate::newPreparationFolder() const
{
    return QStringLiteral("%1.neu-%2").arg(m_folder, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

bool OfficeProfileTemplate::adopt(const QString &preparedFolder) const
{
    if (!isPrepared(preparedFolder))
        return false;
    // Stamped before the rename, so the template never appears under its final name without its
    // stamp.
    QFile stamp(stampPath(preparedFolder));
    if (!stamp.open(QIODevice::WriteOnly) || stamp.write(m_version.toUtf8()) != m_version.toUtf8().size() || !stamp.flush())
        return false;
    stamp.close();
    if (isUsable())
        return true; // another program made it meanwhile
    QDir(m_folder).removeRecursively();
    // Renaming fails when another program put its template there first; its copy or ours is used.
    QDir().rename(preparedFolder, m_folder);
    return true;
}

bool OfficeProfileTemplate::copyTo(const QString &profileFolder) const
{
    return isUsable() && copyFolder(m_folder, profileFolder);
}

bool OfficeProfileTemplate::copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    QDirIterator entries(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(entry.filePath());
        // QFile::copy() does not overwrite, so a file already in the target ends the copy with
        // false, leaving what was copied so far.
        if (entry.isDir() ? !QDir().mkpath(target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

} // namespace kelmirad
