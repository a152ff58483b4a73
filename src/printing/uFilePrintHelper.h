#pragma once

#include "CoreInterfaces.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace kelmirad {

class ConversionBatch;
class DocumentConverter;

// Prints one file on a named printer by its type: Word files laid out to PDF (a letter's own PDF
// beside it when that is not older), Excel files laid out by LibreOffice Calc, PDF files as they
// are; every job goes to the printer as a PDF named after the file. Between the outermost
// BeginPrint and EndPrint one document session and one private folder of the print job serve all
// files; both are made at first need.
class TFilePrintHelper {
public:
    TFilePrintHelper();
    ~TFilePrintHelper();

    void BeginPrint();
    void EndPrint();
    int GetPrintCount() const { return FPrintCount; }
    void IncPrintCount() { ++FPrintCount; }
    bool IsPrinting() const { return FLock->IsLocked(); }

    // 1 printed, 0 a type that is not printed (nothing counted), -1 nothing printed: LastError()
    // tells why (missing file, unknown printer, printer or layout failure).
    int PrintFile(const QString &AFileName, const QString &APrinter);
    QString LastError() const { return FLastError; }
    // A file the job made itself (a separator sheet) under the job name `title`: no protocol
    // line, not counted. 1, or -1 with LastError().
    int PrintOwnFile(const QString &file, const QString &printer, const QString &title);

    // Lays the Word files out ahead, side by side, while the job goes on printing in its own
    // order; PrintFile then takes each one's PDF when it comes to it. Files with an up-to-date PDF
    // of their own are left out. Needs an open BeginPrint bracket. False when the job's session
    // cannot start (PrintFile then tells why, file by file).
    bool ConvertAhead(const QStringList &files);

    // The print job's document session, started at first need; null with LastError() set when it
    // cannot start.
    DocumentConverter *InitWordInstance();
    // The print job's private folder for laid-out files.
    QString WorkFolder();

    // The PDF beside a Word file (same name, ".pdf") when it exists and is not older than it.
    static QString OwnPdf(const QString &wordFile);

private:
    QString LayOut(const QString &file);
    bool Send(const QString &pdf, const QString &printer, const QString &title);
    void Discard(const QString &pdf);
    void SlowDown();

    std::shared_ptr<IWGLock> FLock;
    std::unique_ptr<DocumentConverter> FConverter;
    std::unique_ptr<ConversionBatch> FBatch;
    // Source file -> index of its result in FBatch.
    QHash<QString, int> FAhead;
    std::unique_ptr<QTemporaryDir> FFolder;
    int FNextName = 0;
    int FPrintCount = 0;
    QString FLastError;
};

} // namespace kelmirad
