#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelmirad::test {

// The private CUPS server that the test script starts (CUPS_SERVER, with its spool folder in
// KELMIRAD_TEST_CUPS_SPOOL): two raw queues that keep every job's file.
struct CupsJob {
    int id = 0;
    QString printer;
    QString title;
    QByteArray document;   // the spooled file d<job>-001
};

class TestCups {
public:
    static QString queue1() { return QStringLiteral("Kelmirad-Test-1"); }
    static QString queue2() { return QStringLiteral("Kelmirad-Test-2"); }
    // Empty when the server is there; else why not.
    static QString missing();
    // The highest job id so far (0 without jobs).
    static int lastJob();
    // The jobs after the given id, oldest first.
    static QList<CupsJob> jobsAfter(int id);
};

} // namespace kelmirad::test
