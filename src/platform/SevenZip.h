#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace kelmirad {

// 7zz did not do its work: not found, not started, ended with an error. The text is the tool's own
// where it gave one.
class SevenZipError : public std::runtime_error {
public:
    explicit SevenZipError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Encrypted 7z archives through the `7zz` tool. The password goes to the tool's standard input
// only: a command line and the environment can be read by every user of the computer.
class SevenZip {
public:
    explicit SevenZip(const QString &program = QStringLiteral("7zz"));

    // Whether the tool can be found (a bare name is looked up in PATH).
    bool isAvailable() const;
    // Called about every 50 ms while the tool runs, so that a window stays alive.
    void setWhileWaiting(std::function<void()> whileWaiting) { m_whileWaiting = std::move(whileWaiting); }

    // Packs the entries (files or folders, relative to folder; folders with all they hold) into
    // archive as 7z with BZip2 at level 5, names and contents encrypted with the password; an
    // empty password leaves the archive open. The archive is written under a temporary name
    // and takes its final name only when the tool succeeded; an older file of that name is
    // replaced then. Throws SevenZipError; nothing is left under either name then.
    void pack(const QString &archive, const QString &folder, const QStringList &entries, const QString &password) const;
    // Unpacks the whole archive into folder (made when missing). Throws SevenZipError, among
    // others for a wrong password.
    void unpack(const QString &archive, const QString &password, const QString &folder) const;

private:
    // Runs the tool in the working folder with the password as its only input; throws with the
    // tool's text unless it ended with 0.
    void run(const QStringList &arguments, const QString &workingFolder, const QString &password) const;

    QString m_program;
    std::function<void()> m_whileWaiting;
};

} // namespace kelmirad
