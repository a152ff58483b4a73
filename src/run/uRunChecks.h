#pragma once

#include "clsRunDriver.h"

// The program's checks and counts as the letter run calls them.
class TRunChecks : public IRunChecks {
public:
    int GetRecCount(int &einzel, int &sammel) override;
    int GetBerater(TModeDruck kind) override;
    int StartPlausi() override;
    int RecordCountActive() override;
    int FuncPreSQLExecute() override;
};
