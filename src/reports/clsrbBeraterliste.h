#pragma once

#include "clsrbPersonListe.h"

// The lists of advisers (mode mrbBeraterListeBerater, view vBeraterliste) or of clerks
// (mrbBeraterlisteSB, vSachbearbeiterliste) by recipient: written also without rows.
class TrbBeraterliste : public TrbPersonListe {
public:
    TrbBeraterliste(TDataModuleDaten &data, TrbMode mode);
    TSBSingleIni *xLstDst;
};

extern TrbBeraterliste *crbBeraterliste;
extern TrbBeraterliste *crbSBliste;
