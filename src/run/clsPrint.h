#pragma once

#include "clsCache.h"

#include <functional>
#include <memory>
#include <optional>

struct TDokKundeUnterRec;

// The print run's view of a letter's attachments: the template's attachment document and the
// attachment documents of the letter's papers, which go with the letter when it is printed and
// count towards its sheets. Reports go to the error collector as unit 36.
class TclsPrint {
public:
    TclsPrint();
    ~TclsPrint();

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

private:
    std::unique_ptr<TDBCache> xUnterlagenCache;
};

// Created at start-up.
extern TclsPrint *cPrint;
