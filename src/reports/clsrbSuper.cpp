/*
 * Makes the lists of one run one after the other inside a single list session, stops at the first
 * that returns -1, and can make the list objects drop their templates. It works on the global list
 * objects and on the settings in SBIni, so these must be set up before a run. Print settings and
 * the active modules decide which of the optional lists are made.
 */
#include "clsrbSuper.h"

#include "clsError.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbUnterlagen.h"
#include "ListOutput.h"

TrbSuper *crbSuper = nullptr;

int TrbSuper::CreateListenAll(int run)
{
    // One start of the document session for all PDF lists; a list that finds none reports it.
    bool anyPdf = false;
    // One list with PDF as its target is enough to ask for the session; null list objects are
    // passed over.
    for (const TrbListe *list : {static_cast<TrbListe *>(crbUnterlagen), static_cast<TrbListe *>(crbBeraterliste),
                                 static_cast<TrbListe *>(crbSBliste), static_cast<TrbListe *>(crbBeraterChange),
                                 static_cast<TrbListe *>(crbStB), static_cast<TrbListe *>(crbBeraterlisteKD),
                                 static_cast<TrbListe *>(crbSBListeKD)})
        anyPdf |= list && list->Target() == 0;
    // A local object, so the session spans every list below and ends on each return path.
    const kelmirad::ListSession session(anyPdf);
    try {
        // A result of 0, no rows and therefore no file, counts as success; only -1 stops here.
        if (!crbUnterlagen || crbUnterlagen->CreateListe(run) == -1)
            return -1;
        if (!crbBeraterChange || crbBeraterChange->CreateListe(run) == -1)
            return -1;
        const TBaseSettings &base = SBIni->xBaseSettings;
        if (base.xPrintBeraterlisteEmpf->ReadBoole() && crbBeraterliste->CreateListeBeraterAll(run, xProgressbar) == -1)
            return -1;
        if (base.xPrintBeraterlisteKD->ReadBoole() && crbBeraterlisteKD->CreateListeBeraterAll(run, xProgressbar) == -1)
            return -1;
        if (QVModule && QVModule->HasSachbearbeiter()) {
            const TSBModulSettings &sb = SBIni->xSBModulSettings;
            if (sb.xSBListenEmpf->ReadBoole() && crbSBliste->CreateListeBeraterAll(run, xProgressbar) == -1)
                return -1;
            if (sb.xSBListenKD->ReadBoole() && crbSBListeKD->CreateListeBeraterAll(run, xProgressbar) == -1)
                return -1;
        }
        if (QVModule && QVModule->HasSteuerberater() && crbStB->CreateListeAll(run) == -1)
            return -1;
    } catch (const kelmirad::ProgramError &) {
        // The caller sees the same -1 as for a failed list; nothing here takes back lists already
        // written.
        return -1;
    }
    return 1;
}

int TrbSuper::Unload()
{
    TrbListe *lists[] = {crbUnterlagen, crbBeraterliste, crbSBliste, crbBeraterChange, crbStB, crbBeraterlisteKD, crbSBListeKD};
    for (TrbListe *list : lists)
        if (list)
            list->Unload();
    return 1;
}
