#pragma once

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVector>

namespace kelmirad {

// One soffice process converting a list of files with one profile. It reads LibreOffice's report
// of each file as it goes and kills the process, with everything it started, when no file
// advances within the time-out.
//
// LibreOffice handles the files in the order given and reports "convert <file> -> ..." on its
// output after loading a file and before storing it, or "could not be loaded" on its error output;
// so a file is finished once LibreOffice reports on the next one.
class LibreOfficeCall : public QObject {
    Q_OBJECT
public:
    struct Setup {
        QString executable;
        QString profileFolder;
        // Made by the call for links to the sources and LibreOffice's output; the owner removes it
        // once it has taken the outputs.
        QString workFolder;
        QString inputFilter;
        QString outputFormat;
        int startTimeoutMs = 0;
        int fileTimeoutMs = 0;
    };

    LibreOfficeCall(const Setup &setup, const QStringList &sources, QObject *parent = nullptr);
    ~LibreOfficeCall() override;

    void start();
    // Where LibreOffice writes the output of the file with this index.
    QString outputPath(int index) const;
    // Whether LibreOffice began to store the file; the output may still be incomplete.
    bool wasStored(int index) const { return m_stored.at(index); }

signals:
    // LibreOffice is done with the file; stored is false when it could not load it.
    void fileDone(int index, bool stored);
    // The process has ended. With an empty failure every file was reported through fileDone.
    // Otherwise the files from firstOpen on were not, and the output of firstOpen may be cut
    // short; failure is a German text saying what happened to LibreOffice.
    void finished(int firstOpen, const QString &failure);

private:
    bool prepareFolders(QStringList *arguments);
    void readOutput();
    void readErrors();
    void progressed();
    void timedOut();
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processFailed(QProcess::ProcessError error);
    void reportDoneUpTo(int index);
    void finishLater(const QString &failure);

    Setup m_setup;
    QStringList m_sources;
    QString m_outputSuffix;
    QVector<bool> m_stored;
    // Files LibreOffice has reported storing, and those it could not load.
    int m_storedCount = 0;
    int m_loadErrors = 0;
    int m_next = 0;
    bool m_timedOut = false;
    QByteArray m_errors;
    QString m_lastError;
    QProcess m_process;
    QTimer m_watchdog;
};

} // namespace kelmirad
