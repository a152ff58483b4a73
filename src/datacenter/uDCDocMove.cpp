/*
 * Moves a letter to another adviser or clerk, through the number dialog, by drag and drop or by a
 * direct call, and changes the adviser of a single customer line. The moves run through Move,
 * which writes the new person first, then makes the letter again and lays out the lists of both
 * persons. Its outcome keeps the write apart from the later steps: once the row is written, the
 * tree follows even if the letter or a list failed.
 */
#include "uDCDocMove.h"

#include "Interaction.h"
#include "ListOutput.h"
#include "clsBerater.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsModule.h"
#include "clsVorlage.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbUnterlagen.h"
#include "uDCJob.h"
#include "uDCRegenerate.h"
#include "uDataCenter.h"
#include "uRunDialogs.h"
#include "uWGCursorStack.h"

using kelmirad::interaction;

namespace {

// The three parts the number dialog shows; none for an unknown person.
void splitNumber(int number, int &gst, int &sc, int &bp)
{
    // The parts stay at -1 for a negative number, and the dialog then opens without a preset
    // person.
    gst = sc = bp = -1;
    if (number >= 0)
        TBerater::DeCalcBeraterNr(number, gst, sc, bp);
}

bool isPerson(const TDCNoderec &rec)
{
    return rec.DCtyp == gBerater || rec.DCtyp == gSachbearbeiter;
}

// The customer lines of one letter selected while they are changed, and the whole table again
// afterwards, also when the change fails: the data center finds customers of other letters in it.
// A re-read that fails then is only logged, since the change's own failure is the one shown.
class TLetterCustomers {
public:
    explicit TLetterCustomers(int dokID)
    {
        TDokKunderec line;
        cDokumentKunde->SetFilter(dokID, line, false);
    }
    ~TLetterCustomers()
    {
        // The step wrapper turns a failure into text, so nothing is thrown out of the destructor.
        QString failure;
        RunDCStep([] { return cDokumentKunde->ClearFilter(); }, failure);
    }
    // A copy would clear the filter a second time, possibly while the other object still needs it.
    TLetterCustomers(const TLetterCustomers &) = delete;
    TLetterCustomers &operator=(const TLetterCustomers &) = delete;
};

} // namespace

TDCDocMove::TDCDocMove(TDataCenter &center, TDCRegenerate &regenerate) : m_center(center), m_regenerate(regenerate) {}

void TDCDocMove::Select(TDCNode *node)
{
    // Null is accepted, so the result of a search without hits can be passed in directly.
    if (!node)
        return;
    if (SelectNode)
        SelectNode(node);
    else
        m_center.ChangeTreeViewNode({node});
}

// Asks only for letters whose template has type B, in either case; for other letters the answer is
// no and their customer lines keep their adviser.
bool TDCDocMove::AskKundenBerater(int vorlagenr)
{
    QString typ;
    if (!cVorlage || cVorlage->GetBriefTyp(vorlagenr, typ).compare(QLatin1String("B"), Qt::CaseInsensitive) != 0)
        return false;
    return interaction().confirm(QStringLiteral("Wollen Sie auch Berater-OE aller im Brief enthaltenen Kunden anpassen."));
}

// Writes the new number into the node and its whole branch, in the field of the given kind only,
// and renumbers the levels from the node down. A letter set to level 3 gives its customers level
// 4.
void TDCDocMove::Retarget(TDCNode *node, TDocMoveKind kind, int number, int level)
{
    TDCNoderec &rec = node->record();
    (kind == TDocMoveKind::Berater ? rec.Info.beraternr : rec.Info.sbnr) = number;
    rec.Level = level;
    for (int i = 0; i < node->childCount(); ++i)
        Retarget(node->child(i), kind, number, level + 1);
}

void TDCDocMove::DoDocMove(TDCNode *letter)
{
    if (!letter || letter->record().DCtyp != gDokument || !cDokument)
        return;
    RunDCJob([&] {
        // A copy, because the node itself may be gone after the reload at the end, where the
        // letter number is still needed.
        const TDCNoderec rec = letter->record();
        // The branch's first adviser or clerk above the letter decides; none counts as adviser.
        TDocMoveKind kind = TDocMoveKind::Berater;
        // The search starts at the parent, so the nearest person wins: in a tree of adviser,
        // clerk, letter, the clerk is changed and the adviser stays.
        for (TDCNode *up = letter->parent(); up; up = up->parent()) {
            if (isPerson(up->record())) {
                kind = up->record().DCtyp == gBerater ? TDocMoveKind::Berater : TDocMoveKind::Sachbearbeiter;
                break;
            }
        }
        const bool adviser = kind == TDocMoveKind::Berater;
        TDokumentrec doc;
        if (cDokument->GetDokument(rec.dokID, doc) != 1)
            return -1;
        int from = adviser ? rec.Info.beraternr : rec.Info.sbnr;
        // A tree without that level does not know the person: the letter does.
        if (from < 0)
            from = adviser ? doc.beraternr : doc.sachbearbeiternr;
        int gst = -1;
        int sc = -1;
        int bp = -1;
        splitNumber(from, gst, sc, bp);
        const QString title = adviser ? QStringLiteral("Dokument verschieben") : QStringLiteral("Sachbearbeiter verschieben");
        // Cancelling ends the job with 0 before anything is written; on OK the three parts hold
        // the new number.
        if (!RunDialogs().BeraterAddNr(title, mGSTOpen, mErrOnMissing, gst, sc, bp, true, true, true))
            return 0;
        const int to = TBerater::CalcBeraterNr(gst, sc, bp);
        // The same person is refused before the write, which also spares making the letter and the
        // lists again.
        if (to == from) {
            interaction().error(adviser ? QStringLiteral("Quell- und Ziel-Berater sind identisch.")
                                        : QStringLiteral("Quell- und Ziel-Sachbearbeiter sind identisch."));
            return 0;
        }
        const bool kundenBerater = adviser && AskKundenBerater(doc.vorlagenr);
        // The role that does not change is passed with the same number as source and target.
        const TOutcome outcome = adviser ? Move(doc.aktionsnummer, doc.dokumentID, kind, from, to, doc.sachbearbeiternr, doc.sachbearbeiternr, kundenBerater)
                                         : Move(doc.aktionsnummer, doc.dokumentID, kind, doc.beraternr, doc.beraternr, from, to, false);
        // Only a row that was not written ends the job here. If just the letter or a list failed,
        // the node must still get its new person, and the failure is returned further down.
        if (!outcome.moved)
            return outcome.result;
        // Until the run is loaded again the node stays where it is, but it knows its new person.
        Retarget(letter, kind, to, rec.Level);
        if (outcome.made)
            m_regenerate.LetterMadeAgain(letter);
        if (!interaction().confirm(QStringLiteral("Damit Ihre Änderungen angezeigt werden sollten Sie die Aktion neu laden.\nWollen Sie dies jetzt tun?")))
            return outcome.result;
        // A neighbour is noted by its letter number before the reload, since node pointers do not
        // outlive it. The previous row is preferred: at row 2 that is row 1, while at row 0 there
        // is none and row 1 is taken. This needs child to give null for a row outside the branch.
        int sibling = 0;
        if (TDCNode *parent = letter->parent()) {
            const int row = letter->index();
            TDCNode *next = parent->child(row - 1) ? parent->child(row - 1) : parent->child(row + 1);
            sibling = next ? next->record().dokID : 0;
        }
        ReloadAndSelect(rec.dokID, sibling);
        return outcome.result;
    });
}

void TDCDocMove::ReloadAndSelect(int dokID, int siblingDokID)
{
    m_center.LoadAktionInternal();
    for (const int id : {dokID, siblingDokID}) {
        // Zero stands for no neighbour. Passed on, it would count as an empty search field and
        // bring up the search's error message.
        if (id <= 0)
            continue;
        TDokSearch search;
        search.xDokID = id;
        // A search without hits also returns 1; GetFirst is then null and Select does nothing.
        if (search.Search(m_center.Model()->firstNode()) == 1)
            Select(search.GetFirst());
    }
}

// Returns true once the letter's row is moved and the tree has followed, even if making the letter
// or a list failed. The checks come before the job, so a refused drop changes neither the database
// nor the tree.
bool TDCDocMove::DragDrop(TDCNode *dragged, TDCNode *target)
{
    if (!dragged || dragged->record().DCtyp != gDokument) {
        interaction().error(QStringLiteral("Sie können nur Dokumente verschieben!"));
        return false;
    }
    if (!target || !isPerson(target->record())) {
        interaction().error(QStringLiteral("Ziel kann nur ein Berater oder Sachbearbeiter sein."));
        return false;
    }
    if (target->record().Info.aktionsnr != dragged->record().Info.aktionsnr) {
        interaction().error(QStringLiteral("Sie Dokumente nicht in andere Aktionen verschieben!"));
        return false;
    }
    if (!cDokument)
        return false;
    return RunDCJob([&] {
        // Copied before the move, as Retarget later overwrites the numbers in the node, and the
        // old ones are needed as the source.
        const TDCFilter letter = dragged->record().Info;
        const TDCNoderec to = target->record();
        const TDocMoveKind kind = to.DCtyp == gBerater ? TDocMoveKind::Berater : TDocMoveKind::Sachbearbeiter;
        TDokumentrec doc;
        if (cDokument->GetDokument(dragged->record().dokID, doc) != 1)
            return -1;
        const bool kundenBerater = kind == TDocMoveKind::Berater && AskKundenBerater(doc.vorlagenr);
        const TOutcome outcome =
            Move(letter.aktionsnr, doc.dokumentID, kind, letter.beraternr, to.Info.beraternr, letter.sbnr, to.Info.sbnr, kundenBerater);
        if (!outcome.moved)
            return -1;
        // The tree follows the letter's row: its counts leave the old branch and join the new one.
        TDCTree &tree = m_center.Tree();
        // AddToParents works on the ancestors the node has at that moment. The counts must
        // therefore be taken off before moveNode and added after it; in another order one branch
        // would be changed twice and the other not at all.
        tree.AddToParents(dragged, -1);
        m_center.Model()->moveNode(dragged, target, target->childCount());
        // The letter goes one level below its target: dropped on a person at level 2 it gets level
        // 3 and its customers level 4.
        Retarget(dragged, kind, kind == TDocMoveKind::Berater ? to.Info.beraternr : to.Info.sbnr, to.Level + 1);
        tree.AddToParents(dragged, 1);
        if (outcome.made)
            m_regenerate.LetterMadeAgain(dragged);
        // Success is reported only when the letter and the lists were made as well.
        if (outcome.result == 1)
            interaction().information(QStringLiteral("Dokument wurde erfolgreich verschoben."));
        return 1;
    }) == 1;
}

int TDCDocMove::DocMove(int run, int dokID, TDocMoveKind kind, int beraterFrom, int beraterTo, int sbFrom, int sbTo, bool kundenBerater)
{
    return Move(run, dokID, kind, beraterFrom, beraterTo, sbFrom, sbTo, kundenBerater).result;
}

TDCDocMove::TOutcome TDCDocMove::Move(int run, int dokID, TDocMoveKind kind, int beraterFrom, int beraterTo, int sbFrom, int sbTo,
                                      bool kundenBerater)
{
    TOutcome outcome;
    if (!cDokument || !cDokumentKunde)
        return outcome;
    // The outcome is filled by reference while the job runs, so that moved still reaches the
    // caller when a later step breaks off.
    RunDCJob([&] {
        const bool adviser = kind == TDocMoveKind::Berater;
        if (adviser) {
            if (cDokument->UpdateBerater(dokID, beraterTo) != 1)
                return -1;
            outcome.moved = true;
            if (kundenBerater) {
                // The filter lasts only to the end of this block, so the table is whole again
                // before the letter is made.
                const TLetterCustomers customers(dokID);
                // The -1 in place of a line number covers all customers of the letter;
                // ChangeBeraterOE passes the number of one line instead.
                if (cDokumentKunde->UpdateBerater(dokID, beraterTo, -1) != 1)
                    return -1;
            }
        } else {
            if (cDokument->UpdateSB(dokID, sbTo) != 1)
                return -1;
            outcome.moved = true;
        }
        // The letter is made before the lists, so that a list that fails leaves no old letter.
        if (TDCRegenerate::DatumUsed())
            RunDialogs().DatumRegenerate();
        TDCRegenerate::TLetterResult made = TDCRegenerate::TLetterResult::Failed;
        {
            const kelmirad::TWGBusyCursor hourglass;
            made = m_regenerate.MakeLetter(run, dokID);
        }
        outcome.made = made == TDCRegenerate::TLetterResult::Made;
        if (made == TDCRegenerate::TLetterResult::NoSession)
            interaction().error(TLetterSession::NotStartedText());
        // The lists are laid out even if the letter could not be made, because the row already
        // names the new person. The result is 1 only if both succeeded.
        const int lists = adviser ? RecreateLists(run, kind, beraterFrom, beraterTo) : RecreateLists(run, kind, sbFrom, sbTo);
        outcome.result = outcome.made && lists == 1 ? 1 : -1;
        return outcome.result;
    });
    return outcome;
}

int TDCDocMove::RecreateLists(int run, TDocMoveKind kind, int from, int to)
{
    const bool adviser = kind == TDocMoveKind::Berater;
    // The cast gives both branches of the choice the common base type, so that one loop can serve
    // advisers and clerks.
    TrbPersonListe *byRecipient = adviser ? static_cast<TrbPersonListe *>(crbBeraterliste) : crbSBliste;
    TrbPersonListe *byCustomer = adviser ? static_cast<TrbPersonListe *>(crbBeraterlisteKD) : crbSBListeKD;
    if (!crbUnterlagen || !crbBeraterChange || !byRecipient || !byCustomer)
        return -1;
    const bool customers = QVModule && QVModule->HasSteuerberater();
    // One start of the document session for every list laid out here.
    bool anyPdf = false;
    // The session is asked for as soon as one of the four lists has target 0.
    for (const TrbListe *list : {static_cast<TrbListe *>(crbUnterlagen), static_cast<TrbListe *>(crbBeraterChange),
                                 static_cast<TrbListe *>(byRecipient), static_cast<TrbListe *>(byCustomer)})
        anyPdf |= list->Target() == 0;
    const kelmirad::ListSession session(anyPdf);
    if (crbUnterlagen->CreateListe(run) == -1) {
        interaction().error(QStringLiteral("Erzeugung der Unterlagenliste NICHT erfolgreich."));
        return -1;
    }
    if (crbBeraterChange->CreateListe(run) == -1) {
        interaction().error(QStringLiteral("Erzeugung der Liste Beraterrouting NICHT erfolgreich."));
        return -1;
    }
    // A failure of one of the two lists for the whole run ends the work, whereas a failure for one
    // person is only remembered, so that the other person still gets new lists.
    int result = 1;
    // Both persons need new lists: the old one no longer has the letter, the new one has gained
    // it.
    for (const int person : {from, to}) {
        if (byRecipient->CreateListe(run, person) != 1) {
            result = -1;
            // The customer list of this person is skipped once the recipient list has failed.
            continue;
        }
        if (customers && byCustomer->CreateListe(run, person) != 1)
            result = -1;
    }
    return result;
}

// Changes one customer line and leaves the letter's own adviser as it is. The dialog starts with
// the adviser number held in the node, and cancelling it writes nothing.
void TDCDocMove::ChangeBeraterOE(TDCNode *customer)
{
    if (!customer || customer->record().DCtyp != gKunde || !cDokumentKunde)
        return;
    const TDCNoderec rec = customer->record();
    int gst = -1;
    int sc = -1;
    int bp = -1;
    splitNumber(rec.Info.beraternr, gst, sc, bp);
    if (!RunDialogs().BeraterAddNr(QStringLiteral("neue Beraternummer"), mGSTOpen, mErrOnMissing, gst, sc, bp, true, true, true))
        return;
    RunDCJob([&] {
        // The guard outlives the update in the return statement, so the filter is cleared only
        // after the line is written.
        const TLetterCustomers lines(rec.dokID);
        return cDokumentKunde->UpdateBerater(rec.dokID, TBerater::CalcBeraterNr(gst, sc, bp), rec.dokLnr);
    });
    m_center.ChangeTreeViewNode({customer});
}
