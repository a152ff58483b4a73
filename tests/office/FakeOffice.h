#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelmirad::test {

// A script in place of soffice, for the converter's failure paths without LibreOffice. It answers
// --version and converts like soffice --convert-to pdf --outdir, deciding by the first line of each
// file: "PAGES=n" (1 to 5) writes an n-page PDF; "BAD" cannot be loaded; "HANG" hangs while
// loading; "STOREHANG" hangs after writing half a PDF; "CRASH" kills the process; "EXIT" ends the
// process with code 3 and the message "kaputt". Like LibreOffice it refuses a profile that a
// running process holds. It logs "call <pid> <profile> <file count>" per process and
// "sleeper <pid>" for every process it leaves hanging.
class FakeOffice {
public:
    explicit FakeOffice(const QString &folder);

    QString executable() const { return m_folder + QStringLiteral("/soffice"); }
    // The logged lines that start with the word.
    QStringList logLines(const QString &word) const;
    QList<qint64> sleeperPids() const;

private:
    QString m_folder;
};

// Waits up to five seconds for the process to be gone (or a zombie nobody reaps).
bool processEnds(qint64 pid);

} // namespace kelmirad::test
