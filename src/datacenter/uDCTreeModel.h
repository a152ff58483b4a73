#pragma once

#include "uDCTypes.h"

#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <vector>

// One node of the data-center tree: it owns its record, its text, its image index and its
// children. Nodes are built off the model (addChild) and handed to it whole; once the model holds
// them, every change goes through the model so that views hear of it.
class TDCNode {
public:
    TDCNode() = default;
    TDCNode(const TDCNoderec &record, const QString &text, int image) : m_record(record), m_text(text), m_image(image) {}
    TDCNode(const TDCNode &) = delete;
    TDCNode &operator=(const TDCNode &) = delete;

    TDCNode *parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    TDCNode *child(int row) const { return row >= 0 && row < childCount() ? m_children[size_t(row)].get() : nullptr; }
    bool hasChildren() const { return !m_children.empty(); }
    // The position among the parent's children.
    int index() const;
    const TDCNoderec &record() const { return m_record; }
    // For changes of counts and keys; tell the model (TDCTreeModel::changed) when the view shows it.
    TDCNoderec &record() { return m_record; }
    const QString &text() const { return m_text; }
    int image() const { return m_image; }
    // The sibling that follows, or null.
    TDCNode *nextSibling() const;

    // Building only, before the model holds the node.
    TDCNode *addChild(std::unique_ptr<TDCNode> node);
    void setText(const QString &text) { m_text = text; }
    void setImage(int image) { m_image = image; }
    // Removes the child at row (building and the model).
    std::unique_ptr<TDCNode> takeChild(int row);
    void insertChild(int row, std::unique_ptr<TDCNode> node);

private:
    TDCNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TDCNode>> m_children;
    TDCNoderec m_record;
    QString m_text;
    int m_image = 0;
};

// The tree of the data center as an item model: one column, the node text, its image as icon.
// Nodes can be dragged inside the tree and dropped on a node; what a drop does is the drop
// handler's decision.
class TDCTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The node's image index; the node itself as a pointer.
    enum Roles { ImageRole = Qt::UserRole + 1, NodeRole };

    explicit TDCTreeModel(QObject *parent = nullptr);
    ~TDCTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Drag and drop inside the tree: a dragged node travels as its path of rows.
    static const QString NodeMimeType;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    // A node of this tree onto a node (not between rows), with a handler, while no job runs.
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;
    // Decides a drop of a node on a node: true when it was carried out. Without one nothing drops.
    using DropHandler = std::function<bool(TDCNode *dragged, TDCNode *target)>;
    void SetDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }

    // The invisible root; its children are the top-level nodes.
    TDCNode *root() const { return m_root.get(); }
    TDCNode *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const TDCNode *node) const;
    // The first top-level node, or null for an empty tree.
    TDCNode *firstNode() const { return m_root->child(0); }
    bool isEmpty() const { return !m_root->hasChildren(); }

    // Publishes a tree built off the model in one reset; the old nodes go.
    void setRoot(std::unique_ptr<TDCNode> root);
    void clear();

    TDCNode *appendChild(TDCNode *parent, std::unique_ptr<TDCNode> node);
    void removeNode(TDCNode *node);
    // Moves a node to another parent (or another place under its own) before row.
    bool moveNode(TDCNode *node, TDCNode *newParent, int row);
    void setText(TDCNode *node, const QString &text);
    void setImage(TDCNode *node, int image);
    // The node's record changed in a way the view may show.
    void changed(TDCNode *node);

    // The icon of an image index (null icon for an index without one).
    static QIcon imageIcon(int image);

private:
    TDCNode *parentOrRoot(TDCNode *parent) const { return parent ? parent : m_root.get(); }
    TDCNode *draggedNode(const QMimeData *data) const;
    std::unique_ptr<TDCNode> m_root;
    DropHandler m_dropHandler;
};

Q_DECLARE_METATYPE(TDCNode *)
