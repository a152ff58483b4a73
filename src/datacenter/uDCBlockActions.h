#pragma once

#include "uDataCenterActions.h"

// Blocking and unblocking from the tree: letters and the branches above them ("Blockieren",
// "Blockierung aufheben") and customers ("Kunde blockieren", "Kunde Blockierung aufheben").
class TDCBlockActions {
public:
    explicit TDCBlockActions(TDataCenterActions &actions);

    // Blocks (true) or unblocks every selected branch through the tree, which keeps the counts;
    // a single selected node shows its page again.
    void BlockUnBlock(const TDCSelection &selection, bool block);

private:
    TDataCenterActions &m_actions;
};
