/*
 * Presents a tree of owned nodes to Qt as a one-column item model. Each valid index carries its
 * node's address, so going from index to node needs no search, and the way back uses the parent
 * and row stored in the node. Adopt sets those fields when a subtree enters the model. Nodes are
 * only appended at the end or removed all together, so stored rows need no renumbering.
 */
#include "library/tree/TreeViewModel.h"

#include <QSize>

TreeViewModel::~TreeViewModel() = default;

TreeViewNode* TreeViewModel::RootNode(int index) const {
    return index >= 0 && index < RootNodeCount() ? roots_[size_t(index)].get() : nullptr;
}

// Nodes built outside a tree have no model yet, so the whole subtree is marked. A folder with two
// children appended at row 3 gets row 3, and its children get 0 and 1.
void TreeViewModel::Adopt(TreeViewNode& node, TreeViewNode* parent, int row) {
    node.model_ = this;
    node.parent_ = parent;
    node.row_ = row;
    for (int i = 0; i < node.NodeCount(); ++i)
        Adopt(*node.children_[size_t(i)], &node, i);
}

TreeViewNode& TreeViewModel::AppendRoot(std::unique_ptr<TreeViewNode> node) {
    const int row = RootNodeCount();
    // Qt must hear of an insertion before the list changes. With four roots present, the new one
    // is announced as first and last row 4.
    beginInsertRows({}, row, row);
    Adopt(*node, nullptr, row);
    roots_.push_back(std::move(node));
    endInsertRows();
    return *roots_.back();
}

TreeViewNode& TreeViewModel::AppendChild(TreeViewNode& parent, std::unique_ptr<TreeViewNode> child) {
    const int row = parent.NodeCount();
    // `parent` must already belong to this model: otherwise its index is invalid, and Qt would
    // take the insertion for one among the roots.
    beginInsertRows(IndexOf(&parent), row, row);
    Adopt(*child, &parent, row);
    parent.children_.push_back(std::move(child));
    endInsertRows();
    return *parent.children_.back();
}

void TreeViewModel::RemoveAll() {
    beginResetModel();
    // Destroys the nodes with their subtrees, so pointers, references and indexes obtained earlier
    // must not be used afterwards.
    roots_.clear();
    endResetModel();
}

void TreeViewModel::SetRowHeight(int pixels) {
    if (pixels == rowHeight_)
        return;
    rowHeight_ = pixels;
    // Every row's size hint changed: the view lays its rows out again.
    emit layoutChanged();
}

QModelIndex TreeViewModel::IndexOf(const TreeViewNode* node) const {
    // A node not yet adopted, or held by another model, gets an invalid index, just as null does.
    if (node == nullptr || node->model_ != this)
        return {};
    return createIndex(node->row_, 0, const_cast<TreeViewNode*>(node));
}

TreeViewNode* TreeViewModel::NodeAt(const QModelIndex& index) {
    return index.isValid() ? static_cast<TreeViewNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TreeViewModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0)
        return {};
    // An invalid parent stands for the invisible root. A row out of range finds no node and gives
    // an invalid index.
    const TreeViewNode* parentNode = NodeAt(parent);
    const TreeViewNode* node = parentNode != nullptr ? parentNode->Node(row) : RootNode(row);
    return node != nullptr ? createIndex(row, 0, const_cast<TreeViewNode*>(node)) : QModelIndex();
}

QModelIndex TreeViewModel::parent(const QModelIndex& child) const {
    const TreeViewNode* node = NodeAt(child);
    // A root node has a null parent, which IndexOf turns into the invalid index that Qt expects
    // for the top level.
    return node != nullptr ? IndexOf(node->parent_) : QModelIndex();
}

int TreeViewModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const TreeViewNode* node = NodeAt(parent);
    return node != nullptr ? node->NodeCount() : RootNodeCount();
}

int TreeViewModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TreeViewModel::data(const QModelIndex& index, int role) const {
    const TreeViewNode* node = NodeAt(index);
    if (node == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->Text();
    case Qt::DecorationRole:
        return node->Image().isNull() ? QVariant() : QVariant(node->Image());
    case Qt::ForegroundRole:
        return node->TextColor();
    case Qt::SizeHintRole:
        return QSize(-1, rowHeight_);
    default:
        return {};
    }
}

Qt::ItemFlags TreeViewModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TreeViewModel::headerData(int, Qt::Orientation, int role) const {
    // Without this override, Qt's default would show the section's number as the heading.
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}
