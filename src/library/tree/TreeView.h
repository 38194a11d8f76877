#pragma once
// The tree control: a QTreeView over TreeViewNode objects with the operations and events the
// library browser relies on. Rows are counted in visual order (root nodes and the children of
// expanded nodes, rows scrolled out of view included). Selection by code goes through the
// selection model, so that code and user raise the same SelectionChanged. Points are in the
// rows' area (the viewport, below the header row). Main thread only.
#include "library/tree/TreeViewModel.h"

#include <QTreeView>

#include <vector>

// One item of a contextual menu: its text, what it acts on, and its index in the menu.
struct ContextualMenuItem {
    QString Text;
    std::shared_ptr<const iPlaylistInfoHolder> Tag;
    int Index = 0;
};

class TreeView : public QTreeView {
public:
    // The parts of a row NodeFromPoint tells apart.
    enum RowPart { kNoPart = 0, kExpanderPart = 1, kNodePart = 2 };

    explicit TreeView(QWidget* parent = nullptr);

    TreeViewNode& AppendNode(std::unique_ptr<TreeViewNode> node);
    void RemoveAllNodes();
    int RootNodeCount() const { return model_.RootNodeCount(); }
    TreeViewNode* RootNodes(int index) const { return model_.RootNode(index); }
    // Null for a root node.
    TreeViewNode* GetNodeParent(const TreeViewNode& node) const { return node.Parent(); }
    // Null when no node is selected.
    TreeViewNode* SelectedNode() const;
    // Selects the node of that row; a row outside the rows selects nothing.
    void SetSelectedIndex(int row);
    void ScrollNodeToView(int row);
    // The nodes that occupy rows, in row order.
    std::vector<TreeViewNode*> NodesOnScreen() const;
    // The node's item in the view's model (invalid for null).
    QModelIndex ModelIndexOf(const TreeViewNode* node) const { return model_.IndexOf(node); }
    // The node's row, or -1 (null, or inside a collapsed node).
    int IndexFromNode(const TreeViewNode* node) const;
    // True suspends drawing; False resumes it and shows the current state.
    void LockDrawing(bool locked) { setUpdatesEnabled(!locked); }
    // The text's size in pixels.
    int TextSize() const;
    void SetTextSize(int pixels);
    // Every row's height in pixels.
    int NodeHeight() const { return model_.RowHeight(); }
    void SetNodeHeight(int pixels) { model_.SetRowHeight(pixels); }
    // The node at (x, y) of the rows' area, or null; its row and the RowPart hit.
    TreeViewNode* NodeFromPoint(int x, int y, int& row, int& part) const;

    // The control's events; the base handlers do nothing and answer false.
    virtual void Event_SelectionChanged() {}
    virtual void Event_NodeMouseDown(TreeViewNode&, int) {}
    // Both run after Qt has collapsed the node, in this order.
    virtual void Event_BeforeNodeCollapsing(TreeViewNode&, int) {}
    virtual void Event_NodeCollapsed(TreeViewNode&, int) {}
    virtual void Event_GotFocus() {}
    virtual void Event_LostFocus() {}
    // Appends to `base` the items of the menu for a right click at (x, y).
    virtual bool Event_ConstructContextualMenu(std::vector<ContextualMenuItem>&, int, int) { return false; }
    virtual bool Event_ContextualMenuAction(const ContextualMenuItem&) { return false; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    TreeViewModel model_;
};
