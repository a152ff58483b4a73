#pragma once

#include "ListTemplate.h"

#include <QList>
#include <QString>
#include <functional>

namespace kelmirad {

// Where the time of the lists goes, summed since the last reset: reading the rows, filling the
// templates, laying the PDF lists out (for the benchmark).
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

// Writes lists. XLSX lists go straight to their files; DOCX lists are filled into a private
// temporary folder first and then handed to the document session as one batch, so that its
// processes lay them out side by side. Every file replaces its old one in one step: a list that
// fails leaves the old file as it was.
class ListOutput {
public:
    // Each job's error tells how it went; `done`, when given, is told the number of lists
    // finished so far, as each one finishes.
    static void write(QList<ListJob> &jobs, const std::function<void(int)> &done = {});
    // Lays the list out to a PDF file in `folder` (for printing) and returns its path, or throws
    // std::runtime_error with a German reason.
    static QString layOut(const ListJob &job, const QString &folder);
};

} // namespace kelmirad
