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
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        pdf.processFile(QFile::encodeName(path).constData());
        return int(pdf.getAllPages().size());
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Die PDF-Datei %1 ist nicht lesbar: %2").arg(path, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace kelmirad::PdfTools
