/*
 * Connects four menu actions to one routine that differs only in the direction it passes on. The
 * letter and the customer actions share it because the tree decides from each node what is to be
 * blocked.
 */
#include "uDCBlockActions.h"

#include "clsDCTree.h"
#include "uDataCenter.h"
#include "uWGCursorStack.h"

TDCBlockActions::TDCBlockActions(TDataCenterActions &actions) : m_actions(actions)
{
    const auto block = [this](const TDCSelection &selection) { BlockUnBlock(selection, true); };
    const auto unblock = [this](const TDCSelection &selection) { BlockUnBlock(selection, false); };
    actions.Connect(TDCAction::Blockieren, block);
    actions.Connect(TDCAction::BlockierungAufheben, unblock);
    actions.Connect(TDCAction::KundeBlockieren, block);
    actions.Connect(TDCAction::KundeBlockierungAufheben, unblock);
}

void TDCBlockActions::BlockUnBlock(const TDCSelection &selection, bool block)
{
    {
        const kelmirad::TWGBusyCursor hourglass;
        for (TDCNode *node : selection.nodes) {
            // The deltas start at zero for each node and are not needed afterwards, since the tree
            // updates the ancestors itself.
            int printed = 0;
            int blocked = 0;
            int sent = 0;
            m_actions.Center().Tree().BlockUnBlock(node, block, printed, blocked, sent);
        }
    }
    if (selection.Single())
        m_actions.ShowSelectedPage();
}
