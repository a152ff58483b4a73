#pragma once

#include "uBeraterAddNr.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The small modal dialogs that runs, letters and the data center ask for. The window installs the
// widget dialogs; tests install a scripted set and read back what was asked.
class IRunDialogs {
public:
    virtual ~IRunDialogs() = default;

    // Run-start dialog: mode 0 a letter run, 1 printing. On OK the options are in
    // CentralVar().myExecute and written to the registry; false when cancelled.
    virtual bool ExecuteTransfer(int mode, bool canPrintEinlieferschein) = 0;
    // Run selection: the chosen run numbers in list order, empty when cancelled.
    virtual QList<int> SelectAktion(const QString &caption) = 0;
    // One date; no value when cancelled.
    virtual std::optional<QDate> Datum(const QString &description, int helpContext) = 0;
    // The three letter dates of a regeneration; true when they were stored into myExecute.
    virtual bool DatumRegenerate() = 0;
    // A note: 1 with the lines replaced on OK, 2 with the lines unchanged on cancel.
    virtual int Memo(const QString &headline, QStringList &lines) = 0;
    // "Druckerauswahl": the chosen printer, which also becomes myExecute.printer1; no value when
    // cancelled. Sets that do not show it count it as cancelled.
    virtual std::optional<QString> Druckerauswahl() { return std::nullopt; }
    // The number dialog "Mitarbeiter" (title, GST mode, check, GST, SC, BP, which edits are open):
    // true on OK with the three numbers written back, false with them unchanged. Sets that do not
    // show it count it as cancelled.
    virtual bool BeraterAddNr(const QString &, TGstOpen, TAddCheck, int &, int &, int &, bool, bool, bool) { return false; }
};

// The printer a print dialog offers first: the run's printer 1 as the system spells it, else the
// user's or the system's default queue; empty when neither is installed.
QString PreselectedPrinter(const QStringList &installed);

// The OK of "Druckerauswahl": a blank choice is refused with its message (the dialog stays
// open); else the choice becomes the run's printer 1. True when the choice was taken.
bool AcceptPrinterChoice(const QString &chosen);

// The program-wide dialogs. Without installed ones (command-line tools, early start-up) every
// dialog counts as cancelled, so nothing blocks.
IRunDialogs &RunDialogs();
void SetRunDialogs(IRunDialogs *dialogs);
