#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
// next start removes those of its user whose owner runs no more (removeLeftovers()).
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
    // empty) whose owner runs no more; returns the folders removed.
    static QStringList removeLeftovers(const QString &base = QString());

private:
    QTemporaryDir m_folder;
    // Destroyed first: the mark goes before the folder.
    std::unique_ptr<QLockFile> m_owner;
};

} // namespace kelmirad
