#pragma once

#include "clsrbRunListe.h"

// Papers removed as replaced, by responsible adviser (view vUnterlagenErsetzt).
class TrbUnterlagen : public TrbRunListe {
public:
    TrbUnterlagen(TDataModuleDaten &data);

protected:
    int CountRows(const kelmirad::ListRows &rows) const override;
};

extern TrbUnterlagen *crbUnterlagen;
