// The sources tree's answers to its control's events: a new selection refills the grid, a
// collapsed folder takes the selection, the focus flag, and the contextual menu that checks
// or imports again the source of the node under the pointer.
#include "core/ModLogging.h"
#include "library/RackLibrarySplitter.h"
#include "library/sources/iBaseLibrary.h"
#include "library/tree/SourcesTreeView.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "texts/ModLocalisation.h"

namespace {

// Event_ConstructContextualMenu stores these numbers in each item's Index, and
// Event_ContextualMenuAction compares against them, so both must use the same pair.
constexpr int kCheckItem = 0;
constexpr int kReimportItem = 1;

// The name follows `event` directly, so callers end that text with a space. A node without item
// data is logged with an empty name.
QString NodeLine(const char* event, const TreeViewNode& node, int row) {
    const QString name = node.ItemData() != nullptr ? node.ItemData()->Name : QString();
    return QLatin1String(event) + name + QStringLiteral(" with index of ") + QString::number(row);
}

} // namespace

void SourcesTreeView::Event_LostFocus() {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    // Cleared before the splitter's refresh, so that code run by the refresh already finds the
    // flag false.
    HasFocus = false;
    if (auto* splitter = rack->Find<RackLibrarySplitter>("RackLibrarySplitter"))
        splitter->Refresh();
}

void SourcesTreeView::Event_GotFocus() {
    ModLogging::LogInfoEvent(QStringLiteral("In SourcesTreeView.GotFocus"));
    ServeDecks();
    HasFocus = true;
}

void SourcesTreeView::Event_SelectionChanged() {
    const Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    ModLogging::LogInfoEvent(QStringLiteral("In SourcesTreeView.SelectionChanged"));
    ServeDecks();
    // Clearing the selection raises this event too; with no node selected, or no nodes at all, the
    // grid is left as it is.
    if (RootNodeCount() < 1 || SelectedNode() == nullptr)
        return;
    // Scroll to the top, drawing held, in the sort the preferences keep.
    if (auto* grid = rack->Find<LibraryGridControl>(RackControls::RackLibraryDataGrid))
        grid->RunQuery(0, 0, true, -1, -1);
}

void SourcesTreeView::Event_NodeMouseDown(TreeViewNode& node, int row) {
    ModLogging::LogInfoEvent(NodeLine("In NodeMouseDown for ", node, row));
}

void SourcesTreeView::Event_BeforeNodeCollapsing(TreeViewNode& node, int row) {
    ModLogging::LogInfoEvent(NodeLine("In BeforeNodeCollapsing for ", node, row));
    // Only the first row is kept until Event_NodeCollapsed has dealt with it. Collapsing row 3
    // sets the index from -1 to 3; the event that follows matches 3, selects that row and puts -1
    // back.
    if (CurrentlyCollapsingNodeIndex == -1)
        CurrentlyCollapsingNodeIndex = row;
}

void SourcesTreeView::Event_NodeCollapsed(TreeViewNode& node, int row) {
    ModLogging::LogInfoEvent(NodeLine("In NodeCollapsed for ", node, row));
    if (row != CurrentlyCollapsingNodeIndex)
        return;
    // The index is reset only after the selection, whose handlers run inside this call. If another
    // row collapses meanwhile, it neither overwrites the index nor takes the selection.
    SetSelectedIndex(row);
    CurrentlyCollapsingNodeIndex = -1;
}

bool SourcesTreeView::Event_ConstructContextualMenu(std::vector<ContextualMenuItem>& base, int x, int y) {
    int row = -1;
    int part = kNoPart;
    const TreeViewNode* node = NodeFromPoint(x, y, row, part);
    // Leaving `base` empty is what suppresses the menu: the tree shows none without items. A click
    // left of the node's content, or below the last row, ends here.
    if (node == nullptr || part != kNodePart)
        return false;
    const std::shared_ptr<const iPlaylistInfoHolder>& holder = node->ItemData();
    if (holder == nullptr || holder->Library == nullptr)
        return false;
    // Sources that are neither an iTunes library file nor a device add no items, so they get no
    // menu. Each item copies the shared holder, which stays alive while the menu is open.
    if (holder->Library->Kind() == LibrarySourceKind::iTunesLibraryFile) {
        base.push_back({ModLocalisation::Text_Menu_CheckForiTunesChanges(), holder, kCheckItem});
        base.push_back({ModLocalisation::Text_Menu_ReimportAllFromiTunes(), holder, kReimportItem});
    } else if (holder->Library->IsDeviceLibrary()) {
        base.push_back({ModLocalisation::Text_Menu_CheckForiPodChanges(), holder, kCheckItem});
        base.push_back({ModLocalisation::Text_Menu_ReimportAllFromiPod(), holder, kReimportItem});
    }
    return false;
}

bool SourcesTreeView::Event_ContextualMenuAction(const ContextualMenuItem& item) {
    if (item.Tag == nullptr || item.Tag->Library == nullptr)
        return false;
    // The item keeps its source alive through the import, which rebuilds this tree.
    const std::shared_ptr<iBaseLibrary> library = item.Tag->Library;
    // Both choices make the same call and differ only in the caller value they pass; an item with
    // another index does nothing.
    if (item.Index == kCheckItem)
        library->UpdateFromFile(ImportCaller::MenuCheckForChanges, true);
    else if (item.Index == kReimportItem)
        library->UpdateFromFile(ImportCaller::MenuReimport, true);
    return false;
}
