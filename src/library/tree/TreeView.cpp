/*
 * Joins Qt's tree view to the node model and turns Qt's signals and input into the Event_ handlers
 * that a subclass overrides. Rows are found afresh by walking the expanded nodes, so a row number
 * holds only until a node is added, removed, expanded or collapsed. Selecting, scrolling and hit
 * testing translate between those numbers, nodes and model indexes. Painting adds a selection bar
 * across the full width and leaves out the expander of nodes flagged to have none.
 */
#include "library/tree/TreeView.h"

#include "library/tree/FlatSelectionDelegate.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>

TreeView::TreeView(QWidget* parent) : QTreeView(parent), model_(this) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new FlatSelectionDelegate(this));
    // A node knows its model but not the view, so its SetExpanded reaches the view through this
    // handler. Collapsing an open node from code therefore raises the two collapse events below as
    // well.
    model_.SetExpandedHandler = [this](TreeViewNode& node, bool expanded, bool refresh) {
        setExpanded(model_.IndexOf(&node), expanded);
        if (refresh)
            viewport()->repaint();
    };
    // This must follow setModel, which gives the view a new selection model; setting a model later
    // would leave this connection on the old one.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Event_SelectionChanged(); });
    // Qt tells only of the node that collapsed, after the fact.
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (TreeViewNode* node = TreeViewModel::NodeAt(index)) {
            // The row depends only on what lies above the node, so it is the same as before the
            // collapse. A folder at row 2 with three plain children showing stays at 2, while the
            // node after them moves from row 6 to 3.
            const int row = IndexFromNode(node);
            Event_BeforeNodeCollapsing(*node, row);
            Event_NodeCollapsed(*node, row);
        }
    });
}

TreeViewNode& TreeView::AppendNode(std::unique_ptr<TreeViewNode> node) {
    return model_.AppendRoot(std::move(node));
}

void TreeView::RemoveAllNodes() {
    model_.RemoveAll();
}

TreeViewNode* TreeView::SelectedNode() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : TreeViewModel::NodeAt(selected.first());
}

// With five rows, 0 to 4 select a node, while -1 or 5 clears the selection. Selecting the row that
// is already selected raises no SelectionChanged.
void TreeView::SetSelectedIndex(int row) {
    const std::vector<TreeViewNode*> rows = NodesOnScreen();
    if (row < 0 || row >= int(rows.size())) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->setCurrentIndex(model_.IndexOf(rows[size_t(row)]),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TreeView::ScrollNodeToView(int row) {
    const std::vector<TreeViewNode*> rows = NodesOnScreen();
    if (row >= 0 && row < int(rows.size()))
        scrollTo(model_.IndexOf(rows[size_t(row)]));
}

// Walks depth first, each parent before its children. An open root with two leaf children,
// followed by a second root, gives rows 0, 1, 2 and 3; with the first root collapsed, the second
// is row 1.
std::vector<TreeViewNode*> TreeView::NodesOnScreen() const {
    std::vector<TreeViewNode*> rows;
    // A lambda cannot call itself by name, so it is handed itself as `self`.
    const auto add = [this, &rows](const auto& self, TreeViewNode* node) -> void {
        rows.push_back(node);
        if (node->NodeCount() > 0 && isExpanded(model_.IndexOf(node)))
            for (int i = 0; i < node->NodeCount(); ++i)
                self(self, node->Node(i));
    };
    for (int i = 0; i < RootNodeCount(); ++i)
        add(add, RootNodes(i));
    return rows;
}

int TreeView::IndexFromNode(const TreeViewNode* node) const {
    if (node == nullptr)
        return -1;
    const std::vector<TreeViewNode*> rows = NodesOnScreen();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == node)
            return int(i);
    return -1;
}

// Qt answers -1 here when the font's size was set in points rather than pixels.
int TreeView::TextSize() const {
    return font().pixelSize();
}

void TreeView::SetTextSize(int pixels) {
    QFont text = font();
    text.setPixelSize(pixels);
    setFont(text);
}

TreeViewNode* TreeView::NodeFromPoint(int x, int y, int& row, int& part) const {
    const QModelIndex index = indexAt(QPoint(x, y));
    TreeViewNode* node = TreeViewModel::NodeAt(index);
    if (node == nullptr) {
        row = -1;
        part = kNoPart;
        return nullptr;
    }
    row = IndexFromNode(node);
    // The row's content starts after its indentation. If it starts at 40, x = 39 counts as the
    // expander part and x = 40 as the node, whether or not an expander is drawn.
    part = x >= visualRect(index).left() ? kNodePart : kExpanderPart;
    return node;
}

void TreeView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    Event_GotFocus();
}

void TreeView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    Event_LostFocus();
}

void TreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (TreeViewNode* node = TreeViewModel::NodeAt(index)) {
        // The row is worked out before Qt handles the press, which may expand or collapse the
        // node. The handler must not remove nodes, because `node` and `index` are used again
        // below.
        Event_NodeMouseDown(*node, IndexFromNode(node));
        // A node drawn without an expander has none to click: the press selects it.
        if (!node->HasExpander() && at.x() < visualRect(index).left()) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void TreeView::contextMenuEvent(QContextMenuEvent* event) {
    std::vector<ContextualMenuItem> items;
    // The answer is not used: whether the handler added items decides if a menu opens. The
    // position is already in the viewport's coordinates, as NodeFromPoint needs.
    Event_ConstructContextualMenu(items, event->pos().x(), event->pos().y());
    if (items.empty())
        return;
    QMenu menu(this);
    for (size_t i = 0; i < items.size(); ++i)
        menu.addAction(items[i].Text)->setData(qulonglong(i));
    // Each action carries its item's position in `items`, not the item's own Index. Dismissing the
    // menu gives null, and then no action event is raised.
    if (const QAction* chosen = menu.exec(event->globalPos()))
        Event_ContextualMenuAction(items[size_t(chosen->data().toULongLong())]);
}

void TreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    // The selection shows in the palette's active colour while the tree has the focus, in its
    // inactive colour otherwise, across the whole width (the expander's area included).
    const QColor highlight =
        palette().color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    QStyleOptionViewItem row = option;
    // Both colour groups get the same highlight, so the one picked while the row is painted makes
    // no difference.
    row.palette.setColor(QPalette::Active, QPalette::Highlight, highlight);
    row.palette.setColor(QPalette::Inactive, QPalette::Highlight, highlight);
    // Filled before the base class draws, so that the text, picture and expander land on top.
    if (selectionModel()->isSelected(index))
        painter->fillRect(QRect(0, option.rect.top(), viewport()->width(), option.rect.height()), highlight);
    QTreeView::drawRow(painter, row, index);
}

void TreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    const TreeViewNode* node = TreeViewModel::NodeAt(index);
    if (node != nullptr && !node->HasExpander())
        return;
    QTreeView::drawBranches(painter, rect, index);
}
