#pragma once

#include "DocumentConverter.h"

#include <QHash>
#include <QPointer>

namespace kelmirad {

// The files of one caller, e.g. the letters of a run: added one by one while the caller goes on
// writing further files, their results reported as each finishes. A batch dropped before its
// files are done withdraws those that still wait.
class ConversionBatch : public QObject {
    Q_OBJECT
public:
    explicit ConversionBatch(DocumentConverter &converter, QObject *parent = nullptr);
    ~ConversionBatch() override;

    void add(const ConversionRequest &request);
    int pendingCount() const { return int(m_pending.size()); }
    // Keeps the event loop running until every added file has its result.
    void waitForFinished();
    // In the order of add(); an entry whose file is still pending has ok false and no error.
    const QList<ConversionResult> &results() const { return m_results; }

signals:
    void converted(const kelmirad::ConversionResult &result);
    // The last pending file got its result.
    void finished();

private:
    void take(DocumentConverter::JobId id, const ConversionResult &result);

    QPointer<DocumentConverter> m_converter;
    QHash<DocumentConverter::JobId, int> m_pending;
    QList<ConversionResult> m_results;
};

} // namespace kelmirad
