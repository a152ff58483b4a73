/*
 * Carries requests to a subclass and brings results back through the event loop. submit() numbers
 * a request and passes it to enqueue(); the subclass answers with deliver(), which emits
 * converted(). The blocking calls run on top of that and need a running thread event loop.
 */
#include "DocumentConverter.h"

#include "ConversionBatch.h"

#include <QEventLoop>

namespace kelmirad {

DocumentConverter::DocumentConverter(QObject *parent) : QObject(parent) {}

DocumentConverter::JobId DocumentConverter::submit(const ConversionRequest &request)
{
    const JobId id = m_nextId++;
    // Counted before enqueue(), which may already call deliver().
    ++m_outstanding;
    enqueue(id, request);
    return id;
}

ConversionResult DocumentConverter::convert(const QString &source, const QString &target)
{
    return convertAll({ConversionRequest{source, target}}).constFirst();
}

QList<ConversionResult> DocumentConverter::convertAll(const QList<ConversionRequest> &requests)
{
    ConversionBatch batch(*this);
    for (const ConversionRequest &request : requests)
        batch.add(request);
    batch.waitForFinished();
    return batch.results();
}

void DocumentConverter::deliver(JobId id, const ConversionResult &result)
{
    // Queued, so a result delivered inside enqueue() still comes after submit() has returned the
    // id. The count falls before the signal, so waitForOutstanding() sees the new value when its
    // loop quits.
    QMetaObject::invokeMethod(this, [this, id, result] {
        --m_outstanding;
        emit converted(id, result);
    }, Qt::QueuedConnection);
}

void DocumentConverter::waitForOutstanding()
{
    while (m_outstanding > 0) {
        QEventLoop loop;
        connect(this, &DocumentConverter::converted, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

ConversionResult DocumentConverter::failure(const ConversionRequest &request, const QString &error)
{
    ConversionResult result;
    result.source = request.source;
    result.target = request.target;
    result.error = error;
    return result;
}

} // namespace kelmirad
