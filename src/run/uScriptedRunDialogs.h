#pragma once

#include "uDatumValues.h"
#include "uExecuteTransfer.h"
#include "uRunDialogs.h"
#include "uSelectAktion.h"

#include <deque>
#include <functional>

// The run dialogs without a window, for tests and for runs driven by a program. Each dialog
// runs the same logic as its window: it is filled, then each scripted step changes its controls
// as a user would and presses OK or "Abbrechen". A failed OK keeps the dialog open for the next
// step; a dialog without a step left is cancelled, so a forgotten answer never starts anything.
// Messages go to the installed interaction.
class TScriptedRunDialogs : public IRunDialogs {
public:
    template <class Dialog>
    struct Step {
        std::function<void(Dialog &)> edit;
        bool ok = true;
    };
    using TransferStep = Step<TExecuteTransfer>;
    using SelectStep = Step<TSelectAktion>;
    using RegenerateStep = Step<TDatumValues>;
    using BeraterNrStep = Step<TBeraterAddNr>;

    // What was asked: the dialog's name and its caption, description or headline.
    struct Asked {
        QString dialog;
        QString text;
    };

    void pushTransfer(TransferStep step) { m_transfer.push_back(std::move(step)); }
    void pushSelect(SelectStep step) { m_select.push_back(std::move(step)); }
    // Picks the entries of these runs and presses OK.
    void pushSelectRuns(const QList<int> &runs, bool onlyFehler = false);
    void pushRegenerate(RegenerateStep step) { m_regenerate.push_back(std::move(step)); }
    // No value: cancelled.
    void pushDatum(std::optional<QDate> date) { m_datum.push_back(date); }
    void pushMemo(std::optional<QStringList> lines) { m_memo.push_back(std::move(lines)); }
    // "Druckerauswahl": picks the printer and presses OK; no value presses "Abbrechen".
    void pushPrinter(std::optional<QString> printer) { m_printer.push_back(std::move(printer)); }
    void pushBeraterNr(BeraterNrStep step) { m_beraterNr.push_back(std::move(step)); }
    // Types the three numbers as texts and presses OK.
    void pushBeraterNr(const QString &gst, const QString &sc, const QString &bp);

    bool ExecuteTransfer(int mode, bool canPrintEinlieferschein) override;
    QList<int> SelectAktion(const QString &caption) override;
    std::optional<QDate> Datum(const QString &description, int helpContext) override;
    bool DatumRegenerate() override;
    int Memo(const QString &headline, QStringList &lines) override;
    std::optional<QString> Druckerauswahl() override;
    bool BeraterAddNr(const QString &title, TGstOpen gstOpen, TAddCheck check, int &gst, int &sc, int &bp, bool gstOpenFlag, bool scOpen,
                      bool bpOpen) override;

    QList<Asked> asked;
    // Each dialog as it was when last closed.
    TExecuteTransfer lastTransfer;
    TSelectAktion lastSelect;
    TDatumValues lastRegenerate;
    TBeraterAddNr lastBeraterNr;
    // Selected entries of the run selection, set by its steps' edits.
    QList<int> selectedRows;
    // The day the dialogs take for today; the program clock's when not set.
    QDate today;

private:
    QDate Today() const;

    std::deque<TransferStep> m_transfer;
    std::deque<SelectStep> m_select;
    std::deque<RegenerateStep> m_regenerate;
    std::deque<std::optional<QDate>> m_datum;
    std::deque<std::optional<QStringList>> m_memo;
    std::deque<std::optional<QString>> m_printer;
    std::deque<BeraterNrStep> m_beraterNr;
};
