/*
 * Both public shortcuts lead to ConvertFileToPdfWithWord, which checks the target and the source
 * before it touches the document session. Then it starts the session if needed, converts and looks
 * for the PDF on disk. Errors come back as text in AErrorMsg, which is cleared at the start of
 * each call.
 */
#include "uPDFConverter.h"

#include "DocumentConverter.h"
#include "DocumentSession.h"

#include <QFileInfo>

namespace kelmirad {

bool TPDFConverter::ConvertFileToPdfWithWord(const QString &AFile, const QString &APdfFile, QString &AErrorMsg)
{
    AErrorMsg.clear();
    // An existing PDF file is never overwritten; that message wins over a missing source.
    if (QFileInfo::exists(APdfFile)) {
        AErrorMsg = QStringLiteral("Die Zieldatei kann nicht überschrieben werden! Datei: ") + APdfFile;
        return false;
    }
    if (!QFileInfo(AFile).isFile()) {
        AErrorMsg = QStringLiteral("Die zu konvertierende Datei existiert nicht! Datei: ") + AFile;
        return false;
    }
    DocumentSession &session = documentSession();
    // Remembered before start(), so that a session someone else has running, such as that of a
    // print job, is not stopped under them.
    const bool startedHere = !session.isRunning();
    try {
        if (session.start() != 1 || !session.converter()) {
            AErrorMsg = QStringLiteral("Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden.");
            return false;
        }
        const ConversionResult result = session.converter()->convert(AFile, APdfFile);
        if (!result.ok)
            AErrorMsg = result.error;
    } catch (const std::exception &e) {
        AErrorMsg = QString::fromUtf8(e.what());
    }
    if (startedHere)
        session.stop();
    // The file on disk decides the return value, not result.ok; the general message is set only
    // when the conversion left no text of its own.
    const bool exists = QFileInfo(APdfFile).isFile();
    if (!exists && AErrorMsg.isEmpty())
        AErrorMsg = QStringLiteral("Die PDF-Datei wurde nicht erzeugt! Datei: ") + APdfFile;
    return exists;
}

bool TPDFConverter::ConvertDocToPdf(const QString &ADocFile, const QString &APdfFile, QString &AErrorMsg)
{
    return ConvertFileToPdfWithWord(ADocFile, APdfFile, AErrorMsg);
}

bool TPDFConverter::ConvertTxtToPdf(const QString &ATxtFile, const QString &APdfFile, QString &AErrorMsg)
{
    return ConvertFileToPdfWithWord(ATxtFile, APdfFile, AErrorMsg);
}

} // namespace kelmirad
