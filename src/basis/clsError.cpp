/*
 * Every report runs through AddLogLineStd, which updates the level and counters, writes to the
 * memo and the error memory, and last of all may throw. ReportFatal and ReportLine lead there and
 * do nothing when cError is null. The counts add up in the one collector until ResetLevel or
 * ClearErrors lowers them. NonInteractiveScope turns the throwing off for a block of code.
 */
#include "clsError.h"

#include "CentralVar.h"
#include "clsEMemory.h"
#include "Interaction.h"
#include "tools.h"

#include <QHash>

TSBError *cError = nullptr;

int ReportFatal(int unit, int number, const QString &text)
{
    // With an interactive collector this call throws, so the caller gets the -1 only without a
    // collector, in non-interactive mode or while the application closes.
    ReportLine(TSBError::sevFatal, unit, number, text);
    return -1;
}

void ReportLine(int severity, int unit, int number, const QString &text)
{
    if (cError)
        cError->AddLogLineStd(severity, unit, number, text, true);
}

TSBError::TSBError(int programKind, kelmirad::MessageSink *memo) : xErrMemo(memo)
{
    if (programKind == 1)
        xErrPgm = QStringLiteral("RavorAvodi2");
}

QString TSBError::SBGetText(int unit)
{
    static const QHash<int, QString> names = {
        {1, "clsBriefeHost"}, {2, "clsBerater"}, {3, "clsVorlage"}, {4, "frmAdminTools"}, {5, "dtaDaten"},
        {6, "frmAdminPassChange"}, {7, "clsKunde"}, {8, "clsEmpfaenger"}, {9, "clsAktionBerater"},
        {10, "clsAktionVorlage"}, {11, "clsAktionVorlageBerater"}, {12, "clsGST"}, {13, "clsAktionLog"},
        {14, "clsDokument"}, {15, "clsDokumentKunde"}, {16, "clsDokumentKundeUnterlage"}, {17, "clsUnterlage"},
        {18, "clsPrintEngine"}, {19, "clsAktion"}, {20, "clsBeraterListe"}, {21, "clsAktionSuper"},
        {22, "clsDokumentEmpfaenger"}, {23, "frmMain"}, {24, "clsIni"}, {26, "clsDCTree"}, {27, "clsDCProfil"},
        {28, "clsVorlageFeld"}, {31, "clsIniBase"}, {32, "clsDokumentKundeJoin"}, {34, "frmBerater"},
        {35, "clsPlausi"}, {36, "clsPrint"}, {39, "clsAktionDelete"}, {40, "clsExport"}, {41, "frmBeraterChange"},
        {42, "frmModulKonfig"}, {43, "clsBeraterChange"}, {45, "frmPreSQL"}, {46, "frmPreSQLEdit"},
        {47, "frmPreSQLPreview"}, {48, "clsPreSQL"}, {49, "clsrbBeraterliste"}, {50, "clsrbUnterlagen"},
        {51, "clsrbBeraterChange"}, {52, "clsPapierKat"}, {53, "frmDatacenter"}, {54, "clsrbStB"},
        {55, "clsrbBeraterKD"}, {56, "clsArchiv"}, {999, "clsEntity"}};
    // An unlisted number, such as 25, gives an empty string.
    return names.value(unit);
}

int TSBError::AddLogLineStd(int severity, int unit, int number, const QString &text, bool show)
{
    // Level and counters change before anything below can throw, so a report that ends as an
    // exception is still counted.
    xHighestLevel = qMax(xHighestLevel, severity);
    switch (severity) {
    case sevInfo: ++xInfoCn; break;
    case sevWarning: ++xWarningCn; break;
    case sevError: ++xErrorCn; break;
    case sevFatal: ++xFatalCn; break;
    default: break;
    }
    const QString unitName = SBGetText(unit);
    if (!unitName.isEmpty())
        xErrUnit = unitName;
    // A single hyphen as text stands for a separator line of 65 hyphens.
    const QString message = text == QLatin1String("-") ? QString(65, QLatin1Char('-')) : text;

    if (xErrMemo) {
        switch (severity) {
        case sevInfo:
        case sevWarning: xErrMemo->appendLine(message); break;
        case sevError: xErrMemo->appendLine(QStringLiteral("FEHLER: ") + message); break;
        case sevFatal:
            xErrMemo->appendLine(xErrUnit + QStringLiteral(": Fehlercode ") + QString::number(number) + QStringLiteral(" - ") + message);
            break;
        default: break;
        }
    }

    // Must stay ahead of the throw, or the reports that interrupt the caller would be missing from
    // the error memory.
    if (severity >= sevWarning && cEMemory)
        cEMemory->AddLine(severity, xErrUnit, FillZero(unit, 3), FillZero(number, 3), message);

    // All four conditions must hold: a warning (20) never throws, an error (50) does so only with
    // show set, in interactive mode and before the application starts closing.
    if (severity >= sevError && xInterActive && show && !CentralVar().isAppClosing)
        throw kelmirad::ProgramError(QStringLiteral("FEHLER - ") + xErrUnit + QStringLiteral(": Fehlercode ")
                                     + QString::number(number) + QStringLiteral("; ") + message);
    return 1;
}

void TSBError::DEBUG(const QString &text)
{
    if (CentralVar().DebugMode)
        kelmirad::interaction().showDebug(text);
}

void TSBError::DUMP(int code, const QString &text)
{
    if (xDumpOn && code == xDumpCode && cEMemory)
        cEMemory->AddLine(sevInfo, QStringLiteral("DUMP"), QString::number(code), QStringLiteral(""), text);
}

void TSBError::ResetLevel()
{
    xHighestLevel = 0;
    xInfoCn = xWarningCn = xErrorCn = xFatalCn = 0;
}

// Takes back n errors. With 3 errors, 2 warnings and level 50, n = 3 lowers the level to 20, while
// n = 2 leaves it at 50. A fatal level of 90 stays in either case.
void TSBError::ClearErrors(int n)
{
    const bool all = n == xErrorCn;
    xErrorCn -= n;
    if (all && xHighestLevel == sevError)
        xHighestLevel = xWarningCn > 0 ? sevWarning : sevInfo;
}

NonInteractiveScope::NonInteractiveScope()
{
    if (cError) {
        m_previous = cError->Interactive();
        cError->SetInteractive(false);
    }
}

NonInteractiveScope::~NonInteractiveScope()
{
    // Restoring the saved value instead of true lets scopes nest: an inner one saves and restores
    // false, and only the outermost brings back true.
    if (cError)
        cError->SetInteractive(m_previous);
}
