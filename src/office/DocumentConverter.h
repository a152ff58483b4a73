#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace kelmirad {

// One file to lay out. The target's suffix chooses the format: ".pdf", or ".docx" to turn a
// .doc or .rtf file into a document the DOCX engine can open. An empty target asks for the page
// count alone: the file is laid out and nothing is written.
struct ConversionRequest {
    QString source;
    QString target;
    // Waiting files of a higher rank go first; of one rank, in the order they came.
    int rank = 0;
};

struct ConversionResult {
    QString source;
    QString target;
    bool ok = false;
    // Pages of a PDF target or of a request for the page count alone; -1 for other targets and
    // failures.
    int pageCount = -1;
    // German text naming the file; empty on success.
    QString error;
};

// The document session that stands in for the office application: it is started and stopped
// around a run and lays documents out. Tests put a fake in its place.
//
// Results always arrive through converted() from the event loop, never inside submit(), so a
// caller may note the returned id before its result can come.
class DocumentConverter : public QObject {
    Q_OBJECT
public:
    using JobId = quint64;

    explicit DocumentConverter(QObject *parent = nullptr);

    virtual bool start() = 0;
    // Abandons every file not yet converted; their results report the abort.
    virtual void stop() = 0;
    virtual bool isStarted() const = 0;
    virtual QString version() const = 0;
    // Why start() failed.
    virtual QString errorString() const = 0;

    JobId submit(const ConversionRequest &request);
    // The caller no longer wants the file: when it still waits, it is taken out of the queue and
    // its result reports that; a file under way finishes as usual.
    virtual void withdraw(JobId id) { Q_UNUSED(id); }

    // Waits for the file, keeping the event loop running.
    ConversionResult convert(const QString &source, const QString &target);
    // Results in the order of the requests.
    QList<ConversionResult> convertAll(const QList<ConversionRequest> &requests);

    // Files handed over whose result has not come yet.
    int outstanding() const { return m_outstanding; }
    // Keeps the event loop running until every file handed over has its result, so that the
    // callers finish their files before the session ends.
    void waitForOutstanding();

signals:
    void converted(kelmirad::DocumentConverter::JobId id, const kelmirad::ConversionResult &result);

protected:
    virtual void enqueue(JobId id, const ConversionRequest &request) = 0;
    // Hands a result to the event loop, which emits converted().
    void deliver(JobId id, const ConversionResult &result);
    static ConversionResult failure(const ConversionRequest &request, const QString &error);

private:
    JobId m_nextId = 1;
    int m_outstanding = 0;
};

} // namespace kelmirad
