#pragma once

#include "ListTemplate.h"
#include "WorkFolder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace kelmirad {

// Where the time of the lists goes, summed since the last reset: reading the rows, filling the
// templates (on their threads, summed over them), waiting for the lists to be finished (for the
// benchmark).
struct ListStages {
    qint64 readNs = 0;
    qint64 fillNs = 0;
    qint64 layoutNs = 0;
};
ListStages &listStages();

// One list to write: the template it is filled from, its rows and parameters and its file.
struct ListJob {
    const ListTemplate *report = nullptr;
    ListRows rows;
    ListParams params;
    QString target;   // ".pdf" lays a DOCX template out; ".xlsx" is written as filled
    QString error;    // set by write(): empty when the file was written
};

// Keeps the document session running while it lives, so that many list calls share one start of
// LibreOffice; stops it at the end only when it started it.
class ListSession {
public:
    // Starts nothing when not `needed` (no list is laid out).
    explicit ListSession(bool needed);
    ~ListSession();
    ListSession(const ListSession &) = delete;
    ListSession &operator=(const ListSession &) = delete;

private:
    bool m_startedHere = false;
};

class ConversionBatch;
class ListFill;

// Lists on their way: each is filled on a thread of the list fillers (shared by all lists on their
// way) into a private temporary folder and a DOCX list handed to the document session as soon as
// it is filled, larger lists before smaller ones, while the caller goes on. No list reaches its
// file before finish(); lists dropped unfinished withdraw their layouts.
class PendingLists : public QObject {
public:
    ~PendingLists() override;
    PendingLists(const PendingLists &) = delete;
    PendingLists &operator=(const PendingLists &) = delete;

    // Waits for the lists, keeping the event loop running, then replaces every list's file in one
    // step; each job's error tells how it went (a list that fails leaves its old file as it was).
    // `done`, when given, is told the number of lists finished so far.
    void finish(const std::function<void(int)> &done = {});
    QList<ListJob> &jobs() { return m_jobs; }

private:
    friend class ListOutput;
    explicit PendingLists(QList<ListJob> jobs);
    void filled(int index, const QString &error, qint64 fillNs);
    void converted();
    QString sourceOf(int index) const;
    QString layoutOf(int index) const;

    QList<ListJob> m_jobs;
    // None when it could not be made; m_workError says why.
    std::unique_ptr<WorkFolder> m_work;
    QString m_workError;
    std::unique_ptr<ListSession> m_session;
    std::unique_ptr<ConversionBatch> m_batch;
    // The job of each file handed to the batch, in the batch's order.
    QList<int> m_batchJobs;
    std::vector<std::unique_ptr<ListFill>> m_fills;
    int m_filling = 0;
    int m_finished = 0;
    std::function<void()> m_wake;
};

// Writes lists: XLSX lists as filled, DOCX lists laid out to PDF by the document session's
// processes side by side.
class ListOutput {
public:
    // Starts the lists and returns them on their way (see PendingLists).
    static std::unique_ptr<PendingLists> fill(QList<ListJob> jobs);
    // fill() and finish() in one.
    static void write(QList<ListJob> &jobs, const std::function<void(int)> &done = {});
    // Lays the list out to a PDF file in `folder` (for printing) and returns its path, or throws
    // std::runtime_error with a German reason.
    static QString layOut(const ListJob &job, const QString &folder);
};

} // namespace kelmirad
