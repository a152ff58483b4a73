/*
 * Lets code that knows only IDCNode work on the real tree by forwarding each call to the wrapped
 * node or to TDCTree. Child wrappers are made on request and receive the same tree and selector,
 * so a selection made deep in a walk reaches the same receiver. The wrapper holds references, so
 * tree and node must outlive it.
 */
#include "uDCTreeNode.h"

#include "clsDCTree.h"
#include "uDCTreeModel.h"

TDCTreeNode::TDCTreeNode(TDCTree &tree, TDCNode &node, Selector select) : m_tree(tree), m_node(node), m_select(std::move(select)) {}

TDCTreeNode::~TDCTreeNode() = default;

QString TDCTreeNode::Text() const
{
    return m_node.text();
}

TDCNoderec &TDCTreeNode::Record()
{
    return m_node.record();
}

int TDCTreeNode::ChildCount() const
{
    return m_node.childCount();
}

IDCNode *TDCTreeNode::Child(int index)
{
    TDCNode *child = m_node.child(index);
    if (!child)
        return nullptr;
    // The null test above proves the index to be in range, so growing to the child count is enough
    // for the access below. The list does not shrink when children disappear.
    if (m_children.size() < size_t(m_node.childCount()))
        m_children.resize(size_t(m_node.childCount()));
    std::unique_ptr<TDCTreeNode> &slot = m_children[size_t(index)];
    // The tree may have changed below the node since the wrapper was made.
    if (!slot || &slot->m_node != child)
        slot = std::make_unique<TDCTreeNode>(m_tree, *child, m_select);
    return slot.get();
}

void TDCTreeNode::Select()
{
    if (m_select)
        m_select(&m_node);
}

int TDCTreeNode::UpdateNode()
{
    return m_tree.UpdateNode(&m_node);
}

int TDCTreeNode::UpdateParents(int printedDelta, int blockedDelta)
{
    // The interface knows two deltas; a change in the sent count is not passed on here.
    return m_tree.UpdateParents(&m_node, printedDelta, blockedDelta);
}
