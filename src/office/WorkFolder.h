#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <stdexcept>

namespace kelmirad {

// A work folder that could not be made: a German text naming the folder and the reason.
class WorkFolderError : public std::runtime_error {
public:
    explicit WorkFolderError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A private work folder that bears its owner's mark: a lock file held while the folder lives. A
// killed program cannot remove its folders (LibreOffice profiles, list files in the making); the
// next start removes those of its user whose owner runs no more (removeLeftovers()). Before its
// owner lets go of a folder it marks it for removal, and before anything of it goes it gives it a
// name of its own ("<name>.entfernen"): a removal that a kill interrupts is found and finished by
// the next start.
class WorkFolder {
public:
    // The folder is made in base (the temporary folder when empty), named prefix + "-" + random;
    // throws WorkFolderError.
    explicit WorkFolder(const QString &prefix, const QString &base = QString());
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;

    QString path() const;
    QString filePath(const QString &name) const;

    // Removes, with all they hold, this user's marked folders in base (the temporary folder when
    // empty) whose owner runs no more, and finishes the removals that were interrupted; returns
    // the folders removed.
    static QStringList removeLeftovers(const QString &base = QString());

    // The steps of a removal ("vermerkt", "freigegeben", "umbenannt", "teilweise", "leer") call
    // the hook when one is set: the kill tests end the program there.
    static void setRemovalCheckpoint(std::function<void(const char *step)> hook);

private:
    // Marks the folder for removal, lets go of the owner's lock, renames the folder to its
    // removal name, then removes what it holds and the folder itself.
    static void remove(const QString &path, QLockFile *owner);

    QTemporaryDir m_folder;
    // Let go of only once the folder is marked for removal.
    std::unique_ptr<QLockFile> m_owner;
};

} // namespace kelmirad
