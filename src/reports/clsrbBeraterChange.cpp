/*
 * Sets up the run list over VBeraterRouting, ordered by Nachname; SBIni is dereferenced, so the
 * settings must exist before construction.
 */
#include "clsrbBeraterChange.h"

#include "clsIni.h"
#include "dtaDaten.h"

TrbBeraterChange *crbBeraterChange = nullptr;

TrbBeraterChange::TrbBeraterChange(TDataModuleDaten &data)
    : TrbRunListe(data.QueryBeraterRouting, QStringLiteral("VBeraterRouting"), QStringLiteral("BeraterRouting"),
                  SBIni->xBaseSettings.xLstDstBeraterRouting, 51, {{QStringLiteral("Nachname"), false}},
                  QStringLiteral("OE-Routing "))
{
}
