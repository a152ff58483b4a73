#pragma once

#include "clsCache.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class IDCNode;
struct TDokKundeUnterRec;
struct TDokumentrec;

namespace kelmirad {
class DocxDocument;
class TFilePrintHelper;
}

// The print run: walks the selected nodes of the data-center tree, prints a separator sheet in
// front of every run, adviser, clerk and paper-category group, every open letter on printer 1
// with its attachments on printer 2, records the print in the letter and the run log and keeps
// the tree's counts. Reports every step to the print progress and honours its stop and continue
// between nodes. Reports go to the error collector as unit 36.
class TclsPrint {
public:
    TclsPrint();
    ~TclsPrint();

    void BeginPrint();
    void EndPrint();
    int GetPrintCount() const;
    void IncPrintCount();

    // One node and everything below it: true to go on, false when the user ended the print.
    bool PrintType3(IDCNode &node, bool printall, const QString &APrinter1, const QString &APrinter2, int &APrintDocCount);
    // Resets a letter node after its letter was made again: 1.
    int RegenerateType3(IDCNode &node);
    // The node or a node below it is a printed letter.
    static bool HasPrintedDoc(IDCNode &ANode);
    // 1 printed or skipped; -1 failed (LastError() tells why when printing failed).
    int PrintOneDoc(int dokid, const QString &APrinter1, const QString &APrinter2, bool printall);
    QString LastError() const { return xLastError; }

    // Lays the letters below the node out ahead, side by side, so that printing waits less; inside
    // a BeginPrint bracket.
    void ConvertAhead(IDCNode &node, bool printall);

    // Pages of the template's attachment document (0 when none) and whether the paper attachments
    // are printed with this template (true when the template is not found).
    void GetVorlage(int ADocID, int &AOutAnzSeiten, bool &AOutPrintUnterlagen);

    // Whether a paper row counts as replaced when the stored flag is not the last word: the letter
    // engine decides the flags of a letter before it stores them with the finished letter.
    using ErsetztOverride = std::function<std::optional<bool>(const TDokKundeUnterRec &row)>;
    // Fills the attachment cache with the documents of the letter's papers that are printed, each
    // catalogue text once; anzseiten gets their pages, with duplex printing their sheets (every
    // document rounded up by itself). 1, or -1 when the rows cannot be read.
    int GetUnterlagen(int dokID, int &anzseiten, const ErsetztOverride &ersetzt = {});

    // Unterlagentext, Dokument1, Seiten1, Dokument2, Seiten2 of the papers found by GetUnterlagen.
    TDBCache &UnterlagenCache() { return *xUnterlagenCache; }

    // The separator sheet of an adviser, clerk or paper category (number below 1: none shown);
    // 1, or -1 after a protocol line. Only with separator sheets switched on.
    int PrintTrennblatt(int beraternr, const QString &beratername, const QString &gstname, const QString &printername,
                        int AAnzahlBriefe);
    // The run's sheet with one line per child node; only with the delivery note switched on.
    int PrintTrennblattAktion(IDCNode &ATreeNode, const QString &APrinterName);
    // The template's attachment document of the letter; throws std::runtime_error when it fails.
    void PrintVorlagen(const TDokumentrec &letter, const QString &printer);
    // The attachment documents in the cache.
    void PrintUnterlagen(const QString &printer);

    kelmirad::TFilePrintHelper &PrintHelper() { return *FPrintHelper; }

private:
    // The sheet's template: ".dotx", else ".dot"; empty after the protocol line when neither exists.
    QString SheetTemplate(const QString &baseName);
    int PrintSheet(const QString &baseName, const std::function<void(kelmirad::DocxDocument &)> &fill, const QString &printer);
    void PrintEmptyAdviserLists(int run, const QString &printer);
    void PrintFailure(const QString &message);

    std::unique_ptr<kelmirad::TFilePrintHelper> FPrintHelper;
    std::unique_ptr<TDBCache> xUnterlagenCache;
    QString xLastError;
    int xSheetNumber = 0;
};

// Created at start-up.
extern TclsPrint *cPrint;
