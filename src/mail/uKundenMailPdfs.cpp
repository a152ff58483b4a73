/*
 * Converts mail attachments to PDF in one LibreOffice batch and remembers the outcome for each
 * source file. Convert filters the list, reserves a target name for each file left and runs the
 * batch; PdfOf and ErrorOf then only look up what it stored. Both maps use the absolute path as
 * key, and a key in either of them keeps the file from being tried again by the same object.
 */
#include "uKundenMailPdfs.h"

#include "ConversionBatch.h"
#include "DocumentConverter.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QString keyOf(const QString &file)
{
    // Makes the path absolute without resolving symbolic links. A relative path depends on the
    // current directory, which must be the same for Convert and the later lookups.
    return QFileInfo(file).absoluteFilePath();
}

} // namespace

TKundenMailPdfs::TKundenMailPdfs()
    : FFolder(std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("kelmirad-kundenmail-XXXXXX"))))
{
}

TKundenMailPdfs::~TKundenMailPdfs() = default;

bool TKundenMailPdfs::IsPdf(const QString &file)
{
    // Only the last extension counts: "a.PDF" is a PDF, "a.pdf.docx" is not.
    return QFileInfo(file).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QString TKundenMailPdfs::Folder() const
{
    return FFolder->isValid() ? FFolder->path() : QString();
}

QString TKundenMailPdfs::PdfOf(const QString &file) const
{
    return FPdf.value(keyOf(file));
}

QString TKundenMailPdfs::ErrorOf(const QString &file) const
{
    return FError.value(keyOf(file));
}

QString TKundenMailPdfs::TargetFor(const QString &file)
{
    const QFileInfo info(file);
    const QString name = info.completeBaseName();
    QString pdfName = name + QStringLiteral(".pdf");
    // The counter is not reset for a new name: Brief.docx, a second Brief.docx, Info.docx and a
    // second Info.docx from four folders give "Brief.pdf", "Brief (1).pdf", "Info.pdf" and "Info
    // (2).pdf".
    while (FTaken.contains(pdfName) || info.dir().exists(pdfName)) {
        ++FCounter;
        pdfName = name + QStringLiteral(" (") + QString::number(FCounter) + QStringLiteral(").pdf");
    }
    // Reserved now, since the file itself appears only when the batch runs.
    FTaken.insert(pdfName);
    return QDir(FFolder->path()).filePath(pdfName);
}

void TKundenMailPdfs::Convert(const QStringList &files)
{
    QList<kelmirad::ConversionRequest> requests;
    for (const QString &file : files) {
        const QString key = keyOf(file);
        if (file.trimmed().isEmpty() || IsPdf(file) || FPdf.contains(key) || FError.contains(key) || !QFileInfo(file).isFile())
            continue;
        if (!FFolder->isValid()) {
            FError.insert(key, QStringLiteral("Kein temporärer Ordner für die PDF-Dateien: ") + FFolder->errorString());
            continue;
        }
        requests << kelmirad::ConversionRequest{key, TargetFor(file)};
        // Marked at once, so that a file named twice in the list is handed over once.
        FError.insert(key, QString());
    }
    if (requests.isEmpty())
        return;

    kelmirad::DocumentSession &session = kelmirad::documentSession();
    // Remembered before the start, so that a session somebody else is using is left running.
    const bool startedHere = !session.isRunning();
    QString failure;
    try {
        if (session.start() != 1 || !session.converter()) {
            failure = QStringLiteral("Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden.");
        } else {
            // The batch refers to the session's converter; its scope ends before the session is
            // stopped below.
            kelmirad::ConversionBatch batch(*session.converter());
            for (const kelmirad::ConversionRequest &request : requests)
                batch.add(request);
            batch.waitForFinished();
            for (const kelmirad::ConversionResult &result : batch.results()) {
                // A reported success counts only if the file is really there. Success also removes
                // the empty mark from FError.
                if (result.ok && QFileInfo(result.target).isFile()) {
                    FError.remove(result.source);
                    FPdf.insert(result.source, result.target);
                } else {
                    FError.insert(result.source, result.error.isEmpty() ? QStringLiteral("Die PDF-Datei wurde nicht erzeugt! Datei: ") + result.target
                                                                        : result.error);
                }
            }
        }
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // A failed start or an exception concerns the whole batch; files that already have their PDF
    // keep it.
    if (!failure.isEmpty())
        for (const kelmirad::ConversionRequest &request : requests)
            if (!FPdf.contains(request.source))
                FError.insert(request.source, failure);
    if (startedHere)
        session.stop();
}
