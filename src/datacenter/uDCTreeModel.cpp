/*
 * Holds the tree as nodes owned by their parents and presents it to Qt views through model indexes
 * that carry the node pointer. A hidden root owns the top-level nodes and is itself represented by
 * the invalid index. Structural changes go through the model, which brackets them with Qt's begin
 * and end calls so that views and persistent indexes stay in step. A drag carries the node's path
 * of rows, which is resolved to a node again on the drop and passed to the drop handler.
 */
#include "uDCTreeModel.h"

#include "uBusyState.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeData>

#include <algorithm>
#include <map>

// Searches the siblings one by one, so the cost grows with their number. Rows are not stored in
// the nodes and need no upkeep after inserts or removals.
int TDCNode::index() const
{
    if (!m_parent)
        return 0;
    const auto &siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

TDCNode *TDCNode::nextSibling() const
{
    // For the last sibling the row lies past the end and child() returns null.
    return m_parent ? m_parent->child(index() + 1) : nullptr;
}

TDCNode *TDCNode::addChild(std::unique_ptr<TDCNode> node)
{
    node->m_parent = this;
    m_children.push_back(std::move(node));
    // The pointer stays valid when the vector grows, since the nodes themselves do not move.
    return m_children.back().get();
}

std::unique_ptr<TDCNode> TDCNode::takeChild(int row)
{
    // The row is not checked here; it must lie between 0 and childCount() - 1. Ownership passes to
    // the caller, and dropping the result destroys the node with everything below it.
    std::unique_ptr<TDCNode> node = std::move(m_children[size_t(row)]);
    m_children.erase(m_children.begin() + row);
    node->m_parent = nullptr;
    return node;
}

void TDCNode::insertChild(int row, std::unique_ptr<TDCNode> node)
{
    node->m_parent = this;
    m_children.insert(m_children.begin() + row, std::move(node));
}

TDCTreeModel::TDCTreeModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<TDCNode>()) {}

TDCTreeModel::~TDCTreeModel() = default;

QModelIndex TDCTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || (parent.isValid() && parent.column() != 0))
        return {};
    TDCNode *owner = parent.isValid() ? nodeOf(parent) : m_root.get();
    TDCNode *node = owner ? owner->child(row) : nullptr;
    return node ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex TDCTreeModel::parent(const QModelIndex &child) const
{
    TDCNode *node = nodeOf(child);
    // Top-level nodes report no parent, which keeps the hidden root out of the views.
    if (!node || !node->parent() || node->parent() == m_root.get())
        return {};
    return createIndex(node->parent()->index(), 0, node->parent());
}

int TDCTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    TDCNode *node = parent.isValid() ? nodeOf(parent) : m_root.get();
    return node ? node->childCount() : 0;
}

int TDCTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TDCTreeModel::data(const QModelIndex &index, int role) const
{
    TDCNode *node = nodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->text();
    case Qt::DecorationRole:
        return imageIcon(node->image());
    case ImageRole:
        return node->image();
    case NodeRole:
        return QVariant::fromValue(node);
    default:
        return {};
    }
}

Qt::ItemFlags TDCTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Without a handler no node offers itself as a drop target.
    if (m_dropHandler)
        result |= Qt::ItemIsDropEnabled;
    return result;
}

const QString TDCTreeModel::NodeMimeType = QStringLiteral("application/x-kelmirad-dcnode");

QStringList TDCTreeModel::mimeTypes() const
{
    return {NodeMimeType};
}

QMimeData *TDCTreeModel::mimeData(const QModelIndexList &indexes) const
{
    const TDCNode *node = indexes.isEmpty() ? nullptr : nodeOf(indexes.first());
    if (!node)
        return nullptr;
    QList<int> path;
    // Climbs from the node and prepends each row, so the path reads from the top: the second child
    // of the first top-level node gives 0, 1. The root adds nothing.
    for (const TDCNode *up = node; up && up != m_root.get(); up = up->parent())
        path.prepend(up->index());
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << path;
    auto *data = new QMimeData;
    data->setData(NodeMimeType, encoded);
    return data;
}

TDCNode *TDCTreeModel::draggedNode(const QMimeData *data) const
{
    if (!data || !data->hasFormat(NodeMimeType))
        return nullptr;
    QList<int> path;
    QDataStream stream(data->data(NodeMimeType));
    stream >> path;
    // An empty path would end at the root, which cannot be dragged, so it yields null. A row that
    // does not exist ends the search with null as well.
    TDCNode *node = path.isEmpty() ? nullptr : m_root.get();
    for (const int row : std::as_const(path)) {
        node = node->child(row);
        if (!node)
            return nullptr;
    }
    return node;
}

Qt::DropActions TDCTreeModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions TDCTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

bool TDCTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const
{
    Q_UNUSED(action);
    Q_UNUSED(column);
    // Qt passes row -1 for a drop directly on an item and a row from 0 for one between items.
    // Empty space has no valid parent index and is refused.
    return m_dropHandler && !BusyState().isBusy() && row < 0 && nodeOf(parent) && draggedNode(data);
}

bool TDCTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return m_dropHandler(draggedNode(data), nodeOf(parent));
}

TDCNode *TDCTreeModel::nodeOf(const QModelIndex &index) const
{
    // The internal pointer is a TDCNode only in indexes made by this model, hence the test before
    // the cast.
    return index.isValid() && index.model() == this ? static_cast<TDCNode *>(index.internalPointer()) : nullptr;
}

QModelIndex TDCTreeModel::indexOf(const TDCNode *node) const
{
    // The root gets the invalid index, which Qt's begin calls understand as the top level.
    if (!node || node == m_root.get() || !node->parent())
        return {};
    return createIndex(node->index(), 0, const_cast<TDCNode *>(node));
}

void TDCTreeModel::setRoot(std::unique_ptr<TDCNode> root)
{
    beginResetModel();
    // Destroys the old tree, so node pointers taken from it must not be used afterwards. The new
    // root must not be null; an empty tree is a root without children, as clear() passes.
    m_root = std::move(root);
    endResetModel();
}

void TDCTreeModel::clear()
{
    setRoot(std::make_unique<TDCNode>());
}

TDCNode *TDCTreeModel::appendChild(TDCNode *parent, std::unique_ptr<TDCNode> node)
{
    TDCNode *owner = parentOrRoot(parent);
    const int row = owner->childCount();
    // Qt must be told the row before the node is added; it equals the child count at this moment.
    // A null parent means the top level.
    beginInsertRows(indexOf(owner), row, row);
    TDCNode *added = owner->addChild(std::move(node));
    endInsertRows();
    return added;
}

void TDCTreeModel::removeNode(TDCNode *node)
{
    if (!node || !node->parent())
        return;
    TDCNode *owner = node->parent();
    const int row = node->index();
    beginRemoveRows(indexOf(owner), row, row);
    // The returned owner is dropped at once, which deletes the node and its subtree; the caller's
    // pointer is dead afterwards.
    owner->takeChild(row);
    endRemoveRows();
}

bool TDCTreeModel::moveNode(TDCNode *node, TDCNode *newParent, int row)
{
    TDCNode *target = parentOrRoot(newParent);
    if (!node || !node->parent())
        return false;
    // A node cannot move below itself: climbing from the target must not meet it, or the branch
    // would be cut off from the root.
    for (TDCNode *up = target; up; up = up->parent())
        if (up == node)
            return false;
    TDCNode *source = node->parent();
    const int from = node->index();
    row = std::clamp(row, 0, target->childCount());
    // Both rows describe the place the node already has. beginMoveRows refuses such a move, so it
    // is answered as done beforehand.
    if (source == target && (row == from || row == from + 1))
        return true;
    if (!beginMoveRows(indexOf(source), from, from, indexOf(target), row))
        return false;
    std::unique_ptr<TDCNode> taken = source->takeChild(from);
    // row counts positions before the removal, as beginMoveRows expects. Moving A in A B C D to
    // row 3 leaves B C D after the removal, so A goes in at 2 and the result is B C A D. Moves
    // upward or to another parent need no correction.
    target->insertChild(source == target && row > from ? row - 1 : row, std::move(taken));
    endMoveRows();
    return true;
}

void TDCTreeModel::setText(TDCNode *node, const QString &text)
{
    node->setText(text);
    changed(node);
}

void TDCTreeModel::setImage(TDCNode *node, int image)
{
    node->setImage(image);
    changed(node);
}

void TDCTreeModel::changed(TDCNode *node)
{
    const QModelIndex index = indexOf(node);
    // The root has no index, so a change to it sends no signal.
    if (index.isValid())
        emit dataChanged(index, index);
}

QIcon TDCTreeModel::imageIcon(int image)
{
    // Icons need the GUI; headless programs get none.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    // Each image index is looked up once and kept for the life of the program, including the null
    // icon when its file is missing. The number is padded to two digits: 7 gives node07.png.
    static std::map<int, QIcon> icons;
    auto found = icons.find(image);
    if (found == icons.end()) {
        const QString file = QStringLiteral(":/icons/tree/node%1.png").arg(image, 2, 10, QLatin1Char('0'));
        found = icons.emplace(image, QFile::exists(file) ? QIcon(file) : QIcon()).first;
    }
    return found->second;
}
