#pragma once

#include "clsrbRunListe.h"

// The routing of the run: customers whose adviser or clerk was redirected (view VBeraterRouting).
class TrbBeraterChange : public TrbRunListe {
public:
    TrbBeraterChange(TDataModuleDaten &data);
};

extern TrbBeraterChange *crbBeraterChange;
