#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelmirad::test {

// A stand-in for LibreOffice and the converter's worker, for the converter's failure paths without
// LibreOffice. executable() answers --version like soffice; workerScript() speaks the worker's line
// protocol and decides by the first line of each file: "PAGES=n" (1 to 5) gives n pages (an n-page
// PDF when one is asked for); "BAD" cannot be loaded; "HANG" hangs while loading; "STOREHANG" hangs
// after writing half a PDF; "BUSY=s" keeps a process of its group busy for s seconds, then gives
// one page as "PAGES=1" does, "BUSY" without end; "CRASH" kills the worker; "EXIT" ends the
// worker with code 3 and the message "kaputt". The worker refuses to start when the office
// executable is gone, and like LibreOffice it refuses a profile that a running worker holds. It
// logs "start <pid> <profile>" per worker, "file <pid> <profile> <file name>" per file handed to
// it, "sleeper <pid>" for every process it leaves hanging and "busy <pid>" for every busy one.
class FakeOffice {
public:
    explicit FakeOffice(const QString &folder);

    QString executable() const { return m_folder + QStringLiteral("/soffice"); }
    QString workerScript() const { return m_folder + QStringLiteral("/worker.py"); }
    // The logged lines that start with the word.
    QStringList logLines(const QString &word) const;
    QList<qint64> sleeperPids() const;
    QList<qint64> busyPids() const;
    // The workers started so far.
    QList<qint64> workerPids() const;

private:
    QList<qint64> loggedPids(const QString &word) const;

    QString m_folder;
};

// Waits up to the time given for the process to be gone (or a zombie nobody reaps).
bool processEnds(qint64 pid, int withinMs = 5000);

// The living processes whose command line holds the text, e.g. a converter's work folder.
QList<qint64> processesMentioning(const QString &text);

} // namespace kelmirad::test
