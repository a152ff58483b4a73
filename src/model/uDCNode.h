#pragma once

#include "uDCTypes.h"

#include <QList>
#include <QString>
#include <memory>

// A node of the data-center tree as printing and regeneration walk it: its text and data, its
// children in order, and the refresh of its own state and of its ancestors' counts.
class IDCNode {
public:
    virtual ~IDCNode() = default;
    virtual QString Text() const = 0;
    virtual TDCNoderec &Record() = 0;
    virtual int ChildCount() const = 0;
    virtual IDCNode *Child(int index) = 0;
    // Makes the node the tree's selected node.
    virtual void Select() = 0;
    // Refreshes the node's image from its counts; 1.
    virtual int UpdateNode() = 0;
    // Adds the deltas to gedruckt and geblockt of every ancestor and refreshes them; 1.
    virtual int UpdateParents(int printedDelta, int blockedDelta) = 0;
};

// A tree held in memory: what printing works on where no tree view is shown.
class TDCMemoryNode final : public IDCNode {
public:
    TDCMemoryNode(const QString &text, const TDCNoderec &record) : m_text(text), m_record(record) {}

    // Adds a child and returns it; the node owns it.
    TDCMemoryNode *Add(const QString &text, const TDCNoderec &record);
    // Sums Anzahl, gedruckt, gesendet and geblockt of the letters below every inner node.
    void SumCounts();

    TDCMemoryNode *Parent() const { return m_parent; }
    bool IsSelected() const;
    // Times UpdateNode was called on this node.
    int Updates() const { return m_updates; }

    QString Text() const override { return m_text; }
    TDCNoderec &Record() override { return m_record; }
    int ChildCount() const override { return int(m_children.size()); }
    IDCNode *Child(int index) override { return m_children.at(index).get(); }
    void Select() override;
    int UpdateNode() override;
    int UpdateParents(int printedDelta, int blockedDelta) override;

private:
    const TDCMemoryNode *root() const;

    QString m_text;
    TDCNoderec m_record;
    TDCMemoryNode *m_parent = nullptr;
    QList<std::shared_ptr<TDCMemoryNode>> m_children;
    // Kept by the root: selecting a node costs nothing however large the tree.
    mutable const TDCMemoryNode *m_selectedNode = nullptr;
    int m_updates = 0;
};
