/*
 * Turns files into PDFs and hands them to a printer, with one document session shared inside a
 * BeginPrint/EndPrint bracket. PrintFile and PrintOwnFile get the PDF from LayOut, pass it to Send
 * and let Discard remove it. ConvertAhead can queue Word files in FBatch beforehand; FAhead maps a
 * file's path to its place in that batch, where LayOut picks it up. The outermost EndPrint ends
 * the session and drops the work folder. Failures leave their reason in FLastError.
 */
#include "uFilePrintHelper.h"

#include "CentralVar.h"
#include "ConversionBatch.h"
#include "DocumentConverter.h"
#include "DocumentSession.h"
#include "Printers.h"
#include "uFileHelper.h"
#include "uPrintProgressService.h"
#include "uWGLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace kelmirad {

TFilePrintHelper::TFilePrintHelper() : FLock(TWGLock::Create()) {}

TFilePrintHelper::~TFilePrintHelper()
{
    // The batch was made on a reference to the converter, so it has to go first.
    FBatch.reset();
    if (FConverter)
        FConverter->stop();
}

void TFilePrintHelper::BeginPrint()
{
    FLock->Lock();
}

void TFilePrintHelper::EndPrint()
{
    FLock->UnLock();
    // An inner bracket ends here, which lets the files of a job share one session.
    if (FLock->IsLocked())
        return;
    FPrintCount = 0;
    // Goes before the converter it uses is stopped. Dropping the folder below also deletes PDFs
    // laid out ahead but not printed, so the names can start again from 1.
    FBatch.reset();
    FAhead.clear();
    if (FConverter)
        FConverter->stop();
    FConverter.reset();
    FFolder.reset();
    FNextName = 0;
}

DocumentConverter *TFilePrintHelper::InitWordInstance()
{
    if (FConverter && FConverter->isStarted())
        return FConverter.get();
    // A session that went down takes the files laid out ahead along; they are laid out anew.
    FBatch.reset();
    FAhead.clear();
    try {
        FConverter = documentSession().factory().make();
    } catch (const std::exception &e) {
        FConverter.reset();
        FLastError = QString::fromUtf8(e.what());
        return nullptr;
    }
    if (!FConverter || !FConverter->start()) {
        FLastError = QStringLiteral("Die Dokumentensitzung (LibreOffice) kann nicht gestartet werden.")
                     + (FConverter && !FConverter->errorString().isEmpty() ? QLatin1Char(' ') + FConverter->errorString() : QString());
        FConverter.reset();
        return nullptr;
    }
    return FConverter.get();
}

QString TFilePrintHelper::WorkFolder()
{
    if (!FFolder || !FFolder->isValid())
        FFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kelmirad-druck-XXXXXX"));
    return FFolder->isValid() ? FFolder->path() : QString();
}

QString TFilePrintHelper::OwnPdf(const QString &wordFile)
{
    const QFileInfo word(wordFile);
    const QFileInfo pdf(word.dir().filePath(word.completeBaseName() + QStringLiteral(".pdf")));
    // A PDF beside the Word file serves if it is not older: one of 10:00 fits a Word file of
    // 10:00, but not one changed at 10:01.
    if (pdf.isFile() && pdf.lastModified() >= word.lastModified())
        return pdf.filePath();
    return QString();
}

bool TFilePrintHelper::ConvertAhead(const QStringList &files)
{
    QList<ConversionRequest> requests;
    // Leaves out other file types, files queued already, missing files and those with a current
    // PDF. If none remain, no session is started.
    for (const QString &file : files)
        if (TFileHelper::GetFileType(file) == TFileHelper::ftWord && !FAhead.contains(file) && QFileInfo(file).isFile()
            && OwnPdf(file).isEmpty())
            requests.push_back({file, QString()});
    if (requests.isEmpty())
        return true;
    // Comes before the batch is looked at, since starting a new session clears FBatch and FAhead.
    DocumentConverter *converter = InitWordInstance();
    const QString folder = WorkFolder();
    if (!converter || folder.isEmpty())
        return false;
    if (!FBatch)
        FBatch = std::make_unique<ConversionBatch>(*converter);
    for (ConversionRequest &request : requests) {
        request.target = QDir(folder).filePath(QStringLiteral("%1.pdf").arg(++FNextName));
        // The size before add is the place of this request's result: with 3 results so far it is
        // index 3.
        FAhead.insert(request.source, int(FBatch->results().size()));
        FBatch->add(request);
    }
    return true;
}

// The PDF to send for a Word or Excel file; empty with FLastError set when it cannot be made.
QString TFilePrintHelper::LayOut(const QString &file)
{
    // Tries the cheapest source first: a current PDF beside the file, then the batch, then a
    // conversion on the spot. Excel files go straight to the conversion.
    if (TFileHelper::GetFileType(file) == TFileHelper::ftWord) {
        const QString own = OwnPdf(file);
        if (!own.isEmpty())
            return own;
        const auto ahead = FAhead.constFind(file);
        if (ahead != FAhead.constEnd() && FBatch) {
            const int index = ahead.value();
            auto finished = [&] {
                const ConversionResult &r = FBatch->results().at(index);
                return r.ok || !r.error.isEmpty();
            };
            // The signal may belong to another file of the batch, so the result is checked after
            // each wake-up. Checking before the first wait matters too, as a finished file need
            // not bring another signal.
            while (!finished()) {
                QEventLoop loop;
                QObject::connect(FBatch.get(), &ConversionBatch::converted, &loop, &QEventLoop::quit);
                loop.exec();
            }
            const ConversionResult result = FBatch->results().at(index);
            // The entry goes because the PDF is deleted after sending; a second print of the file
            // is laid out anew.
            FAhead.remove(file);
            if (result.ok)
                return result.target;
            FLastError = result.error;
            return QString();
        }
    }
    DocumentConverter *converter = InitWordInstance();
    const QString folder = WorkFolder();
    if (!converter)
        return QString();
    if (folder.isEmpty()) {
        FLastError = QStringLiteral("Kein temporärer Ordner für den Druck.");
        return QString();
    }
    const QString target = QDir(folder).filePath(QStringLiteral("%1.pdf").arg(++FNextName));
    const ConversionResult result = converter->convert(file, target);
    if (!result.ok) {
        FLastError = result.error.isEmpty() ? QStringLiteral("Die Datei %1 konnte nicht gesetzt werden.").arg(file) : result.error;
        return QString();
    }
    return target;
}

bool TFilePrintHelper::Send(const QString &pdf, const QString &printer, const QString &title)
{
    const PrintJob job = printers().printFile(printer, pdf, title);
    if (!job.ok()) {
        FLastError = job.error.isEmpty() ? QStringLiteral("Der Drucker \"%1\" hat die Datei %2 nicht angenommen.").arg(printer, title)
                                         : job.error;
        return false;
    }
    return true;
}

// Some printers lose jobs that come too fast; the window stays responsive while it waits.
void TFilePrintHelper::SlowDown()
{
    const int pause = CentralVar().SlowDownPrinting;
    if (pause <= 0)
        return;
    const QDeadlineTimer until(pause);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asks for 10 ms at most and no more than what is left: with 4 ms to go it sleeps 4.
        QThread::msleep(ulong(qMin<qint64>(10, qMax<qint64>(0, until.remainingTime()))));
    }
}

// A PDF the job laid out goes once it was sent, so that a long job does not fill the disk.
void TFilePrintHelper::Discard(const QString &pdf)
{
    // The folder check keeps PDFs that lie beside their Word file; LayOut can return one of those.
    if (FFolder && FFolder->isValid() && QFileInfo(pdf).path() == FFolder->path())
        QFile::remove(pdf);
}

// Unlike PrintFile it takes the title from the caller, writes no protocol line, leaves FPrintCount
// alone and makes no pause.
int TFilePrintHelper::PrintOwnFile(const QString &file, const QString &printer, const QString &title)
{
    FLastError.clear();
    BeginPrint();
    const QString pdf = TFileHelper::GetFileType(file) == TFileHelper::ftPdf ? file : LayOut(file);
    const bool sent = !pdf.isEmpty() && Send(pdf, printer, title);
    if (pdf != file)
        Discard(pdf);
    EndPrint();
    return sent ? 1 : -1;
}

// Gives 1 when sent, 0 for a type that is not printed, and -1 with FLastError set on failure. A
// missing file is in the protocol and the count already, a 0 is in neither.
int TFilePrintHelper::PrintFile(const QString &AFileName, const QString &APrinter)
{
    FLastError.clear();
    const int type = TFileHelper::GetFileType(AFileName);
    if (type == TFileHelper::ftOther)
        return 0;
    PrintProgress()->AddToProtokoll(QStringLiteral("    ") + AFileName);
    ++FPrintCount;
    if (!QFileInfo(AFileName).isFile()) {
        FLastError = QStringLiteral("Die Datei %1 existiert nicht.").arg(AFileName);
        return -1;
    }
    // A single file outside a print job gets a bracket of its own.
    BeginPrint();
    const QString pdf = type == TFileHelper::ftPdf ? AFileName : LayOut(AFileName);
    const bool sent = !pdf.isEmpty() && Send(pdf, APrinter, QFileInfo(AFileName).fileName());
    // Has to come before EndPrint, which may drop the folder that Discard compares with.
    if (pdf != AFileName)
        Discard(pdf);
    EndPrint();
    if (!sent)
        return -1;
    SlowDown();
    return 1;
}

} // namespace kelmirad
