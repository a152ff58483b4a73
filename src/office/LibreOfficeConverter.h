#pragma once

#include "DocumentConverter.h"

#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <vector>

namespace kelmirad {

class LibreOfficeCall;

struct LibreOfficeOptions {
    // Overridable so that tests can put a stand-in in its place.
    QString executable = QStringLiteral("soffice");
    // LibreOffice processes running side by side, each with a profile of its own: processes
    // sharing a profile silently lose files.
    int processCount = 4;
    int maxFilesPerCall = 200;
    // A process is killed when it shows no progress for this long: the start allowance plus one
    // file's allowance for its first file, one file's allowance for every further one.
    int startTimeoutMs = 60'000;
    int fileTimeoutMs = 60'000;
    // Where the profiles and the work files go; empty means the system's temporary folder.
    QString workFolder;
};

// Lays documents out with LibreOffice headless. Files are queued and handed to several soffice
// processes in calls of many files each; results are delivered as each file finishes.
//
// A call that hangs or dies is killed; the files it had finished count, the file it was working
// on is tried once more on its own, the rest go back to the queue. A file that fails on its own is
// reported as failed. Outputs are checked (a readable PDF, a complete DOCX package) before they are
// moved to their target name in one step.
class LibreOfficeConverter : public DocumentConverter {
    Q_OBJECT
public:
    explicit LibreOfficeConverter(const LibreOfficeOptions &options = {}, QObject *parent = nullptr);
    ~LibreOfficeConverter() override;

    bool start() override;
    void stop() override;
    bool isStarted() const override { return m_workFolder != nullptr; }
    QString version() const override { return m_version; }
    QString errorString() const override { return m_error; }

protected:
    void enqueue(JobId id, const ConversionRequest &request) override;

private:
    struct Job {
        JobId id = 0;
        ConversionRequest request;
        QString inputFilter;
        QString outputFormat;
        // Goes to LibreOffice on its own: a call died while working on it.
        bool alone = false;
    };
    struct Slot {
        LibreOfficeCall *call = nullptr;
        QString folder;
        std::vector<Job> jobs;
        std::vector<bool> delivered;
    };

    bool readVersion();
    void scheduleDispatch();
    void dispatch();
    std::vector<Job> takeCall();
    void startCall(int slotIndex, std::vector<Job> jobs);
    void fileDone(int slotIndex, int index, bool stored);
    void callFinished(int slotIndex, int firstOpen, const QString &failure);
    // Removes the call's work folder; while the process may still run, kills it first.
    void endCall(Slot &slot, bool running);
    bool complete(Slot &slot, int index);
    void fail(Slot &slot, int index, const QString &reason);
    QString profileFolder(int slotIndex) const;

    LibreOfficeOptions m_options;
    std::unique_ptr<QTemporaryDir> m_workFolder;
    std::vector<Slot> m_slots;
    std::deque<Job> m_queue;
    QString m_version;
    QString m_error;
    quint64 m_callCount = 0;
    bool m_dispatchScheduled = false;
};

} // namespace kelmirad
