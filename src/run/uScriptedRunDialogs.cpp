/*
 * Answers the run dialogs from queues filled beforehand instead of from a window. A dialog call
 * logs its request in asked, sets up the dialog's logic object and applies steps until an OK is
 * accepted, a step cancels or the queue is empty; the final state is then kept for inspection.
 * Dates, memos and printers are queued as plain answers rather than steps. Whatever is not used
 * stays queued for the next dialog of the same kind.
 */
#include "uScriptedRunDialogs.h"

#include "Clock.h"

namespace {

// Takes the next step; false when none is left or it cancels.
template <class Dialog>
bool nextStep(std::deque<TScriptedRunDialogs::Step<Dialog>> &steps, Dialog &dialog)
{
    if (steps.empty())
        return false;
    // Taken off the queue before the edit runs, so a step is used up even if its OK is refused,
    // and the edit itself may push further steps.
    TScriptedRunDialogs::Step<Dialog> step = std::move(steps.front());
    steps.pop_front();
    // A cancelling step is edited too, so its changes still show in the state kept afterwards.
    if (step.edit)
        step.edit(dialog);
    return step.ok;
}

} // namespace

QDate TScriptedRunDialogs::Today() const
{
    return today.isValid() ? today : kelmirad::programClock().now().date();
}

// The rows are looked up when the step runs, because the list is filled only once the dialog
// opens. If runs 7 and 5 stand at entries 0 and 2, rows 0 and 2 are selected. Runs not in the list
// are skipped, and if none remains the OK is refused.
void TScriptedRunDialogs::pushSelectRuns(const QList<int> &runs, bool onlyFehler)
{
    pushSelect({[this, runs, onlyFehler](TSelectAktion &dialog) {
                    // The list was filled under the other filter, so it must be read again before
                    // rows are looked up.
                    if (dialog.cbOnlyFehler != onlyFehler) {
                        dialog.cbOnlyFehler = onlyFehler;
                        dialog.Fill();
                    }
                    selectedRows.clear();
                    for (int run : runs)
                        if (dialog.xAktionsnr.contains(run))
                            selectedRows << int(dialog.xAktionsnr.indexOf(run));
                },
                true});
}

bool TScriptedRunDialogs::ExecuteTransfer(int mode, bool canPrintEinlieferschein)
{
    TExecuteTransfer dialog;
    dialog.FCanPrintEinlieferschein = canPrintEinlieferschein;
    dialog.SetMode(mode);
    asked.append({QStringLiteral("ExecuteTransfer"), dialog.xCaption});
    dialog.OnShow(Today());
    bool accepted = false;
    // The accepted test comes first, so a successful OK leaves the following step in the queue.
    while (!accepted && nextStep(m_transfer, dialog))
        accepted = dialog.OnOk();
    lastTransfer = dialog;
    return accepted;
}

QList<int> TScriptedRunDialogs::SelectAktion(const QString &caption)
{
    asked.append({QStringLiteral("SelectAktion"), caption});
    TSelectAktion dialog;
    dialog.Fill();
    // Cleared per dialog, not per step: after a refused OK the next step starts from the previous
    // selection.
    selectedRows.clear();
    bool accepted = false;
    while (!accepted && nextStep(m_select, dialog))
        accepted = dialog.OnOk(selectedRows);
    lastSelect = dialog;
    return accepted ? dialog.xErgebnis : QList<int>();
}

std::optional<QDate> TScriptedRunDialogs::Datum(const QString &description, int helpContext)
{
    asked.append({QStringLiteral("Datum"), description + QStringLiteral(" #") + QString::number(helpContext)});
    if (m_datum.empty())
        return std::nullopt;
    const std::optional<QDate> date = m_datum.front();
    m_datum.pop_front();
    return date;
}

bool TScriptedRunDialogs::DatumRegenerate()
{
    asked.append({QStringLiteral("DatumRegenerate"), QStringLiteral("Datum erfassen")});
    TDatumValues dates;
    dates.LoadValues(Today());
    bool accepted = false;
    while (!accepted && nextStep(m_regenerate, dates))
        accepted = dates.CheckValues() == 0;
    // Only dates that passed CheckValues are stored; a cancel skips the storing.
    if (accepted)
        dates.StoreValues();
    lastRegenerate = dates;
    return accepted;
}

int TScriptedRunDialogs::Memo(const QString &headline, QStringList &lines)
{
    asked.append({QStringLiteral("Memo"), headline});
    if (m_memo.empty())
        return 2;
    const std::optional<QStringList> answer = m_memo.front();
    m_memo.pop_front();
    if (!answer)
        return 2;
    lines = *answer;
    return 1;
}

std::optional<QString> TScriptedRunDialogs::Druckerauswahl()
{
    asked.append({QStringLiteral("Druckerauswahl"), QStringLiteral("Druckerauswahl")});
    // A blank choice is refused and the dialog stays open for the next step.
    while (!m_printer.empty()) {
        const std::optional<QString> choice = m_printer.front();
        m_printer.pop_front();
        if (!choice)
            return std::nullopt;
        if (AcceptPrinterChoice(*choice))
            return choice;
    }
    return std::nullopt;
}

void TScriptedRunDialogs::pushBeraterNr(const QString &gst, const QString &sc, const QString &bp)
{
    pushBeraterNr({[gst, sc, bp](TBeraterAddNr &dialog) {
                       dialog.xGST = gst;
                       dialog.xSC = sc;
                       dialog.xBP = bp;
                   },
                   true});
}

bool TScriptedRunDialogs::BeraterAddNr(const QString &title, TGstOpen gstOpen, TAddCheck check, int &gst, int &sc, int &bp, bool gstOpenFlag,
                                       bool scOpen, bool bpOpen)
{
    asked.append({QStringLiteral("BeraterAddNr"), title});
    TBeraterAddNr dialog;
    dialog.Init(title, gstOpen, check, gst, sc, bp, gstOpenFlag, scOpen, bpOpen);
    // StayOpen is also the start value, so a dialog that runs out of steps ends with it and counts
    // as cancelled.
    TBeraterAddNr::TResult result = TBeraterAddNr::TResult::StayOpen;
    while (result == TBeraterAddNr::TResult::StayOpen && nextStep(m_beraterNr, dialog))
        result = dialog.OnOk();
    lastBeraterNr = dialog;
    if (result != TBeraterAddNr::TResult::Ok)
        return false;
    gst = dialog.xResultGST;
    sc = dialog.xResultSC;
    bp = dialog.xResultBP;
    return true;
}
