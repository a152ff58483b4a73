#pragma once

#include "uDCNode.h"

#include <functional>
#include <memory>
#include <vector>

class TDCNode;
class TDCTree;

// A node of the data center's own tree as printing and regeneration walk it: counts and images
// are kept by the tree (and so by its model), selecting goes to whoever shows the tree. The
// children are wrapped when first asked for and live as long as this node.
class TDCTreeNode final : public IDCNode {
public:
    using Selector = std::function<void(TDCNode *)>;

    TDCTreeNode(TDCTree &tree, TDCNode &node, Selector select = {});
    ~TDCTreeNode() override;
    TDCTreeNode(const TDCTreeNode &) = delete;
    TDCTreeNode &operator=(const TDCTreeNode &) = delete;

    TDCNode &Node() const { return m_node; }

    QString Text() const override;
    TDCNoderec &Record() override;
    int ChildCount() const override;
    IDCNode *Child(int index) override;
    void Select() override;
    int UpdateNode() override;
    int UpdateParents(int printedDelta, int blockedDelta) override;

private:
    TDCTree &m_tree;
    TDCNode &m_node;
    Selector m_select;
    std::vector<std::unique_ptr<TDCTreeNode>> m_children;
};
