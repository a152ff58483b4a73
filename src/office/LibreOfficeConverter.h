#pragma once

#include "DocumentConverter.h"
#include "WorkFolder.h"

#include <QJsonObject>

#include <deque>
#include <memory>
#include <vector>

namespace kelmirad {

class OfficeProfileTemplate;
class OfficeWorker;

struct LibreOfficeOptions {
    // More processes than this make layout slower again on the machines we run on.
    static constexpr int maxProcessCount = 8;
    // The number of cores, at most maxProcessCount.
    static int defaultProcessCount();

    // Overridable so that tests can put a stand-in in its place.
    QString executable = QStringLiteral("soffice");
    // The interpreter with Debian's python3-uno, and the worker script it runs; an empty script
    // runs the worker built into the program.
    QString python = QStringLiteral("/usr/bin/python3");
    QString workerScript;
    // LibreOffice processes running side by side, each with a profile of its own: processes
    // sharing a profile silently lose files.
    int processCount = defaultProcessCount();
    // A worker is restarted after this many files to bound LibreOffice's memory.
    int filesPerProcess = 2000;
    // A worker is killed when LibreOffice is not ready within the start time-out; while it works
    // on a file, when it used less than a fiftieth of a processor within the hang window (it
    // hangs), or when the file took longer than the file time-out plus the time per MB of the
    // file's size (it works without end).
    int startTimeoutMs = 60'000;
    int hangWindowMs = 60'000;
    int fileTimeoutMs = 60'000;
    int fileTimeoutPerMBMs = 3'600'000;
    // Where the profiles and the work files go; empty means the system's temporary folder.
    QString workFolder;
    // The profile prepared once and copied for every worker (see OfficeProfileTemplate); empty:
    // every worker makes a new profile of its own.
    QString profileTemplate = defaultProfileTemplate();
    // In the user's cache folder.
    static QString defaultProfileTemplate();
};

// Lays documents out with LibreOffice processes that stay alive for the whole session: start()
// starts one worker per slot, each with its own LibreOffice and profile, and every file goes to
// whichever worker is free, one file at a time, as it is submitted; a busy worker is handed the
// next files ahead, so that it never waits for this program between two files. A request
// without a target gets its page count from LibreOffice's layout; nothing is written then.
//
// A file that hangs, takes too long or crashes its worker: the worker is killed with its
// LibreOffice, started again, and the file tried once more; when that fails too, the file alone
// is reported as failed.
// Outputs are checked (a readable PDF, a complete DOCX package) before they are moved to their
// target name in one step.
class LibreOfficeConverter : public DocumentConverter {
    Q_OBJECT
public:
    explicit LibreOfficeConverter(const LibreOfficeOptions &options = {}, QObject *parent = nullptr);
    ~LibreOfficeConverter() override;

    // Waits until every worker is ready; fails when LibreOffice is missing or does not start.
    bool start() override;
    void stop() override;
    void withdraw(JobId id) override;
    bool isStarted() const override { return m_workFolder != nullptr; }
    QString version() const override { return m_version; }
    QString errorString() const override { return m_error; }
    int processCount() const { return m_options.processCount; }

protected:
    void enqueue(JobId id, const ConversionRequest &request) override;

private:
    struct Job {
        JobId id = 0;
        ConversionRequest request;
        QString inputFilter;
        // "pdf", "docx", or empty for the page count alone.
        QString format;
        int tries = 0;
        // Withdrawn while handed ahead: its result was reported, its layout is thrown away.
        bool withdrawn = false;
    };
    enum class State { Starting, Idle, Busy, Leaving, Down };
    struct Slot {
        OfficeWorker *worker = nullptr;
        State state = State::Starting;
        // The file under way first, then those handed ahead, which wait in the worker's input.
        std::deque<Job> jobs;
        int files = 0;
    };

    bool readVersion();
    bool prepareProfileTemplate();
    bool startWorkers();
    // Copies the profile template into every slot's profile folder that does not exist yet.
    void copyProfiles();
    void startWorker(int slotIndex);
    void workerReady(int slotIndex);
    void workerAnswered(int slotIndex, const QJsonObject &answer);
    void workerEnded(int slotIndex, const QString &failure, bool wasReady);
    void scheduleDispatch();
    void dispatch();
    // Whether the slot's busy worker gets the first waiting file ahead: it begins the moment the
    // file before is answered, not when this program next turns to the worker. Only behind files
    // of rank 0 or more, and only such a file: a long file of a lower rank would keep those
    // waiting behind it from a worker that becomes free meanwhile.
    bool handsAhead(const Slot &slot) const;
    void send(int slotIndex, Job job);
    ConversionResult result(const Job &job, const QJsonObject &answer);
    void retryOrFail(Job job, const QString &failure);
    void fail(const Job &job, const QString &reason);
    bool anyWorkerAlive() const;
    QString outputPath(const Job &job) const;
    QString profileFolder(int slotIndex) const;
    QString tempFolder() const;
    OfficeWorker *newWorker(const QString &profileFolder, bool prepareProfile);

    LibreOfficeOptions m_options;
    std::unique_ptr<WorkFolder> m_workFolder;
    // Set while a usable template stands for this session.
    std::unique_ptr<OfficeProfileTemplate> m_profileTemplate;
    std::vector<Slot> m_slots;
    std::deque<Job> m_queue;
    QString m_version;
    QString m_error;
    // Why the last worker that could not start did not.
    QString m_startFailure;
    bool m_dispatchScheduled = false;
};

} // namespace kelmirad
