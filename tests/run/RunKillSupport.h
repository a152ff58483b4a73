#pragma once

#include "DocumentConverter.h"

#include <QFile>
#include <QSaveFile>

namespace kelmirad::test {

// Lays nothing out: every letter has one page, and a PDF target gets a small whole PDF file.
class InstantLayout : public DocumentConverter {
public:
    bool start() override { return m_started = true; }
    void stop() override { m_started = false; }
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("Stand-in"); }
    QString errorString() const override { return QString(); }

protected:
    void enqueue(JobId id, const ConversionRequest &request) override
    {
        if (!request.target.isEmpty()) {
            QSaveFile pdf(request.target);
            if (pdf.open(QIODevice::WriteOnly)) {
                pdf.write("%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n");
                pdf.commit();
            }
        }
        deliver(id, {request.source, request.target, true, 1, QString()});
    }

private:
    bool m_started = false;
};

} // namespace kelmirad::test
