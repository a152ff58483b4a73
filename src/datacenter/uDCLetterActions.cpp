/*
 * Connects the menu entries for letters, and the dropping of nodes in the tree, to the two objects
 * that make letters again and move them. The mover works with the same regenerating object, so
 * both share its progress display and selection.
 */
#include "uDCLetterActions.h"

#include "uDataCenter.h"
#include "uDataCenterActions.h"

TDCLetterActions::TDCLetterActions(TDataCenterActions &actions, kelmirad::Progress *progress)
    : m_actions(actions), m_regenerate(actions.Center()), m_move(actions.Center(), m_regenerate)
{
    // Holds the actions by reference, so they must outlive both objects that receive this
    // function.
    const auto select = [&actions](TDCNode *node) { actions.TreeNode(*node).Select(); };
    m_regenerate.SetProgress(progress);
    m_regenerate.SelectNode = select;
    m_move.SelectNode = select;
    actions.Connect(TDCAction::NeuErzeugen, [this](const TDCSelection &selection) { m_regenerate.RegenerateDocs(selection.nodes, true); });
    actions.Connect(TDCAction::NeuErzeugenGeaendert,
                    [this](const TDCSelection &selection) { m_regenerate.RegenerateDocs(selection.nodes, false); });
    actions.Connect(TDCAction::DokumentVerschieben, [this](const TDCSelection &selection) { m_move.DoDocMove(selection.current); });
    actions.Connect(TDCAction::BeraterOEAendern, [this](const TDCSelection &selection) { m_move.ChangeBeraterOE(selection.current); });
    actions.Center().Model()->SetDropHandler([this](TDCNode *dragged, TDCNode *target) { return m_move.DragDrop(dragged, target); });
}

TDCLetterActions::~TDCLetterActions()
{
    // The handler captures this object; left in the model, a later drop would call into a
    // destroyed one.
    m_actions.Center().Model()->SetDropHandler({});
}
