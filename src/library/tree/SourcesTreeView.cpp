/*
 * Turns the playlist records of each source into a tree of nodes and puts the selection back after
 * a rebuild. LoadAllPlaylists drives it: it empties the tree, adds the iTunes library at the root,
 * which brings in the connected devices, and then searches the new nodes for the wanted playlist.
 * Each node carries a holder with its record and its library, and that holder is what the searches
 * compare and the selection getters read. The UnLocked flag gates rebuilding, so it has to be set
 * before LoadAllPlaylists is called. The long loops serve the decks as they go, outside the kernel
 * lock.
 */
#include "library/tree/SourcesTreeView.h"

#include "core/ModLogging.h"
#include "library/SelectionColour.h"
#include "library/database/iDatabase.h"
#include "library/sources/iBaseLibrary.h"
#include "library/tree/SourcesTreeIcons.h"
#include "library/tree/SourcesTreePlaylists.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"
#include "texts/ModLocalisation.h"

#include <QHash>
#include <QHeaderView>

#include <cstdint>
#include <unordered_set>

namespace {

constexpr int kFolder = 9;
constexpr int kPartyShuffle = 8;
constexpr int kMasterPlaylist = 0;
constexpr int kVideos = 4;
constexpr int kPodcasts = 5;
constexpr int kPurchased = 7;

const QColor kBackground(34, 34, 34);
// The selection while the list has no focus: a grey blue under which white text reads at
// 4.74:1.
const QColor kInactiveSelection(105, 116, 132);
const QColor kExpander(187, 187, 187);

QString ShownName(const PlaylistRecord& record) {
    switch (record.typeID) {
    case kMasterPlaylist:
        // Only the iTunes library shows its master; iTunes itself never shows the stored name.
        return ModLocalisation::Text_iTunesSourceName_Library();
    case kPodcasts:
        return ModLocalisation::Text_iTunesSourceName_Podcasts();
    case kPurchased:
        return ModLocalisation::Text_iTunesSourceName_Purchased();
    case kVideos:
        return ModLocalisation::Text_iTunesSourceName_Videos();
    default:
        return record.name;
    }
}

// Databases are the same when they are the same object.
bool OfDatabase(const TreeViewNode& node, const iDatabase* database) {
    const auto& holder = node.ItemData();
    // Callers check that database is not null; a null one would match a library that has no song
    // database.
    return holder != nullptr && holder->Library != nullptr &&
           holder->Library->SongDatabase().get() == database;
}

bool Matches(const TreeViewNode& node, const iDatabase* database, int uniqueID) {
    // OfDatabase runs first, so ItemData is known to be non-null when UniqueID is read.
    return OfDatabase(node, database) && node.ItemData()->UniqueID == uniqueID;
}

// Whether placing node `node` into the folder `enclosing` names for it would put it inside
// itself: the chain of enclosing folders comes back to it (a damaged library file).
bool EnclosesItself(size_t node, const std::vector<size_t>& enclosing) {
    std::unordered_set<size_t> seen;
    // With A in B and B in A, the walk from A visits B, then A, and answers true. For C in A it
    // visits A, B and A again, which the seen set stops, so C may still go into A.
    for (size_t at = enclosing[node]; at != SIZE_MAX; at = enclosing[at]) {
        if (at == node)
            return true;
        if (!seen.insert(at).second)
            return false; // a loop above it that it is not part of
    }
    return false;
}

} // namespace

void SourcesTreeView::ServeDecks() {
    if (AudioEnvironment* environment = Subsystems::Current().audioEnvironment.get())
        environment->TaskAllChannels();
}

SourcesTreeView::SourcesTreeView(QWidget* parent) : TreeView(parent) {
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::AlternateBase, QPalette::Window})
        colours.setColor(role, kBackground);
    colours.setColor(QPalette::Text, Qt::white);
    colours.setColor(QPalette::WindowText, kExpander); // the expanders' arrows
    colours.setColor(QPalette::HighlightedText, Qt::white);
    // Highlight differs between the colour groups; the roles above are set for every group at
    // once.
    colours.setColor(QPalette::Active, QPalette::Highlight, kLibrarySelection);
    colours.setColor(QPalette::Inactive, QPalette::Highlight, kInactiveSelection);
    setPalette(colours);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setIconSize(QSize(16, 16));
    setIndentation(14);
    header()->setFixedHeight(16);
    header()->setStretchLastSection(true);
    SetTextSize(11);
    SetNodeHeight(18);
}

void SourcesTreeView::Initialise() {
    LockDrawing(true);
    for (int type = 0; type < int(iTunesIconPictures.size()); ++type)
        iTunesIconPictures[size_t(type)] = SourcesTreeIcons::PlaylistIcon(type);
    CurrentlyCollapsingNodeIndex = -1;
    // LoadAllPlaylists returns at once while this is false.
    UnLocked = true;
    LockDrawing(false);
    ModLogging::LogInfoEvent(
        QStringLiteral("-- OOOOOOOO -- In SourcesTreeView.Initialise, about to LoadAllPlaylists"));
    LoadAllPlaylists(nullptr, 0);
    ModLogging::LogInfoEvent(
        QStringLiteral("-- OOOOOOOO -- In SourcesTreeView.Initialise, done LoadAllPlaylists"));
}

void SourcesTreeView::LockForImport() {
    // Cleared first, so that a rebuild asked for during the import does nothing.
    UnLocked = false;
    LockDrawing(true);
    RemoveAllNodes();
}

void SourcesTreeView::UnlockAfterImport(iDatabase* database, int uniqueID) {
    UnLocked = true;
    LoadAllPlaylists(database, uniqueID);
}

void SourcesTreeView::SetFontSizes() {
    if (ModPrefs::myRack() == nullptr || !isVisible())
        return;
    SetTextSize(ModPrefs::PrefsDisplayFontSizeSongLibrary);
    // Six more than the text size: size 14 gives rows of 20.
    SetNodeHeight(ModPrefs::PrefsDisplayFontSizeSongLibrary + 6);
}

std::shared_ptr<const iPlaylistInfoHolder> SourcesTreeView::SelectedHolder() const {
    const TreeViewNode* node = SelectedNode();
    return node != nullptr ? node->ItemData() : nullptr;
}

bool SourcesTreeView::SelectedPlaylist(iDatabase*& database, int& uniqueID) const {
    const std::shared_ptr<const iPlaylistInfoHolder> holder = SelectedHolder();
    if (holder == nullptr)
        return false;
    // Nothing is written to the outputs without a selection. With one, database may still come
    // back null, when the holder has no library or the library no song database.
    database = holder->Library != nullptr ? holder->Library->SongDatabase().get() : nullptr;
    uniqueID = holder->UniqueID;
    return true;
}

void SourcesTreeView::AddLibraryToTree(const std::shared_ptr<iBaseLibrary>& library, TreeViewNode* parent) {
    // The records are read under the kernel lock and the nodes built after it is given back:
    // the decks are served between records, and what that runs may read a song database.
    const std::vector<PlaylistRecord> records = library != nullptr
                                                    ? ReadPlaylistRecords(library->SongDatabase().get())
                                                    : std::vector<PlaylistRecord>();
    const auto append = [this, parent](std::unique_ptr<TreeViewNode> node) {
        if (parent != nullptr)
            parent->AppendNode(std::move(node));
        else
            AppendNode(std::move(node));
    };

    std::vector<std::unique_ptr<TreeViewNode>> made;
    // Indexes into made, which owns the nodes until they are moved into the tree. Placing waits
    // until all records are read, because a child's folder may come later in the records than the
    // child.
    std::vector<size_t> children, topLevelFolders, topLevelSpecials, topLevelOthers;
    // A later folder of the same persistent ID takes the earlier one's place.
    QHash<QString, size_t> folderOfPersistentID;
    for (const PlaylistRecord& record : records) {
        ServeDecks();
        const int type = record.typeID;
        // A null library yields no records, so library can be dereferenced here. A device's master
        // is left out because the device's own root node stands for it.
        if (type == kPartyShuffle || (type == kMasterPlaylist && library->IsDeviceLibrary()))
            continue;
        auto node = std::make_unique<TreeViewNode>(ShownName(record));
        node->SetTextColor(Qt::white);
        if (type >= 0 && type < int(iTunesIconPictures.size()))
            node->SetImage(iTunesIconPictures[size_t(type)]);
        // The holder keeps the stored name, which can differ from the shown one, and shares
        // ownership of the library.
        node->SetItemData(std::make_shared<const iPlaylistInfoHolder>(iPlaylistInfoHolder{
            record.name, type, record.uniqueID, record.persistentID, record.parentPersistentID, library}));
        const size_t at = made.size();
        made.push_back(std::move(node));
        if (type == kFolder)
            folderOfPersistentID[record.persistentID] = at;
        // A parent ID outranks the type: a folder inside a folder is a child. Without one, type 9
        // is a folder, 5 is a special and 11 goes with the others.
        if (!record.parentPersistentID.isEmpty())
            children.push_back(at);
        else if (type == kFolder)
            topLevelFolders.push_back(at);
        else if (type < kFolder)
            topLevelSpecials.push_back(at);
        else
            topLevelOthers.push_back(at);
    }

    // The folder each node goes into (SIZE_MAX: none, or missing).
    std::vector<size_t> enclosing(made.size(), SIZE_MAX);
    for (const size_t child : children) {
        const auto folder = folderOfPersistentID.constFind(made[child]->ItemData()->ParentPersistentID);
        if (folder != folderOfPersistentID.cend())
            enclosing[child] = *folder;
    }
    // Raw pointers, because moving a node out of made leaves a null entry there, while a folder
    // that has already been moved must still accept children.
    std::vector<TreeViewNode*> nodes;
    nodes.reserve(made.size());
    for (const auto& node : made)
        nodes.push_back(node.get());
    for (const size_t child : children) {
        // A node whose folder is missing, or that is part of a loop of folders, goes directly
        // under the source, behind the others found above, rather than vanishing.
        if (enclosing[child] == SIZE_MAX || EnclosesItself(child, enclosing)) {
            topLevelOthers.push_back(child);
            continue;
        }
        nodes[enclosing[child]]->AppendNode(std::move(made[child]));
    }

    for (const size_t special : topLevelSpecials)
        append(std::move(made[special]));
    // Devices come between the specials and the folders. They call back here with a parent, so
    // this branch is not taken again.
    if (parent == nullptr)
        AddConnectedDevices();
    for (const size_t folder : topLevelFolders)
        append(std::move(made[folder]));
    for (const size_t other : topLevelOthers)
        append(std::move(made[other]));
}

void SourcesTreeView::LoadAllPlaylists(const iDatabase* database, int uniqueID) {
    if (ModPrefs::myRack() == nullptr || !UnLocked)
        return;
    ModLogging::LogInfoEvent(QStringLiteral("$$$$$$$$$$$$$$$$ SourcesTreeView.LoadAllPlaylists"));
    LockDrawing(true);
    RemoveAllNodes();
    SetFontSizes();
    const iTunesLibrary* iTunes = Subsystems::Current().iTunes.get();
    // Without an iTunes library the null source adds no playlists, but the connected devices are
    // still added.
    AddLibraryToTree(iTunes != nullptr ? iTunes->Source() : nullptr, nullptr);

    TreeViewNode* found = nullptr;
    // The device root nodes carry UniqueID 0, so requiring a positive number keeps them out of
    // this search.
    if (database != nullptr && uniqueID > 0) {
        for (int i = 0; i < RootNodeCount() && found == nullptr; ++i) {
            TreeViewNode& root = *RootNodes(i);
            if (Matches(root, database, uniqueID))
                found = &root;
            else if (root.NodeCount() > 0)
                found = FindPreviouslySelectedChildNode(root, database, uniqueID);
        }
    }
    if (found == nullptr && database != nullptr) {
        // Only root nodes are tried. For a device that is its own node, since its playlists lie
        // below it.
        for (int i = 0; i < RootNodeCount() && found == nullptr; ++i) {
            if (OfDatabase(*RootNodes(i), database))
                found = RootNodes(i);
            ServeDecks();
        }
    }
    if (found == nullptr)
        found = RootNodes(0);

    // Gathered from the inside out, then walked in reverse, so that the outermost folder opens
    // first and the selected node is exposed before it is scrolled to.
    std::vector<TreeViewNode*> ancestors;
    for (TreeViewNode* above = found != nullptr ? GetNodeParent(*found) : nullptr; above != nullptr;
         above = GetNodeParent(*above))
        ancestors.push_back(above);
    for (auto outer = ancestors.rbegin(); outer != ancestors.rend(); ++outer)
        (*outer)->SetExpanded(true, false);
    SetSelectedIndex(IndexFromNode(found));
    ShowVerticalScrollbarIfNeeded();
    ScrollNodeToView(IndexFromNode(found));
    LockDrawing(false);
}

void SourcesTreeView::AddConnectedDevices() {
    const DeviceLibraries* devices = Subsystems::Current().deviceLibraries.get();
    if (devices == nullptr)
        return;
    std::vector<std::shared_ptr<iBaseLibrary>> connected = devices->ConnectediPods();
    for (auto& phone : devices->ConnectediPhones())
        connected.push_back(std::move(phone));
    for (const std::shared_ptr<iBaseLibrary>& device : connected) {
        auto node = std::make_unique<TreeViewNode>(device->Name,
                                                   SourcesTreeIcons::DevicePicture(device->Kind()), false);
        // Type 0 and UniqueID 0 make this node stand for the device's whole library; its label is
        // the device's name, not the holder's "Library".
        node->SetItemData(std::make_shared<const iPlaylistInfoHolder>(
            iPlaylistInfoHolder{QStringLiteral("Library"), 0, 0, QString(), QString(), device}));
        node->SetTextColor(Qt::white);
        TreeViewNode& added = AppendNode(std::move(node));
        AddLibraryToTree(device, &added);
    }
}

TreeViewNode* SourcesTreeView::FindPreviouslySelectedChildNode(const TreeViewNode& node,
                                                               const iDatabase* database, int uniqueID) {
    for (int i = 0; i < node.NodeCount(); ++i) {
        TreeViewNode& child = *node.Node(i);
        if (Matches(child, database, uniqueID))
            return &child;
        if (child.NodeCount() > 0) {
            if (TreeViewNode* found = FindPreviouslySelectedChildNode(child, database, uniqueID))
                return found;
        } else {
            // Only a leaf that did not match serves the decks; a folder does so through the leaves
            // below it.
            ServeDecks();
        }
    }
    return nullptr;
}
