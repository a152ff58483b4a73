/*
 * Suppresses a customer's paper by hand or lifts that again. The public methods take a page row,
 * let OnUnterlagenUnterdruckUpdate decide what the paper allows, and pass an allowed change to
 * SetManuell. That one checks, asks for the note, stores the change in one transaction and
 * refreshes the page.
 */
#include "uDCPaperActions.h"

#include "Database.h"
#include "Interaction.h"
#include "clsDokument.h"
#include "clsDokumentKundeUnterlage.h"
#include "dtaDaten.h"
#include "uDCJob.h"
#include "uDataCenter.h"
#include "uDataCenterActions.h"
#include "uRunDialogs.h"

#include <optional>

namespace {

// The paper of a page row, or null.
const TDCUnterlageRow *paperOf(const TDataCenter &center, int row)
{
    // The row is turned into the paper's number first, and the paper is searched by that. The
    // pointer leads into the page's own list, so it must not be kept across a refresh of the page.
    const int lnr = center.GetCurrentUnterlagenLnr(row);
    for (const TDCUnterlageRow &paper : center.KundePage.Unterlagen)
        if (paper.Lnr == lnr)
            return &paper;
    return nullptr;
}

bool customerSelected(const TDataCenter &center)
{
    return center.SelectedNode() && center.SelectedNode()->record().DCtyp == gKunde;
}

} // namespace

// Without a selected customer or a paper in the row both flags stay false. The manual mark is
// looked at first: a paper marked both ways may be lifted, one marked just automatically allows
// neither.
TDCPaperMenuState TDCPaperActions::OnUnterlagenUnterdruckUpdate(int row) const
{
    TDCPaperMenuState state;
    const TDCUnterlageRow *paper = customerSelected(m_center) ? paperOf(m_center, row) : nullptr;
    if (!paper)
        return state;
    if (paper->UnterdruecktManuell)
        state.Aufheben = true;
    else
        state.Unterdruecken = !paper->UnterdruecktAuto;
    return state;
}

// Checks the state again at the time of the call, so it does not depend on the menu having been
// updated.
int TDCPaperActions::UnterlageUnterdruecken(int row, bool withMemo)
{
    return OnUnterlagenUnterdruckUpdate(row).Unterdruecken ? SetManuell(row, true, withMemo) : 0;
}

int TDCPaperActions::UnterlagenUnterdrueckenAufheben(int row, bool withMemo)
{
    return OnUnterlagenUnterdruckUpdate(row).Aufheben ? SetManuell(row, false, withMemo) : 0;
}

int TDCPaperActions::ToggleManuell(int row)
{
    const TDCPaperMenuState state = OnUnterlagenUnterdruckUpdate(row);
    if (state.Aufheben)
        return SetManuell(row, false, false);
    if (state.Unterdruecken)
        return SetManuell(row, true, false);
    return 0;
}

// Both entries leave withMemo at its default and so ask for a note, unlike ToggleManuell.
void TDCPaperActions::Connect(TDataCenterActions &actions)
{
    // The menu's rows count from 0, the page's from 1.
    actions.Connect(TDCAction::Unterdruecken, [this](const TDCSelection &selection) { UnterlageUnterdruecken(selection.unterlagenRow + 1); });
    actions.Connect(TDCAction::UnterdrueckungAufheben,
                    [this](const TDCSelection &selection) { UnterlagenUnterdrueckenAufheben(selection.unterlagenRow + 1); });
}

int TDCPaperActions::SetManuell(int row, bool suppress, bool withMemo)
{
    TDCNode *node = m_center.SelectedNode();
    if (!node || !cDokumentKundeUnterlage || !cDokument || !DataModuleDaten)
        return 0;
    const int dokID = node->record().dokID;
    const int kundeLnr = node->record().dokLnr;
    const int lnr = m_center.GetCurrentUnterlagenLnr(row);
    return RunDCJob([&] {
        if (suppress) {
            TDokKundeUnterRec first;
            // The filter has to be set before IsLast, which takes no arguments and answers for the
            // filtered papers. Lifting a suppression needs no such check.
            if (cDokumentKundeUnterlage->SetFilter(dokID, kundeLnr, first) < 0)
                return -1;
            if (cDokumentKundeUnterlage->IsLast()) {
                kelmirad::interaction().information(QStringLiteral("Die letzte Unterlage eines Kunden kann nicht unterdrückt werden.\n"
                                                                   "Entfernen Sie die Unterlage manuell oder blockieren Sie den Brief."));
                return 0;
            }
        }
        // No value means the stored note is left alone, whereas an empty text from the dialog
        // replaces it.
        std::optional<QString> memo;
        if (withMemo) {
            QStringList lines = cDokumentKundeUnterlage->GetMemo(dokID, kundeLnr, lnr).split(QLatin1Char('\n'));
            const QString headline = suppress ? QStringLiteral("Bitte geben Sie eine Info für die Unterdrückung an")
                                              : QStringLiteral("Bitte geben Sie eine Info für die Aufhebung der Unterdrückung an");
            if (RunDialogs().Memo(headline, lines) != 1)
                return 0;
            memo = lines.join(QLatin1Char('\n'));
        }
        // The block ends the transaction before the page is read again, so the refresh shows the
        // final state, after a failure too. A step that does not return 1 skips the rest and the
        // commit, and the result stays -1.
        int result = -1;
        {
            // The flag, the note and the letter's changed flag are stored together or not at all.
            kelmirad::Transaction unit(DataModuleDaten->DatabaseDaten);
            if (cDokumentKundeUnterlage->SetErsetztManuell(dokID, kundeLnr, lnr, suppress) == 1
                && (!memo || cDokumentKundeUnterlage->SetMemo(dokID, kundeLnr, lnr, *memo) == 1)
                && cDokument->SetHasChanged(dokID, true) == 1) {
                unit.commit();
                result = 1;
            }
        }
        // The page shows what the database holds: "ampelstop" or "ampelgo" in "unterdr. (man.)".
        m_center.ChangeTreeViewNode({node});
        return result;
    });
}
