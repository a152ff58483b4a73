/*
 * Collects the results of several conversions in the order of add, whatever order they finish in.
 * add reserves a result and notes its index under the job's id; take fills it when the converter
 * reports that id and emits finished once nothing is pending.
 */
#include "ConversionBatch.h"

#include <QEventLoop>

namespace kelmirad {

ConversionBatch::ConversionBatch(DocumentConverter &converter, QObject *parent)
    : QObject(parent), m_converter(&converter)
{
    connect(&converter, &DocumentConverter::converted, this, &ConversionBatch::take);
}

ConversionBatch::~ConversionBatch()
{
    if (!m_converter)
        return;
    const QList<DocumentConverter::JobId> pending = m_pending.keys();
    // Cleared before withdrawing, so that take ignores a result that still arrives meanwhile.
    m_pending.clear();
    for (DocumentConverter::JobId id : pending)
        m_converter->withdraw(id);
}

void ConversionBatch::add(const ConversionRequest &request)
{
    ConversionResult placeholder;
    placeholder.source = request.source;
    placeholder.target = request.target;
    m_results.append(placeholder);
    if (!m_converter) {
        m_results.last().error = QStringLiteral("Die Dokumentensitzung wurde beendet.");
        return;
    }
    m_pending.insert(m_converter->submit(request), int(m_results.size()) - 1);
}

void ConversionBatch::waitForFinished()
{
    // With nothing pending no finished signal would come to end the loop.
    if (m_pending.isEmpty())
        return;
    QEventLoop loop;
    connect(this, &ConversionBatch::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void ConversionBatch::take(DocumentConverter::JobId id, const ConversionResult &result)
{
    const auto it = m_pending.constFind(id);
    if (it == m_pending.constEnd())
        return; // another caller's file
    // Stored before the erase, which invalidates the iterator holding the index.
    m_results[it.value()] = result;
    m_pending.erase(it);
    emit converted(result);
    if (m_pending.isEmpty())
        emit finished();
}

} // namespace kelmirad
