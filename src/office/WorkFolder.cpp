#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace kelmirad {

namespace {

const QString &markName()
{
    static const QString name = QStringLiteral(".kelmirad-besitzer");
    return name;
}

QString baseOrTemp(const QString &base)
{
    return base.isEmpty() ? QDir::tempPath() : base;
}

} // namespace

WorkFolder::WorkFolder(const QString &prefix, const QString &base)
    : m_folder(baseOrTemp(base) + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"))
{
    if (!m_folder.isValid())
        throw WorkFolderError(QStringLiteral("Der Arbeitsordner konnte nicht in %1 angelegt werden: %2").arg(baseOrTemp(base), m_folder.errorString()));
    m_owner = std::make_unique<QLockFile>(m_folder.filePath(markName()));
    // Only a dead owner makes the mark stale, never its age: a run may work for hours.
    m_owner->setStaleLockTime(0);
    if (!m_owner->tryLock(0))
        throw WorkFolderError(QStringLiteral("Der Arbeitsordner %1 konnte nicht als eigener markiert werden.").arg(m_folder.path()));
}

WorkFolder::~WorkFolder() = default;

QString WorkFolder::path() const
{
    return m_folder.path();
}

QString WorkFolder::filePath(const QString &name) const
{
    return m_folder.filePath(name);
}

QStringList WorkFolder::removeLeftovers(const QString &base)
{
    QStringList removed;
    const QFileInfoList folders = QDir(baseOrTemp(base)).entryInfoList({QStringLiteral("kelmirad-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        const QString mark = QDir(folder.absoluteFilePath()).filePath(markName());
        if (folder.isSymLink() || folder.ownerId() != ::getuid() || !QFileInfo::exists(mark))
            continue;
        // The lock is won only when its owner runs no more; the folder is then ours to remove.
        QLockFile owner(mark);
        owner.setStaleLockTime(0);
        if (!owner.tryLock(0))
            continue;
        owner.unlock();
        if (QDir(folder.absoluteFilePath()).removeRecursively())
            removed << folder.absoluteFilePath();
    }
    return removed;
}

} // namespace kelmirad
