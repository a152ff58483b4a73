#pragma once

#include "clsrbPersonListe.h"

// The lists of advisers (mrbBeraterListeKDBerater, view vBeraterlisteKD) or clerks
// (mrbBeraterlisteKDSB, vSachbearbeiterlisteKD) by customer: a list without rows is not written.
class TrbBeraterListeKD : public TrbPersonListe {
public:
    TrbBeraterListeKD(TDataModuleDaten &data, TrbMode mode);
    TSBSingleIni *xLstdst;
};

extern TrbBeraterListeKD *crbBeraterlisteKD;
extern TrbBeraterListeKD *crbSBListeKD;
