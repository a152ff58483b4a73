/*
 * Configures the adviser or the clerk list by mode and leaves all reading and writing to the base
 * class.
 */
#include "clsrbBeraterliste.h"

#include "clsIni.h"
#include "dtaDaten.h"

TrbBeraterliste *crbBeraterliste = nullptr;
TrbBeraterliste *crbSBliste = nullptr;

namespace {

bool clerk(TrbMode mode)
{
    return mode == mrbBeraterlisteSB;
}

} // namespace

// SBIni is dereferenced in the initializers, so it has to be set before either list is built.
// xLstDst is the same pointer as xTarget, not a second setting.
TrbBeraterliste::TrbBeraterliste(TDataModuleDaten &data, TrbMode mode)
    : TrbPersonListe(clerk(mode) ? data.QuerySachbearbeiterliste : data.Queryberaterliste,
                     clerk(mode) ? QStringLiteral("vSachbearbeiterliste") : QStringLiteral("vBeraterliste"),
                     clerk(mode) ? QStringLiteral("SachbearbeiterListe") : QStringLiteral("BeraterListe"),
                     clerk(mode) ? SBIni->xBaseSettings.xLstDstSBListe : SBIni->xBaseSettings.xLstDstBeraterListe, 49, mode,
                     clerk(mode) ? QStringLiteral("Sachbearbeiterliste ") : QStringLiteral("Beraterliste "), false),
      xLstDst(xTarget)
{
}
