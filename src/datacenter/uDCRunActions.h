#pragma once

#include "uDataCenterActions.h"

// The run node's own entries: "Löschen" (the run with its letters, for administrators) and
// "Umbenennen".
class TDCRunActions {
public:
    explicit TDCRunActions(TDataCenterActions &actions);

    void KontextDeleteOneAktion(const TDCSelection &selection);
    void DorenameAction(const TDCSelection &selection);

private:
    TDataCenterActions &m_actions;
};
