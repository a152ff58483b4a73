/*
 * Builds the tree in memory and keeps its counts in step in two ways: SumCounts recomputes them
 * from the leaves upwards, UpdateParents carries a change from one node to its ancestors. A parent
 * owns its children, the pointer back to it owns nothing, and the root holds the selection.
 */
#include "uDCNode.h"

TDCMemoryNode *TDCMemoryNode::Add(const QString &text, const TDCNoderec &record)
{
    auto child = std::make_shared<TDCMemoryNode>(text, record);
    child->m_parent = this;
    m_children.push_back(child);
    return child.get();
}

void TDCMemoryNode::SumCounts()
{
    // A leaf's counts are the input of the sum and must not be reset.
    if (m_children.isEmpty())
        return;
    m_record.Anzahl = m_record.gedruckt = m_record.gesendet = m_record.geblockt = 0;
    for (const auto &child : m_children) {
        child->SumCounts();
        // Customers repeat their letter; only letters count.
        if (child->m_record.DCtyp == gKunde)
            continue;
        m_record.Anzahl += child->m_record.Anzahl;
        m_record.gedruckt += child->m_record.gedruckt;
        m_record.gesendet += child->m_record.gesendet;
        m_record.geblockt += child->m_record.geblockt;
    }
}

const TDCMemoryNode *TDCMemoryNode::root() const
{
    const TDCMemoryNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

bool TDCMemoryNode::IsSelected() const
{
    return root()->m_selectedNode == this;
}

void TDCMemoryNode::Select()
{
    root()->m_selectedNode = this;
}

int TDCMemoryNode::UpdateNode()
{
    ++m_updates;
    return 1;
}

int TDCMemoryNode::UpdateParents(int printedDelta, int blockedDelta)
{
    // Begins at the parent: the node's own counts are left to the caller.
    for (TDCMemoryNode *node = m_parent; node; node = node->m_parent) {
        node->m_record.gedruckt += printedDelta;
        node->m_record.geblockt += blockedDelta;
        node->UpdateNode();
    }
    return 1;
}
