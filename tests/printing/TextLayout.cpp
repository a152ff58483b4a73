/*
 * Produces predictable text where a real converter would lay out a page, so that tests can compare
 * printed bytes. A request enters through enqueue(), which notes the source at once and does the
 * work in a later turn of the event loop. There it ends in one of three ways, a failure, a plain
 * copy or the bytes from layOut(), and delivers one result.
 */
#include "TextLayout.h"

#include "DocxDocument.h"
#include "DocxError.h"
#include "DocxStory.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace kelmirad::test {

bool TextLayout::start()
{
    if (!m_startable)
        return false;
    ++m_counters.starts;
    m_started = true;
    return true;
}

void TextLayout::stop()
{
    // A stop without a running start is not counted, so the stops tell how many sessions really
    // ended.
    if (m_started)
        ++m_counters.stops;
    m_started = false;
}

QByteArray TextLayout::layOut(const QString &source)
{
    QByteArray bytes = "%PDF-stand-in\n" + QFileInfo(source).fileName().toUtf8() + '\n';
    if (source.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive) || source.endsWith(QLatin1String(".dotx"), Qt::CaseInsensitive)) {
        try {
            const std::unique_ptr<DocxDocument> doc = DocxDocument::open(source);
            DocxStory &body = doc->body();
            for (int i = 0; i < body.paragraphCount(); ++i)
                bytes += body.textAt(i).text().toUtf8() + '\n';
        } catch (const DocxError &) {
            // An unreadable document still yields bytes, with this word in place of the text.
            bytes += "unlesbar\n";
        }
    }
    return bytes;
}

void TextLayout::enqueue(JobId id, const ConversionRequest &request)
{
    sources << QFileInfo(request.source).fileName();
    // The request is copied because enqueue() returns before the work runs. With this as context,
    // a destroyed converter gets no late call.
    QTimer::singleShot(0, this, [this, id, request] {
        for (const QString &bad : failFor)
            if (request.source.contains(bad)) {
                deliver(id, failure(request, QStringLiteral("Layout kaputt: ") + QFileInfo(request.source).fileName()));
                return;
            }
        if (request.target.endsWith(QLatin1String(".docx"))) {
            // QFile::copy refuses an existing target, so an old one has to go first.
            QFile::remove(request.target);
            deliver(id, {request.source, request.target, QFile::copy(request.source, request.target), -1, QString()});
            return;
        }
        const QByteArray bytes = layOut(request.source);
        QFile target(request.target);
        const bool ok = target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size();
        target.close();
        written.insert(request.target, bytes);
        m_counters.pdfs << bytes;
        deliver(id, {request.source, request.target, ok, ok ? 1 : -1, ok ? QString() : QStringLiteral("nicht geschrieben")});
    });
}

} // namespace kelmirad::test
