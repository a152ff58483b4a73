/*
 * Runs the checks, the pre-SQL rules and the letter-date change on their own, outside a letter
 * run. Each command first tests whether the global object it needs exists, then hands the work to
 * it and passes its result on. StartPlausi also prepares state shared with the letter run: the
 * error level, the run switches in CentralVar and the letter builder's progress bar.
 */
#include "uCheckCommands.h"

#include "CentralVar.h"
#include "Interaction.h"
#include "clsBriefeHost2.h"
#include "clsError.h"
#include "clsPlausi.h"
#include "clsPreSQL.h"
#include "uPreSQLExecute.h"
#include "uRunDialogs.h"
#include "uWGCursorStack.h"

#include <QScopeGuard>

namespace {

constexpr int UnitMain = 23;
constexpr int HelpContextBriefdatum = 53300;

} // namespace

namespace TCheckCommands {

int StartPlausi(kelmirad::Progress *progress)
{
    if (!cPlausi)
        return -1;
    const kelmirad::TWGBusyCursor busy;
    // The level is reset before the first line is reported, so the check does not start with the
    // level of earlier work.
    if (cError)
        cError->ResetLevel();
    ReportLine(TSBError::sevInfo, UnitMain, 125, QStringLiteral(" "));
    ReportLine(TSBError::sevInfo, UnitMain, 126, QStringLiteral("-"));
    ReportLine(TSBError::sevInfo, UnitMain, 127, QStringLiteral("Plausibilitätsprüfungen"));
    ReportLine(TSBError::sevInfo, UnitMain, 128, QStringLiteral("-"));
    // This is a reference into the shared settings, so both switches stay set after the check.
    TExecute &run = CentralVar().myExecute;
    run.doEinzel = true;
    run.doSammel = true;
    // Remembered before the bar is replaced; null when the builder had none, and null is then put
    // back.
    kelmirad::Progress *previous = cBriefeHost2 ? cBriefeHost2->xProgressBar : nullptr;
    if (cBriefeHost2)
        cBriefeHost2->xProgressBar = progress;
    // The letter builder gets its own bar back also when the check's report raised.
    const auto restore = qScopeGuard([previous] {
        if (cBriefeHost2)
            cBriefeHost2->xProgressBar = previous;
    });
    if (progress)
        progress->setValue(0);
    return cPlausi->StartPlausi(mDirect);
}

int PreSQLExecute()
{
    if (!cPreSQL || cPreSQL->RecordCountActive() == 0) {
        kelmirad::interaction().information(QStringLiteral("Es wurden keine SQL-Aufträge als aktive Regeln konfiguriert."));
        return 0;
    }
    return FuncPreSQLExecute(false, false);
}

int SetBriefdatum()
{
    if (!cBriefeHost2)
        return -1;
    const std::optional<QDate> datum = RunDialogs().Datum(
        QStringLiteral("Bei allen Datensätzen in den Host-Tabellen wird das Briefdatum auf folgenden Wert eingestellt:"), HelpContextBriefdatum);
    // A cancelled dialog gives 0 and leaves the host rows untouched, while a missing letter
    // builder gives -1.
    if (!datum)
        return 0;
    return cBriefeHost2->SetBriefDatum(*datum);
}

} // namespace TCheckCommands
