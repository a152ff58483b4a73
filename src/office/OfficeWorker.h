#pragma once

#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QTimer>

namespace kelmirad {

// One worker process of our own (resources/office/office-worker.py on Debian's python3-uno) that
// keeps one LibreOffice alive with one profile and lays out one file at a time. It talks a line
// protocol of JSON objects on the worker's standard input and output: the worker says when
// LibreOffice is ready, then answers each request.
//
// The worker runs in a process group of its own with LibreOffice inside; a worker that does not
// get ready within the start time-out, or does not answer within the file time-out, is killed
// with the whole group.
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
        int startTimeoutMs = 0;
        int fileTimeoutMs = 0;
        // The worker readies its profile to serve as the template of other workers' profiles.
        bool prepareProfile = false;
    };

    explicit OfficeWorker(const Setup &setup, QObject *parent = nullptr);
    ~OfficeWorker() override;

    void start();
    // Hands over one request; ready() must have come and no request be open.
    void send(const QJsonObject &request);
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
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processFailed(QProcess::ProcessError error);
    void endLater(const QString &failure);

    Setup m_setup;
    QProcess m_process;
    QTimer m_watchdog;
    QByteArray m_errors;
    QString m_lastError;
    bool m_ready = false;
    bool m_timedOut = false;
};

} // namespace kelmirad
