/*
 * Runs the checks that precede a run, one area after the other, and turns their findings into a
 * verdict line and a go or stop answer. The checks share the error collector: its level is reset
 * before the first one and its highest level is read after the last, which selects the verdict
 * text. The answer rests on something else, namely the count that the host data check leaves in
 * missing, a setting and, in a chained run, the user's reply.
 */
#include "clsPlausi.h"

#include "DocumentSession.h"
#include "FileLookup.h"
#include "Interaction.h"
#include "clsBerater.h"
#include "clsBriefeHost2.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbUnterlagen.h"

#include <QFileInfo>

TPlausi *cPlausi = nullptr;

namespace {

constexpr int UnitPlausi = 35;

void info(int number, const QString &text)
{
    ReportLine(TSBError::sevInfo, UnitPlausi, number, text);
}

} // namespace

// The verdict does not enter the return value: with missing at 0 the answer is 1, even when
// template files were reported as absent.
int TPlausi::StartPlausi(TPlausiMode mode)
{
    int missing = 0;
    {
        // Every finding is collected and counted; the scope restores the collector on every
        // path out of the checks.
        NonInteractiveScope quiet;
        // Must come before the first check, or findings of an earlier pass would still decide this
        // verdict.
        if (cError)
            cError->ResetLevel();
        if (cBerater)
            cBerater->CheckBeraterNr();

        info(101, QStringLiteral("Plausi Dateien startet"));
        DateiPlausi();
        info(102, QStringLiteral("Plausi Hostdaten startet"));
        if (cBriefeHost2)
            cBriefeHost2->Plausi(missing);
        info(103, QStringLiteral("Plausi Vorlagen startet"));
        // A check never creates files.
        if (cVorlage)
            cVorlage->Plausi(false, false);
        info(104, QStringLiteral("Plausi Unterlagen startet"));
        if (cUnterlage)
            cUnterlage->Plausi(false);
        info(105, QStringLiteral("Plausi Berater startet"));
        if (cBerater)
            cBerater->Plausi();

        // Tested from the most severe level downwards, because each test also accepts everything
        // above it. Without a collector the level is 0.
        const int level = cError ? cError->HighestLevel() : 0;
        QString verdict = QStringLiteral("Plausibilitätsprüfungen fehlerfrei beendet.");
        if (level >= TSBError::sevFatal)
            verdict = QStringLiteral("Plausibilitätsprüfungen mit internen Fehlern beendet.");
        else if (level >= TSBError::sevError)
            verdict = QStringLiteral("Plausibilitätsprüfungen mit Fehlern beendet.");
        else if (level >= TSBError::sevWarning)
            verdict = QStringLiteral("Plausibilitätsprüfungen mit Warnungen beendet.");
        info(109, verdict);
    }

    if (missing == 0)
        return 1;
    // Setting 0 stops the run and 1 asks the user, but only in a chained run; other values let it
    // continue. With 3 missing, setting 1 and mChained, a refusal gives -1, while consent calls
    // ClearErrors(3) and gives 1.
    const int redirect = SBIni ? SBIni->xBaseSettings.xMissingAdv->ReadNum() : 0;
    if (redirect == 0)
        return -1;
    if (redirect != 1 || mode == mDirect)
        return 1;
    // Asked after the quiet scope has closed, since this question needs a real answer.
    if (!kelmirad::interaction().confirm(
            QStringLiteral("Wollen Sie die fehlenden Mitarbeiter zur Nachbearbeitung auf die Default-OEs umleiten?")))
        return -1;
    if (cError)
        cError->ClearErrors(missing);
    return 1;
}

int TPlausi::DateiPlausi()
{
    const QString folder = SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha() : QString();
    const QString wordExtension = SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed() : QString();
    // The separator sheets are printed as the newer format where LibreOffice is there.
    const QString sheetExtension = kelmirad::documentSession().hasOffice() ? QStringLiteral(".dotx") : QStringLiteral(".dot");
    int result = 1;
    // Records a missing file and carries on, so one pass reports all of them. The result can only
    // move from 1 to -1.
    const auto need = [&](int number, const QString &file) {
        if (!kelmirad::FileLookup::find(folder, file).isEmpty())
            return;
        ReportLine(TSBError::sevError, UnitPlausi, number, QStringLiteral("Es fehlt die Datei ") + file + QStringLiteral(" im Vorlagen-Verzeichnis."));
        result = -1;
    };
    need(110, QStringLiteral("Trennblatt") + sheetExtension);
    need(110, QStringLiteral("TrennblattAktion") + sheetExtension);
    need(111, QStringLiteral("@@@UnterlagenEinzelEmpf") + wordExtension);
    need(112, QStringLiteral("@@@UnterlagenEinzelKunde") + wordExtension);
    need(113, QStringLiteral("@@@UnterlagenSammelEmpf") + wordExtension);
    need(114, QStringLiteral("@@@UnterlagenSammelKunde") + wordExtension);

    // Every list template, whichever lists the modules and settings ask for.
    const TrbListe *const lists[] = {crbUnterlagen, crbBeraterliste, crbSBliste, crbBeraterChange, crbStB, crbBeraterlisteKD, crbSBListeKD};
    for (const TrbListe *list : lists) {
        if (!list || list->TemplateExists())
            continue;
        ReportLine(TSBError::sevError, UnitPlausi, 114,
                   QStringLiteral("Es fehlt die Datei ") + QFileInfo(list->GetTemplateNameIntern()).fileName()
                       + QStringLiteral(" im Report-Verzeichnis."));
        result = -1;
    }
    return result;
}
