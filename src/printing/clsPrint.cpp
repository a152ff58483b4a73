/*
 * Walks a tree of runs, groups and letters depth first and sends separator sheets, letters and
 * attachments to the printers through FSheets and FPrintHelper. PrintType3 drives the walk; a
 * letter goes through PrintOrPause to PrintOneDoc, which prints its file and attachments and hands
 * the id to RecordPrinted. Inside a BeginPrint/EndPrint bracket the letters read stay in xLetters,
 * and printed ids collect in xPrinted until WritePrinted stores them. ConvertAhead can go over the
 * same tree before the walk, and SheetOf decides on the sheets for both. GetUnterlagen fills the
 * attachment cache that PrintUnterlagen reads.
 */
#include "clsPrint.h"

#include "CentralVar.h"
#include "Clock.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "clsAktionLog.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsBeraterliste.h"
#include "clsDokument.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsPapierkategorie.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "tools.h"
#include "uDCNode.h"
#include "uFilePrintHelper.h"
#include "uPrintProgressService.h"
#include "uJobBoundary.h"
#include "uSheetPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

using kelmirad::PrintProgress;

TclsPrint *cPrint = nullptr;

namespace {

constexpr int Unit = 36;
// Results of GetBeratername and GetUnterlagendokument are compared with this text: a match blanks
// the adviser's name on the sheet, or leaves the paper out with a warning.
const QString Fail = QStringLiteral("@FAIL@");

// Duplex rounds up: 3 pages give (3 + 1) / 2 = 2 sheets, 4 pages give 5 / 2 = 2, and 0 pages stay
// 0.
int sheetsOf(int pages, bool duplex)
{
    return duplex ? (pages + 1) / 2 : pages;
}

QString folderSetting(TSBSingleIni *setting)
{
    return setting ? setting->ReadAlpha().trimmed() : QString();
}

} // namespace

TclsPrint::TclsPrint()
    : FPrintHelper(std::make_unique<kelmirad::TFilePrintHelper>()),
      FSheets(std::make_unique<kelmirad::TSheetPrinter>(*FPrintHelper)),
      xUnterlagenCache(std::make_unique<TDBCache>(
          QStringList{QStringLiteral("Unterlagentext"), QStringLiteral("Dokument1"), QStringLiteral("Seiten1"), QStringLiteral("Dokument2"),
                      QStringLiteral("Seiten2")},
          QStringLiteral("Unterlagentext"), 64))
{
}

TclsPrint::~TclsPrint() = default;

void TclsPrint::BeginPrint()
{
    // The test has to come before the bracket opens: IsPrinting() is still false just for the
    // outermost call, so a nested BeginPrint leaves the log's hold as it is.
    if (!FPrintHelper->IsPrinting() && cAktionLog)
        cAktionLog->SetHoldLines(true);
    FPrintHelper->BeginPrint();
}

void TclsPrint::EndPrint()
{
    FPrintHelper->EndPrint();
    // The helper has closed its bracket by now, so this tells whether an outer one is still open.
    // After two BeginPrint calls the first EndPrint stops here and the second runs EndOfJob.
    if (!FPrintHelper->IsPrinting())
        EndOfJob();
}

void TclsPrint::EndOfJob()
{
    // What the job still holds is written before the hold is lifted and before the letters are
    // forgotten.
    WritePrinted();
    if (cAktionLog)
        cAktionLog->SetHoldLines(false);
    xLetters.clear();
    FSheets->EndOfJob();
}

void TclsPrint::WritePrinted()
{
    if (!xPrinted.isEmpty() && cDokument)
        cDokument->UpdatePrint(xPrinted);
    xPrinted.clear();
    if (cAktionLog)
        cAktionLog->WriteHeldLines();
}

void TclsPrint::RecordPrinted(int dokid)
{
    const auto known = xLetters.find(dokid);
    // The copy is marked at once, because the row itself may be written much later. If the same
    // letter comes up again in this job without printall, PrintOneDoc sees the mark and skips it.
    if (known != xLetters.end())
        known->printed = true;
    // Without an open bracket no EndPrint would follow to write the id, so the row is updated
    // right away.
    if (!FPrintHelper->IsPrinting()) {
        cDokument->UpdatePrint(dokid);
        return;
    }
    xPrinted << dokid;
    // A job that ends unexpectedly loses no more than this many letters' records.
    constexpr qsizetype WriteEvery = 100;
    // The 100th id triggers the write, which empties the list, so the count starts again at 0.
    if (xPrinted.size() >= WriteEvery)
        WritePrinted();
}

bool TclsPrint::Letter(int dokid, TDokumentrec &letter)
{
    const auto known = xLetters.constFind(dokid);
    if (known != xLetters.constEnd()) {
        letter = known.value();
        return true;
    }
    if (!cDokument || cDokument->GetDokument(dokid, letter) != 1)
        return false;
    // Kept only inside a bracket, where EndOfJob clears the hash. Outside one the copy would stay,
    // and later calls could see an outdated printed flag.
    if (FPrintHelper->IsPrinting())
        xLetters.insert(dokid, letter);
    return true;
}

// Making a run current reads its row and its log; the letters of a job mostly share one run.
void TclsPrint::MakeRunCurrent(int run)
{
    // The run is read again under the same number too while its folder is empty. The log is
    // compared by itself below, since it can stand on another run than cAktion.
    if (cAktion && (cAktion->Aktionsnummer() != run || cAktion->GetFolder().isEmpty()))
        cAktion->SetAktion(run);
    if (cAktionLog && cAktionLog->Aktionsnummer() != run)
        cAktionLog->SetAktionsnummer(run);
}

int TclsPrint::GetPrintCount() const
{
    return FPrintHelper->GetPrintCount();
}

void TclsPrint::IncPrintCount()
{
    FPrintHelper->IncPrintCount();
}

// Handles one node and calls itself for the children. False travels up through the levels and ends
// the walk. A failed letter does not give false: it sets the stop flag, and the next call waits
// for the user.
bool TclsPrint::PrintType3(IDCNode &node, bool printall, const QString &APrinter1, const QString &APrinter2, int &APrintDocCount)
{
    const auto progress = PrintProgress();
    // Lets a click on stop arrive before the flag is read.
    QCoreApplication::processEvents();
    if (progress->GetStopPending()) {
        // What was printed is on record while the job waits.
        WritePrinted();
        progress->UpdateStatus(false, QStringLiteral("- - -"), APrinter1);
        progress->WaitForUserInput();
        // Anything but a pending start after the wait ends the print. Nothing of this node has
        // been printed yet, so after a continue it begins with its own sheet.
        if (!progress->GetStartPending())
            return false;
    }
    progress->UpdateStatus(true, node.Text(), APrinter1);

    const TCentralVar &cv = CentralVar();
    TDCNoderec &rec = node.Record();
    if (const std::optional<kelmirad::TSeparatorSheet> sheet = SheetOf(node, printall, APrinter1))
        FSheets->Print(*sheet);

    if (cv.myExecute.doPrintBriefe && rec.DCtyp == gDokument) {
        node.Select();
        if (rec.geblockt != 1 && PrintOrPause([&] { return PrintOneDoc(rec.dokID, APrinter1, APrinter2, printall); }) == 1) {
            // The parents' count moves by the change, not by 1: an open letter gives 1 - 0 = 1, a
            // reprinted one 1 - 1 = 0, so a reprint leaves the totals alone.
            const int delta = 1 - rec.gedruckt;
            rec.gedruckt = 1;
            node.UpdateNode();
            node.UpdateParents(delta, 0);
            ++APrintDocCount;
        }
    } else {
        // When a child ends the print, the write below is skipped as well. That loses no records,
        // since the pause wrote them before it waited.
        for (int i = 0; i < node.ChildCount(); ++i)
            if (!PrintType3(*node.Child(i), printall, APrinter1, APrinter2, APrintDocCount))
                return false;
        // Comes after the loop, so these lists lie behind the run's letters.
        if (rec.DCtyp == gAktion && QVModule && QVModule->HasSteuerberater())
            PrintEmptyAdviserLists(rec.Info.aktionsnr, APrinter1);
        // Outside a bracket there is nothing to write here, because RecordPrinted has updated the
        // rows itself.
        if (node.ChildCount() > 0 && FPrintHelper->IsPrinting())
            WritePrinted();
    }
    return true;
}

// Makes the choice and prints nothing. The run sheet does not depend on open letters, whereas the
// groups need open letters or printall.
std::optional<kelmirad::TSeparatorSheet> TclsPrint::SheetOf(IDCNode &node, bool printall, const QString &APrinter1) const
{
    const TCentralVar &cv = CentralVar();
    const TDCNoderec &rec = node.Record();
    // Open means neither printed nor blocked: 5 letters with 3 printed and 2 blocked leave 0 and
    // bring no sheet, with 1 blocked they leave 1.
    const bool open = rec.Anzahl - rec.gedruckt - rec.geblockt > 0;
    switch (rec.DCtyp) {
    case gAktion:
        return RunSheet(node, APrinter1);
    case gBerater:
    case gSachbearbeiter: {
        // An adviser node without children gets no sheet even with printall.
        if ((rec.DCtyp == gBerater && node.ChildCount() == 0) || !(open || printall))
            return std::nullopt;
        const int number = rec.DCtyp == gBerater ? rec.Info.beraternr : rec.Info.sbnr;
        QString name = cBerater ? cBerater->GetBeratername(number, false) : QString();
        if (name == Fail)
            name.clear();
        return AdviserSheet(number, name, QString(), cv.myExecute.printer1, rec.Anzahl);
    }
    case gPapierkategorie: {
        if (!(printall || open))
            return std::nullopt;
        TrecPapierkategorie category;
        if (cPapierKategorie)
            cPapierKategorie->GetRecordID(rec.Info.papkat, category);
        // The -1 leaves the number on the sheet blank, and the category's description takes the
        // place of {GSTName}.
        return AdviserSheet(-1, QStringLiteral("Papierkategorie ") + category.name, category.beschreibung, cv.myExecute.printer1, rec.Anzahl);
    }
    default:
        return std::nullopt;
    }
}

// Brings two ways of failing together: a thrown exception, and a result other than 1 with a reason
// in xLastError. Both are shown and set the stop. Without a reason the result just goes back to
// the caller; a letter that is not found ends that way, with its log line alone.
int TclsPrint::PrintOrPause(const std::function<int()> &print)
{
    // Cleared first, so that an old reason is not shown for a call that fails without one.
    xLastError.clear();
    int result = -1;
    QString failure;
    try {
        result = print();
        if (result != 1)
            failure = xLastError;
    } catch (const std::exception &e) {
        result = -1;
        failure = FailureText(e);
    }
    if (!failure.isEmpty())
        PrintFailure(failure);
    return result;
}

// The user sees the failure; the print pauses at the next node until he continues or closes.
void TclsPrint::PrintFailure(const QString &message)
{
    const auto progress = PrintProgress();
    // The flag takes effect in the next PrintType3 call, so the rest of the current node still
    // runs; further adviser lists, for example, are printed before the pause.
    progress->SetStopPending(true);
    progress->AddToProtokoll(QStringLiteral("!!! Fehler beim Druckvorgang: ") + message);
    kelmirad::interaction().error(QStringLiteral("Fehler beim Druckvorgang:\r\n\r\n") + message);
}

// Advisers who stand for customers in the run's letters without letters of their own have no
// list by recipient; their list by customer goes with the run when it has rows.
void TclsPrint::PrintEmptyAdviserLists(int run, const QString &printer)
{
    if (!cBeraterliste)
        return;
    QStringList advisers;
    if (cBeraterliste->FindEmptyBeraterliste(run, advisers) != 1)
        return;
    // A list that fails is shown like a letter that fails; the others still go.
    for (const QString &adviser : advisers) {
        const int number = adviser.toInt();
        // Both lists are asked for rows before they print, and an adviser gets one of them at
        // most: the list by customer has its turn when the other has no rows.
        if (crbBeraterliste && crbBeraterliste->AnyData(run, number) == 1)
            PrintOrPause([&] { return crbBeraterliste->PrintListe(run, number, printer); });
        else if (crbBeraterlisteKD && crbBeraterlisteKD->AnyData(run, number) == 1)
            PrintOrPause([&] { return crbBeraterlisteKD->PrintListe(run, number, printer); });
    }
}

// Puts a letter node back to open and takes its share out of the parents' counts. With gedruckt 1
// and geblockt 0 it sends -1 and 0 upwards. Nodes of other types stay as they are and still give
// 1.
int TclsPrint::RegenerateType3(IDCNode &node)
{
    TDCNoderec &rec = node.Record();
    if (rec.DCtyp != gDokument)
        return 1;
    const int printedDelta = 0 - rec.gedruckt;
    const int blockedDelta = 0 - rec.geblockt;
    rec.gedruckt = 0;
    rec.geblockt = 0;
    node.UpdateNode();
    node.UpdateParents(printedDelta, blockedDelta);
    return 1;
}

// Stops at the first hit and goes by the tree's own flags, so no letter row is read.
bool TclsPrint::HasPrintedDoc(IDCNode &ANode)
{
    const TDCNoderec &rec = ANode.Record();
    if (rec.DCtyp == gDokument && rec.gedruckt > 0)
        return true;
    for (int i = 0; i < ANode.ChildCount(); ++i)
        if (HasPrintedDoc(*ANode.Child(i)))
            return true;
    return false;
}

// The order is fixed: letter, list, template document, papers, record. A std::exception thrown on
// the way ends in xLastError, a log line and -1; ProgramError passes on to the caller instead.
int TclsPrint::PrintOneDoc(int dokid, const QString &APrinter1, const QString &APrinter2, bool printall)
{
    xLastError.clear();
    TDokumentrec letter;
    if (!Letter(dokid, letter)) {
        cError->AddLogLineStd(TSBError::sevWarning, Unit, 104, QStringLiteral("DokumentID: ") + QString::number(dokid) + QStringLiteral(" nicht gefunden."),
                              true);
        return -1;
    }
    TCentralVar &cv = CentralVar();
    try {
        // The run's log has to be current before the line below is added, or it would land in the
        // log of the run before.
        MakeRunCurrent(letter.aktionsnummer);
        // Decided by the letter's row, not by the tree's flag, which can differ. The result 1 lets
        // PrintType3 mark the node as printed.
        if (letter.printed && !printall)
            return 1;
        const QString file = folderSetting(SBIni->xBaseSettings.xFolderArchiv) + QLatin1Char('/') + letter.dokumentpfad
                             + QLatin1Char('/') + letter.dokumentname;
        const QDateTime now = kelmirad::programClock().now();
        if (cAktionLog)
            cAktionLog->AddLogLine(TSBError::sevInfo, now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))
                                                          + QStringLiteral(": Druck von: ") + letter.dokumentname + QStringLiteral(" durch ")
                                                          + cv.ActualUser + QStringLiteral(" am Computer ") + cv.ActualComputer);
        // Stands at 1 just while the letter's file is printed. The catch blocks set it back as
        // well, because a throw jumps over the reset below.
        cv.CnOpenDoc = 1;
        // The path has to be built and cleaned exactly as in ConvertAhead: the helper finds the
        // PDF laid out ahead by this string, and another spelling would have the letter laid out a
        // second time.
        const int printed = FPrintHelper->PrintFile(QDir::cleanPath(file), APrinter1);
        cv.CnOpenDoc = 0;
        // A 0 stands for a file type the helper does not print and leaves LastError() empty, hence
        // the text made here; with -1 the helper's own reason is used.
        if (printed != 1)
            throw std::runtime_error((printed == 0 ? QStringLiteral("Der Dateityp von %1 wird nicht gedruckt.").arg(file)
                                                   : FPrintHelper->LastError())
                                         .toStdString());
        if (QVModule && QVModule->HasSteuerberater() && cVorlage && crbStB) {
            QString typ;
            if (cVorlage->GetBriefTyp(letter.vorlagenr, typ).compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
                crbStB->PrintListe(letter.aktionsnummer, dokid, APrinter1);
        }
        if (cv.myExecute.doPrintAnhang) {
            int pages = 0;
            bool withPapers = true;
            // Called for withPapers; GetUnterlagen sets the page count anew.
            GetVorlage(dokid, pages, withPapers);
            PrintVorlagen(letter, APrinter2);
            if (withPapers && GetUnterlagen(dokid, pages) == 1)
                PrintUnterlagen(APrinter2);
        }
        // Recorded once everything before it went through. If an attachment fails, the letter
        // stays open, and a later print starts again with the letter itself.
        RecordPrinted(dokid);
        cError->AddLogLineStd(TSBError::sevInfo, Unit, 105, letter.dokumentname + QStringLiteral(" korrekt ausgedruckt."), true);
        return 1;
    } catch (const kelmirad::ProgramError &) {
        cv.CnOpenDoc = 0;
        throw;
    } catch (const kelmirad::DatabaseError &e) {
        cv.CnOpenDoc = 0;
        xLastError = e.message();
    } catch (const std::exception &e) {
        cv.CnOpenDoc = 0;
        xLastError = QString::fromUtf8(e.what());
    }
    cError->AddLogLineStd(TSBError::sevError, Unit, 106, letter.dokumentname + QStringLiteral(" nicht ausgedruckt. Fehler: ") + xLastError, true);
    return -1;
}

// Works in three steps: the walk collects sheets and letters, the missing letter rows are read in
// one call, then the items go to layout. The rows stay in xLetters, where PrintOneDoc finds them.
void TclsPrint::ConvertAhead(IDCNode &node, bool printall)
{
    const TCentralVar &cv = CentralVar();
    // In the order PrintType3 comes to them: a sheet or a letter.
    struct Item {
        std::optional<kelmirad::TSeparatorSheet> sheet;
        int dokID = 0;
    };
    QList<Item> items;
    QList<int> ids;
    std::function<void(IDCNode &)> walk = [&](IDCNode &n) {
        if (std::optional<kelmirad::TSeparatorSheet> sheet = SheetOf(n, printall, QString()))
            items.push_back({std::move(sheet), 0});
        const TDCNoderec &rec = n.Record();
        if (cv.myExecute.doPrintBriefe && rec.DCtyp == gDokument) {
            if (rec.geblockt != 1 && (printall || rec.gedruckt == 0)) {
                items.push_back({std::nullopt, rec.dokID});
                // A letter known already keeps its copy, which may carry a printed mark that is
                // not in the database yet.
                if (!xLetters.contains(rec.dokID))
                    ids << rec.dokID;
            }
            return;
        }
        for (int i = 0; i < n.ChildCount(); ++i)
            walk(*n.Child(i));
    };
    walk(node);
    if (cDokument && !ids.isEmpty())
        cDokument->GetDokumente(ids, xLetters);

    // Handed over one by one, so that the layout begins with the first while the rest are filled;
    // a session that cannot start ends it, the print then reports why.
    const QString archive = folderSetting(SBIni->xBaseSettings.xFolderArchiv);
    for (const Item &item : std::as_const(items)) {
        bool started = true;
        if (item.sheet) {
            started = FSheets->LayOutAhead(*item.sheet);
            QCoreApplication::processEvents();
        } else {
            const auto letter = xLetters.constFind(item.dokID);
            // The row has the last word, as the tree may show a letter as open that is printed by
            // now. An id without an entry after the read is passed over.
            if (letter != xLetters.constEnd() && (printall || !letter->printed))
                started = FPrintHelper->ConvertAhead(
                    {QDir::cleanPath(archive + QLatin1Char('/') + letter->dokumentpfad + QLatin1Char('/') + letter->dokumentname)});
        }
        if (!started)
            return;
    }
}

// The defaults are set first and change only when the template is found, so the early return needs
// no values of its own.
void TclsPrint::GetVorlage(int ADocID, int &AOutAnzSeiten, bool &AOutPrintUnterlagen)
{
    AOutAnzSeiten = 0;
    AOutPrintUnterlagen = true;
    const int vorlagenr = cDokument ? cDokument->GetVorlagenNummer(ADocID) : -1;
    if (vorlagenr <= 0 || !cVorlage)
        return;
    QString name;
    QString folder;
    int pages = 0;
    bool printUnterlagen = true;
    if (cVorlage->GetVorlagenDokument(vorlagenr, name, folder, pages, printUnterlagen) == 1) {
        AOutAnzSeiten = pages;
        AOutPrintUnterlagen = printUnterlagen;
    }
}
int TclsPrint::GetUnterlagen(int dokID, int &anzseiten, const ErsetztOverride &ersetzt)
{
    QList<TDokKundeUnterRec> rows;
    int result = 1;
    try {
        TDokKundeUnterRec row;
        // 1 is a row, a negative value an error, anything else the end: 1, 1, 0 gives two rows,
        // while 1, -1 fails as a whole and the row read is not used.
        int found = cDokumentKundeUnterlage->SetFilter2(dokID, row);
        for (; found == 1; found = cDokumentKundeUnterlage->GetNext(row))
            rows << row;
        if (found < 0)
            result = -1;
    } catch (const kelmirad::DatabaseError &) {
        result = -1;
    }
    // Only the filter goes: a print job reads many letters' papers and must not read the whole
    // table after each.
    cDokumentKundeUnterlage->RemoveFilterAll();
    if (result < 0) {
        // Papers of the letter before must not stay in the cache, as PrintUnterlagen would print
        // them with this one.
        xUnterlagenCache->ClearCache();
        anzseiten = 0;
        cError->AddLogLineStd(TSBError::sevError, Unit, 110, QStringLiteral("Fehler beim Ermitteln der Unterlagendokumente."), true);
        return -1;
    }
    return GetUnterlagen(rows, anzseiten, ersetzt);
}

// Replaces the cache's content with the papers of this letter, then counts over the cache and not
// over the rows, so that the count matches what PrintUnterlagen goes through.
int TclsPrint::GetUnterlagen(const QList<TDokKundeUnterRec> &rows, int &anzseiten, const ErsetztOverride &ersetzt)
{
    xUnterlagenCache->ClearCache();
    anzseiten = 0;
    for (const TDokKundeUnterRec &row : rows) {
        int pages1 = 0;
        int pages2 = 0;
        QString catalogueText;
        const QString document1 = cUnterlage->GetUnterlagendokument(row.Unterlagentext, 1, pages1, catalogueText).trimmed();
        const QString document2 = cUnterlage->GetUnterlagendokument(row.Unterlagentext, 2, pages2, catalogueText).trimmed();
        // A paper without a document has nothing to print and is no error, so it is left out
        // without a log line.
        if (document1.isEmpty() && document2.isEmpty())
            continue;
        if (document1 == Fail || document2 == Fail) {
            cError->AddLogLineStd(TSBError::sevWarning, Unit, 109, row.Unterlagentext + QStringLiteral(" nicht gefunden."), true);
            continue;
        }
        // An override that gives no answer falls back to the stored flag. ErsetztManuell wins over
        // both: with it set, an override of false still counts as replaced.
        const std::optional<bool> decided = ersetzt ? ersetzt(row) : std::nullopt;
        const bool replaced = decided.value_or(row.Ersetzt) || row.ErsetztManuell;
        if (!replaced)
            xUnterlagenCache->Write({catalogueText, document1, pages1, document2, pages2});
    }
    const bool duplex = SBIni && SBIni->xPapKatSettings.xIsDuplex->ReadBoole();
    // With duplex, documents of 3 pages and 1 page make 2 + 1 = 3 sheets, not the 2 that 4 pages
    // together would need.
    for (int more = xUnterlagenCache->GetFirst(); more == 1; more = xUnterlagenCache->GetNext())
        anzseiten += sheetsOf(xUnterlagenCache->FieldValue(QStringLiteral("Seiten1")).toInt(), duplex)
                   + sheetsOf(xUnterlagenCache->FieldValue(QStringLiteral("Seiten2")).toInt(), duplex);
    return 1;
}

void TclsPrint::PrintVorlagen(const TDokumentrec &letter, const QString &printer)
{
    if (!cVorlage || letter.vorlagenr <= 0)
        return;
    QString name;
    QString folder;
    int pages = 0;
    bool withPapers = true;
    if (cVorlage->GetVorlagenDokument(letter.vorlagenr, name, folder, pages, withPapers) != 1 || name.trimmed().isEmpty())
        return;
    if (folder.trimmed().isEmpty())
        folder = CentralVar().GetDataPath(mfDokumentanhang);
    const QString file = QDir(folder).filePath(name.trimmed());
    // Just a negative result throws: a file type that is not printed gives 0 and is passed over
    // here, whereas PrintOneDoc treats it as a failure for the letter itself.
    if (FPrintHelper->PrintFile(file, printer) < 0)
        throw std::runtime_error(FPrintHelper->LastError().toStdString());
}

// Needs a GetUnterlagen call for the same letter just before, since nothing here checks whose
// papers the cache holds.
void TclsPrint::PrintUnterlagen(const QString &printer)
{
    if (!CentralVar().myExecute.doPrintAnhang)
        return;
    for (int more = xUnterlagenCache->GetFirst(); more == 1; more = xUnterlagenCache->GetNext())
        for (const char *column : {"Dokument1", "Dokument2"}) {
            const QString path = xUnterlagenCache->FieldValue(QLatin1String(column)).toString().trimmed();
            if (path.isEmpty())
                continue;
            // A missing file is logged and the other papers still go. A file that is there but
            // fails to print throws, and PrintOneDoc then reports the whole letter as failed.
            if (!QFileInfo(path).isFile()) {
                cError->AddLogLineStd(TSBError::sevError, Unit, 111, QStringLiteral("Unterlagendokument existiert nicht: ") + path, true);
                continue;
            }
            if (cAktionLog)
                cAktionLog->AddLogLine(TSBError::sevInfo, QStringLiteral("  hierzu Anhang: ") + path);
            if (FPrintHelper->PrintFile(path, printer) < 0)
                throw std::runtime_error(FPrintHelper->LastError().toStdString());
        }
}

std::optional<kelmirad::TSeparatorSheet> TclsPrint::AdviserSheet(int beraternr, const QString &beratername, const QString &gstname,
                                                         const QString &printername, int AAnzahlBriefe) const
{
    if (!CentralVar().myExecute.doPrintTrenn)
        return std::nullopt;
    return kelmirad::TSeparatorSheet{QStringLiteral("Trennblatt Berater (") + beratername + QLatin1Char(')'),
                  QStringLiteral("trennblatt"),
                  {{QStringLiteral("{Beraternr}"), beraternr < 1 ? QString() : BuildBeraterKey2(beraternr)},
                   {QStringLiteral("{Beratername}"), beratername},
                   {QStringLiteral("{GSTName}"), gstname},
                   {QStringLiteral("{AnzBriefe}"), QString::number(AAnzahlBriefe)}},
                  printername};
}

std::optional<kelmirad::TSeparatorSheet> TclsPrint::RunSheet(IDCNode &node, const QString &printer) const
{
    // The node type is tested too, because PrintTrennblattAktion passes on whatever node its
    // caller gives it.
    if (!CentralVar().myExecute.doPrintEinlieferschein || node.Record().DCtyp != gAktion)
        return std::nullopt;
    TAktionRec run;
    if (cAktion)
        cAktion->GetAktion(node.Record().Info.aktionsnr, run);
    kelmirad::TSeparatorSheet sheet{QStringLiteral("Trennblatt Aktion"),
                 QStringLiteral("TrennblattAktion"),
                 {{QStringLiteral("{AktionBez}"), QString::number(run.aktionsnummer) + QLatin1Char(' ')
                                                       + run.datum.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + run.aktionname},
                  {QStringLiteral("{AktionBriefe}"), QString::number(node.Record().Anzahl)}},
                 printer};
    // Each child adds a line and leaves the placeholder behind it for the next one.
    for (int i = 0; i < node.ChildCount(); ++i)
        sheet.values.push_back({QStringLiteral("{AktionDetailEbene1}"), node.Child(i)->Text().trimmed() + QStringLiteral("\r{AktionDetailEbene1}")});
    // Has to stay last: with children A and B the text grows to A, then to A and B, and this entry
    // takes away the placeholder behind B. Without children it clears the one in the sheet.
    sheet.values.push_back({QStringLiteral("{AktionDetailEbene1}"), QString()});
    return sheet;
}

int TclsPrint::PrintTrennblatt(int beraternr, const QString &beratername, const QString &gstname, const QString &printername,
                               int AAnzahlBriefe)
{
    const std::optional<kelmirad::TSeparatorSheet> sheet = AdviserSheet(beraternr, beratername, gstname, printername, AAnzahlBriefe);
    // A sheet that is switched off counts as success, so callers need not ask for the switch.
    return sheet ? FSheets->Print(*sheet) : 1;
}

int TclsPrint::PrintTrennblattAktion(IDCNode &ATreeNode, const QString &APrinterName)
{
    const std::optional<kelmirad::TSeparatorSheet> sheet = RunSheet(ATreeNode, APrinterName);
    return sheet ? FSheets->Print(*sheet) : 1;
}
