#pragma once
// The sources tree ("RackSourcesTreeView"): the iTunes library with its playlists and folders,
// then each connected iPod and iPhone with theirs, rebuilt whole from each source's song
// database and the chosen playlist selected again. The selected node's iPlaylistInfoHolder
// tells the grid's query, the decks and the library commands which tracks are meant. Around
// an import the tree is emptied and locked, then rebuilt. Main thread only.
#include "library/tree/TreeView.h"
#include "roles/rack/LibraryBrowserControls.h"
#include "roles/rack/Rack.h"
#include "roles/rack/RackLibraryViews.h"

#include <array>

class iBaseLibrary;
class iDatabase;

class SourcesTreeView : public TreeView,
                        public RackControl,
                        public SourcesTreeControl,
                        public RackSourcesTreeRebuild {
public:
    explicit SourcesTreeView(QWidget* parent = nullptr);

    // False until Initialise and between LockForImport and UnlockAfterImport: no rebuild.
    bool UnLocked = false;
    // The node icon of each playlist type; entries 8 and 12 stay empty.
    std::array<QImage, 13> iTunesIconPictures;
    // The row whose collapse is under way, -1 when none (0 until Initialise).
    int CurrentlyCollapsingNodeIndex = 0;
    // The tree has the keyboard focus (read by the keyboard hook).
    bool HasFocus = false;

    // Loads the icons and builds the tree for the first time.
    void Initialise() override;
    // Rebuilds the whole tree, then selects the playlist of `uniqueID` in `database` when it
    // is still there; else that database's first node; else root node 0. A uniqueID of 0 or
    // less names none. Does nothing while locked or without a rack window.
    void LoadAllPlaylists(const iDatabase* database, int uniqueID) override;
    void LockForImport() override;
    void UnlockAfterImport(iDatabase* database, int uniqueID) override;
    // Applies the library's font size preference while the tree is visible.
    void SetFontSizes() override;
    void ShowVerticalScrollbarIfNeeded() override {}
    int ColumnWidth() const override { return columnWidth(0); }
    void SetColumnWidth(int width) override { setColumnWidth(0, width); }
    int RootNodeCount() const override { return TreeView::RootNodeCount(); }
    std::shared_ptr<const iPlaylistInfoHolder> SelectedHolder() const override;
    bool SelectedPlaylist(iDatabase*& database, int& uniqueID) const override;

    void Event_LostFocus() override;
    void Event_SelectionChanged() override;
    void Event_NodeMouseDown(TreeViewNode& node, int row) override;
    void Event_NodeCollapsed(TreeViewNode& node, int row) override;
    void Event_BeforeNodeCollapsing(TreeViewNode& node, int row) override;
    bool Event_ConstructContextualMenu(std::vector<ContextualMenuItem>& base, int x, int y) override;
    bool Event_ContextualMenuAction(const ContextualMenuItem& item) override;
    void Event_GotFocus() override;

private:
    // Lets the decks play on during a long job (TaskAllChannels); never with a database lock held.
    static void ServeDecks();
    // Adds the playlists of `library` under `parent`, or at the root, where the connected
    // devices with their playlists come too.
    void AddLibraryToTree(const std::shared_ptr<iBaseLibrary>& library, TreeViewNode* parent);
    // Each iPod, then each iPhone, as a root node holding its playlists.
    void AddConnectedDevices();
    // The first node below `node` (depth first) whose holder names that playlist, or null.
    TreeViewNode* FindPreviouslySelectedChildNode(const TreeViewNode& node, const iDatabase* database,
                                                  int uniqueID);
};
