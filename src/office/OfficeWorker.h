#pragma once

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QTimer>

#include <deque>
#include <utility>

namespace kelmirad {

// One worker process of our own (resources/office/office-worker.py on Debian's python3-uno) that
// keeps one LibreOffice alive with one profile and lays out one file at a time. It talks a line
// protocol of JSON objects on the worker's standard input and output: the worker says when
// LibreOffice is ready, then answers each request.
//
// The worker runs in a process group of its own with LibreOffice inside, and is killed with the
// whole group when it does not get ready within the start time-out, or while a file is open: when
// the group used less than a fiftieth of a processor within the hang window (LibreOffice hangs),
// or when the file took longer than its limit (LibreOffice works without end).
class OfficeWorker : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString python;
        // The worker's code, handed to the interpreter with -c, or the path of a worker script.
        QString code;
        QString script;
        QString executable;
        QString profileFolder;
        // The office's temporary files go here (TMPDIR): an office that is killed cannot remove
        // them, and the owner removes this folder with its session.
        QString tempFolder;
        int startTimeoutMs = 0;
        int hangWindowMs = 0;
        // The worker readies its profile to serve as the template of other workers' profiles.
        bool prepareProfile = false;
    };

    explicit OfficeWorker(const Setup &setup, QObject *parent = nullptr);
    ~OfficeWorker() override;

    void start();
    // Hands over one request that may take up to limitMs once the worker begins it; ready() must
    // have come. A request sent while another is open waits in the worker's input and begins the
    // moment the one before is answered.
    void send(const QJsonObject &request, qint64 limitMs);
    // Kills the worker with its office; ended() still comes.
    void kill();
    // Asks the worker to end its office and itself; ended() comes, or the kill after the start time-out.
    void finish();

signals:
    void ready();
    void answered(const QJsonObject &answer);
    // The worker is gone. failure is a German text saying what happened to LibreOffice; wasReady
    // tells a worker that died at work from one that never started.
    void ended(const QString &failure, bool wasReady);

private:
    void readOutput();
    void readErrors();
    void timedOut();
    // The open request at the front begins its time: its limit and the hang window count from now.
    void beginFile(qint64 limitMs);
    void checkLiveness();
    void killFor(const QString &failure);
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processFailed(QProcess::ProcessError error);
    void endLater(const QString &failure);

    Setup m_setup;
    QProcess m_process;
    QTimer m_watchdog;
    // While a file is open: the group's processor time, sampled several times per hang window.
    QTimer m_liveness;
    QElapsedTimer m_sinceRequest;
    qint64 m_limitMs = 0;
    // The limits of the requests sent and not yet answered, the one under way first.
    std::deque<qint64> m_openLimits;
    // (time since the request, processor time) of the samples within the last hang window and
    // the newest one before it; the first is taken one sampling interval after the request.
    std::deque<std::pair<qint64, qint64>> m_samples;
    QByteArray m_errors;
    QString m_lastError;
    bool m_ready = false;
    bool m_timedOut = false;
    // Why the worker was killed, when it was.
    QString m_killedFor;
};

} // namespace kelmirad
