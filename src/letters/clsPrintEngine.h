#pragma once

#include "clsCache.h"
#include "clsDokument.h"
#include "clsEmpfaenger.h"
#include "clsKunde.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace kelmirad {
class ConversionBatch;
class Database;
class DocxCursor;
class DocxDocument;
class DocxStory;
class ProgramError;
class Progress;
struct ConversionResult;
} // namespace kelmirad

// What the run window shows of the pace of letter creation: the speed light (1 green, 2 yellow,
// 3 red), "n Sekunden / m Sekunden" and the number of letters created.
class TPrintEngineDisplay {
public:
    virtual ~TPrintEngineDisplay() = default;
    virtual void SetSpeedLight(int gapClass) = 0;
    virtual void SetSpeedText(const QString &text) = 0;
    virtual void SetLetterCounter(int count) = 0;
};

// Makes the tax-adviser list that goes with a letter of type "B": 1, or -1.
using TSteuerberaterListe = std::function<int(int aktionsnummer, int dokumentID)>;

// Turns the letters of a run into Word files: opens each letter's template, fills its
// placeholders, customer blocks, paper lines, info texts and signatures, saves it and hands it to
// the document converter, which lays it out for its page count (and PDF file). A letter's files
// and row change only when its layout came back: until then it is written under scratch names.
// Its papers' replaced flags are stored once the letters are filled, so that lists may be read
// while the letters are still laid out.
// Reports go to the error collector as unit 18.
class TclsPrintEngine {
public:
    TclsPrintEngine();
    ~TclsPrintEngine();
    TclsPrintEngine(const TclsPrintEngine &) = delete;
    TclsPrintEngine &operator=(const TclsPrintEngine &) = delete;

    // All letters of the run: 1 when all were created, -1 when the job ended early. Returns after
    // the last letter has its layout, so that stopping the session afterwards loses nothing. A
    // second job while one runs is refused with -1.
    int StartPrintJob(int aktionsnummer, kelmirad::Progress *myprogressbar);
    // One letter, also when it lies outside the letter selection: 1 created, -1 failed.
    int StartPrintJobSingle(int aktionsnummer, int dokID);
    // 1 found, 0 not found, -1 failure; the found text is selected in the body.
    int wdFindText(const QString &finds);

    int DocCn() const { return xDocCn; }
    void SetDocCn(int count) { xDocCn = count; }
    void SetDisplay(TPrintEngineDisplay *display) { xDisplay = display; }
    void SetSteuerberaterListe(TSteuerberaterListe maker) { xSteuerberaterListe = std::move(maker); }
    // Called once all letters of a run are filled, handed to the layout and their papers' replaced
    // flags stored, while their layouts are still under way.
    void SetWhileLaidOut(std::function<void()> whileLaidOut) { xWhileLaidOut = std::move(whileLaidOut); }
    bool IsBusy() const { return xBusy; }

private:
    struct Job;
    struct Pending;
    struct CustomerPaper;
    class Guard;

    int RunJob(int aktionsnummer, int dokID, kelmirad::Progress *progress);
    // Lists the job's letters, makes them and waits for their layouts.
    int MakeLetters(int dokID, const std::function<void()> &pump);
    int PrepareJob(Job &job);
    int CreateOneDoc(int dokID);
    // The customers, papers, recipients and stored customers of the letter and of the letters
    // after it, a block at a time.
    int ReadAhead(const TDokumentrec &letter);
    int FinishLetter(Pending &pending, const kelmirad::ConversionResult &result);
    int StoreRows();
    // The replaced flags decided while letters were filled, stored as a unit: a list read before
    // the letters' layouts are back leaves out what those letters leave out.
    int StoreFlags();
    // The papers' replaced flags by letter, one statement per 500 lines.
    static void StoreErsetzt(kelmirad::Database &db, const QList<std::pair<int, CustomerPaper>> &papers);
    void TakeResult(const kelmirad::ConversionResult &result);
    int AfterCompletion(const Pending &pending, bool created);
    int RebootWord();
    void WaitForPending();
    void AbandonPending();
    void ShowProgress();
    void SetBatch();
    int Report(int number, const QString &text, int severity = 90, bool show = true);
    void KeepRaised(const kelmirad::ProgramError &raised);
    // Shown in the debug window when the debug mode is on.
    static void DebugText(const QString &text);

    // Template filling
    int wdFillDoc();
    int wdFillDokument();
    int wdFillEmpfaenger(const QString &persnr, const QString &adressid);
    int wdFillBerater();
    int wdFillSachbearbeiter();
    int wdFillGST();
    int wdFillEmpfaengerIntern();
    int LoadEmpfaenger();
    int wdFillKundeIntern(const TKundeFullRec &kunde);
    int wdFillBeraterIntern();
    int wdFillSachbearbeiterIntern(bool nameOnly);
    int wdRemoveSachbearbeiterIntern();
    int wdFillGSTIntern();
    int wdReplaceOne(const QString &name, const QString &value);
    int wdReplaceOneBookmark(const QString &bookmark, const QString &name, const QString &value);
    // A value goes into the letter as data: braces in it cannot become placeholders.
    QString DataText(const QString &value);
    void RestoreDataBraces();

    // Customer blocks, paper lines, info texts, signatures
    int wdFillUnterlagen(int dokID);
    int wdFillUnterlagenKunde(const QString &marker, const QString &kundePersnr, int dokKundeLnr);
    struct PaperLine;
    // The customer's paper lines to print; records the entries replaced by earlier prints.
    QList<PaperLine> PaperLines(int dokKundeLnr);
    int TypePaperLines(const QList<PaperLine> &lines);
    int wdDeleteLeerzeile();
    int wdFillInfotext();
    int wdFillInfotextInternal(int kind);
    int wdFillUnterschrift();
    bool FillSignatureGroup(bool clerk);
    // Inserts a block, info or signature file at the cursor. Each file is read once per job (.doc
    // and .rtf files turned into documents first) and copied from memory into every letter.
    void InsertFile(const QString &path);
    QString DocumentToInsert(const QString &path);
    QString TemplateFile(const QString &folder, const QString &name) const;

    int xAktionsnummer = 0;
    TDokumentrec xDocRec;
    int xDocCn = 0;
    TEmpfaengerFullRec xEmpfaengerrec;
    TKundeFullRec xKundeRec;
    bool xSmartCache = true;
    std::unique_ptr<TDBCache> xUnterlagenCache;
    std::unique_ptr<TDBCache> xInfotextCache;
    int xAbschnittNr = 0;
    bool xInfoAlreadyHere = false;
    int xDocNumber = 0;

    bool xBusy = false;
    TPrintEngineDisplay *xDisplay = nullptr;
    TSteuerberaterListe xSteuerberaterListe;
    std::function<void()> xWhileLaidOut;
    std::unique_ptr<Job> xJob;
    // The letter being filled.
    std::unique_ptr<kelmirad::DocxDocument> xDocument;
    kelmirad::DocxStory *xStory = nullptr;
    std::unique_ptr<kelmirad::DocxCursor> xCursor;
    bool xClerkFull = false;
    bool xClerkFound = false;
    bool xDataBraces = false;
    QList<CustomerPaper> xErsetzt;
};

// Created at start-up.
extern TclsPrintEngine *cPrintEngine;
