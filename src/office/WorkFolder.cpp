#include "WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <unistd.h>

namespace kelmirad {

namespace {

const QString &markName()
{
    static const QString name = QStringLiteral(".kelmirad-besitzer");
    return name;
}

// Put into a folder before its owner lets go of it: the folder is being removed.
const QString &removalMarkName()
{
    static const QString name = QStringLiteral(".kelmirad-entfernen");
    return name;
}

// The name of a folder whose removal has begun: the next start finishes what a kill interrupted.
const QString &removalSuffix()
{
    static const QString suffix = QStringLiteral(".entfernen");
    return suffix;
}

QString baseOrTemp(const QString &base)
{
    return base.isEmpty() ? QDir::tempPath() : base;
}

std::function<void(const char *)> &removalCheckpoint()
{
    static std::function<void(const char *)> hook;
    return hook;
}

void reach(const char *step)
{
    if (removalCheckpoint())
        removalCheckpoint()(step);
}

} // namespace

WorkFolder::WorkFolder(const QString &prefix, const QString &base)
    : m_folder(baseOrTemp(base) + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"))
{
    // Removed by remove(), which lets go of the mark only once the folder is marked for removal.
    m_folder.setAutoRemove(false);
    if (!m_folder.isValid())
        throw WorkFolderError(QStringLiteral("Der Arbeitsordner konnte nicht in %1 angelegt werden: %2").arg(baseOrTemp(base), m_folder.errorString()));
    m_owner = std::make_unique<QLockFile>(m_folder.filePath(markName()));
    // Only a dead owner makes the mark stale, never its age: a run may work for hours.
    m_owner->setStaleLockTime(0);
    if (!m_owner->tryLock(0)) {
        QDir(m_folder.path()).removeRecursively();
        throw WorkFolderError(QStringLiteral("Der Arbeitsordner %1 konnte nicht als eigener markiert werden.").arg(m_folder.path()));
    }
}

WorkFolder::~WorkFolder()
{
    remove(m_folder.path(), m_owner.get());
}

void WorkFolder::setRemovalCheckpoint(std::function<void(const char *)> hook)
{
    removalCheckpoint() = std::move(hook);
}

void WorkFolder::remove(const QString &path, QLockFile *owner)
{
    QString doomed = path;
    if (!path.endsWith(removalSuffix())) {
        // Marked for removal before the owner's mark goes, and renamed before anything else goes:
        // whatever a kill leaves is known to be on its way out.
        QFile(QDir(path).filePath(removalMarkName())).open(QIODevice::WriteOnly);
        reach("vermerkt");
        if (owner)
            owner->unlock();
        reach("freigegeben");
        if (QDir().rename(path, path + removalSuffix()))
            doomed = path + removalSuffix();
        reach("umbenannt");
    }
    bool first = true;
    for (const QFileInfo &entry : QDir(doomed).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
        if (std::exchange(first, false))
            reach("teilweise");
    }
    reach("leer");
    QDir().rmdir(doomed);
}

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
        if (folder.isSymLink() || folder.ownerId() != ::getuid())
            continue;
        const QString path = folder.absoluteFilePath();
        // A removal that a kill interrupted: its owner had given the folder up.
        if (path.endsWith(removalSuffix()) || QFileInfo::exists(QDir(path).filePath(removalMarkName()))) {
            remove(path, nullptr);
        } else {
            const QString mark = QDir(path).filePath(markName());
            if (!QFileInfo::exists(mark))
                continue;
            // The lock is won only when its owner runs no more; the folder is then ours to remove.
            QLockFile owner(mark);
            owner.setStaleLockTime(0);
            if (!owner.tryLock(0))
                continue;
            remove(path, &owner);
        }
        if (!QFileInfo::exists(path) && !QFileInfo::exists(path + removalSuffix()))
            removed << path;
    }
    return removed;
}

} // namespace kelmirad
