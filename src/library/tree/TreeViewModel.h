#pragma once
// The item model behind a TreeView: one column of TreeViewNode objects, each row as tall as
// the tree's node height. The model owns the root nodes; every node owns its children.
#include "library/tree/TreeViewNode.h"

#include <QAbstractItemModel>

#include <functional>

class TreeViewModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;
    ~TreeViewModel() override;

    int RootNodeCount() const { return int(roots_.size()); }
    TreeViewNode* RootNode(int index) const;
    TreeViewNode& AppendRoot(std::unique_ptr<TreeViewNode> node);
    // Makes `child` the last child of `parent`, a node of this model.
    TreeViewNode& AppendChild(TreeViewNode& parent, std::unique_ptr<TreeViewNode> child);
    void RemoveAll();

    // The rows' height in pixels (every row the same).
    void SetRowHeight(int pixels);
    int RowHeight() const { return rowHeight_; }

    QModelIndex IndexOf(const TreeViewNode* node) const;
    static TreeViewNode* NodeAt(const QModelIndex& index);
    // Called when a node asks to be expanded or collapsed.
    std::function<void(TreeViewNode&, bool expanded, bool refresh)> SetExpandedHandler;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The header row carries no text of its own.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Takes a node (and its subtree) into the model under `parent` (null: the root).
    void Adopt(TreeViewNode& node, TreeViewNode* parent, int row);

    std::vector<std::unique_ptr<TreeViewNode>> roots_;
    int rowHeight_ = 18;
};
