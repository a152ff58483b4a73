#pragma once

#include "DocumentConverter.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>

namespace kelmirad::test {

// The converter in LibreOffice's place for printing: a PDF target gets "%PDF-stand-in", the
// source's file name and, for DOCX files, the text of the body's paragraphs one per line, so that
// a test reads back what a printed page said. A ".docx" target is a copy of the source (turning a
// .dot into a document). Results come from the event loop. A source whose name holds a text of
// `failFor` fails with "Layout kaputt: <name>".
class TextLayout : public DocumentConverter {
public:
    struct Counters {
        int starts = 0;
        int stops = 0;
        // The bytes of every PDF laid out, in order; they outlive the converter.
        QList<QByteArray> pdfs;
    };
    explicit TextLayout(Counters &counters) : m_counters(counters) {}

    bool start() override;
    void stop() override;
    bool isStarted() const override { return m_started; }
    QString version() const override { return QStringLiteral("LibreOffice Text-Stand-in"); }
    QString errorString() const override { return m_startable ? QString() : QStringLiteral("soffice nicht gefunden"); }

    // What the stand-in lays out for a source.
    static QByteArray layOut(const QString &source);

    QStringList failFor;
    bool m_startable = true;
    // Source file names in the order they were handed over.
    QStringList sources;
    // The bytes written to each target.
    QHash<QString, QByteArray> written;

protected:
    void enqueue(JobId id, const ConversionRequest &request) override;

private:
    Counters &m_counters;
    bool m_started = false;
};

} // namespace kelmirad::test
