#include "clsrbSuper.h"

#include "clsError.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbUnterlagen.h"

TrbSuper *crbSuper = nullptr;

int TrbSuper::CreateListenAll(int run)
{
    try {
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
