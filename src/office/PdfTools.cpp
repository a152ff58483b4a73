/*
 * Counts pages by reading the PDF into memory and having qpdf parse it there; failures leave
 * through one lambda that returns -1 and, if asked, a German reason.
 */
#include "PdfTools.h"

#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDF.hh>

#include <exception>

namespace kelmirad::PdfTools {

int pageCount(const QString &path, QString *errorMessage)
{
    const auto fail = [&](const QString &reason) {
        if (errorMessage)
            *errorMessage = reason;
        return -1;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("Die PDF-Datei existiert nicht: %1").arg(path));
    // Read in one piece: qpdf seeks back and forth, and on a file each seek is a system call.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die PDF-Datei %1 ist nicht lesbar: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        // qpdf keeps using this buffer without copying it, so bytes is declared before pdf and
        // outlives it; the name only labels qpdf's messages.
        pdf.processMemoryFile(QFile::encodeName(path).constData(), bytes.constData(), size_t(bytes.size()));
        return int(pdf.getAllPages().size());
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Die PDF-Datei %1 ist nicht lesbar: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace kelmirad::PdfTools
