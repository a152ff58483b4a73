#pragma once

#include "clsCache.h"
#include "clsDokument.h"
#include "uSheetPrinter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class IDCNode;
struct TDokKundeUnterRec;

namespace kelmirad {
class TFilePrintHelper;
}

// The print run: walks the selected nodes of the data-center tree, prints a separator sheet in
// front of every run, adviser, clerk and paper-category group, every open letter on printer 1
// with its attachments on printer 2, records the print in the letter and the run log and keeps
// the tree's counts. Reports every step to the print progress and honours its stop and continue
// between nodes. Reports go to the error collector as unit 36.
//
// Inside a BeginPrint/EndPrint bracket the job talks to the database in sets: the letters are
// read ahead, and what was printed (the letters' flags, the run log) is written after each group
// of the tree, every 100 letters, before the job waits for the user and at the outermost EndPrint.
class TclsPrint {
public:
    TclsPrint();
    ~TclsPrint();

    void BeginPrint();
    // The outermost one writes what is still to be written and ends the job's session.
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

    // Reads the letters below the node in sets and lays them and the separator sheets out ahead,
    // side by side, in the order PrintType3 prints them, so that printing waits less; inside a
    // BeginPrint bracket.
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
    // The same for the letter's paper rows read already. 1.
    int GetUnterlagen(const QList<TDokKundeUnterRec> &rows, int &anzseiten, const ErsetztOverride &ersetzt = {});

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
    // The sheets with their switches; none when the switch is off.
    std::optional<kelmirad::TSeparatorSheet> AdviserSheet(int beraternr, const QString &beratername, const QString &gstname,
                                                          const QString &printername, int AAnzahlBriefe) const;
    std::optional<kelmirad::TSeparatorSheet> RunSheet(IDCNode &node, const QString &printer) const;
    // The sheet PrintType3 prints in front of the node, if any.
    std::optional<kelmirad::TSeparatorSheet> SheetOf(IDCNode &node, bool printall, const QString &APrinter1) const;

    // The letter as the job knows it: read ahead, or read now.
    bool Letter(int dokid, TDokumentrec &letter);
    void MakeRunCurrent(int run);
    // The letter's print goes into the letter row now, or with the job's next write.
    void RecordPrinted(int dokid);
    // Writes the printed flags and the run log lines held by the job.
    void WritePrinted();
    void EndOfJob();

    void PrintEmptyAdviserLists(int run, const QString &printer);
    // One print of the job (a letter, a list): its result; a failure it gives with a reason, or
    // one that escapes it (a severe report raised, any other failure), is shown and makes the
    // print pause at the next node, and the result is -1.
    int PrintOrPause(const std::function<int()> &print);
    void PrintFailure(const QString &message);

    std::unique_ptr<kelmirad::TFilePrintHelper> FPrintHelper;
    std::unique_ptr<kelmirad::TSheetPrinter> FSheets;
    std::unique_ptr<TDBCache> xUnterlagenCache;
    QString xLastError;
    // What one job keeps until its outermost EndPrint.
    QHash<int, TDokumentrec> xLetters;
    QList<int> xPrinted;
};

// Created at start-up.
extern TclsPrint *cPrint;
