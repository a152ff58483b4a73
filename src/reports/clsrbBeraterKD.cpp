/*
 * Builds either the adviser or the clerk list by customer, with the mode choosing query, view,
 * template, target setting and file prefix.
 */
#include "clsrbBeraterKD.h"

#include "clsIni.h"
#include "dtaDaten.h"

TrbBeraterListeKD *crbBeraterlisteKD = nullptr;
TrbBeraterListeKD *crbSBListeKD = nullptr;

namespace {

bool clerk(TrbMode mode)
{
    return mode == mrbBeraterlisteKDSB;
}

} // namespace

// Any mode other than mrbBeraterlisteKDSB gives the adviser list. xTarget can be copied here
// because the base class is constructed first.
TrbBeraterListeKD::TrbBeraterListeKD(TDataModuleDaten &data, TrbMode mode)
    : TrbPersonListe(clerk(mode) ? data.QuerySachbearbeiterlisteKD : data.QueryBeraterlisteKD,
                     clerk(mode) ? QStringLiteral("vSachbearbeiterlisteKD") : QStringLiteral("vBeraterlisteKD"),
                     clerk(mode) ? QStringLiteral("SachbearbeiterListeKD") : QStringLiteral("BeraterListeKD"),
                     clerk(mode) ? SBIni->xBaseSettings.xLstDstSBListeKD : SBIni->xBaseSettings.xLstDstBeraterListeKD, 55, mode,
                     clerk(mode) ? QStringLiteral("Sachbearbeiterliste-KD ") : QStringLiteral("Beraterliste-KD "), true),
      xLstdst(xTarget)
{
}
