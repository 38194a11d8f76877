#pragma once
// A popup or contextual menu of any depth as a tree of plain objects: an HCMenu holds its
// items (ConItem), an item may hold a submenu. Nothing of it is shown until Open, which builds
// one QMenu per menu of the tree, pops the top one up through ModalHost, deletes them all
// again and hands back the menu in which an item was chosen, its SelectedItem the index of
// that item in Items.
//
// Long menus are built, searched and torn down while decks play: every loop over items or
// menus lets the audio environment serve the decks (TaskAllChannels) at every tenth element.
// Main thread only.
#include "controls/popup/ConItem.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

class HCMenu {
public:
    static constexpr int kFirstMenuID = 1000;
    // Menu IDs are 16-bit: a tree whose IDs would pass this is refused.
    static constexpr int kLastMenuID = 32767;

    HCMenu();
    explicit HCMenu(const QString& title);

    std::vector<std::shared_ptr<ConItem>> Items;
    // This menu's ID; submenus get theirs at each build, the clean-up sets every one back.
    int LastMenu = kFirstMenuID;
    // The built menu while the tree is open, else null.
    QMenu* MenuNum = nullptr;
    // In (the popup form): the position among the shown items of the item put at the point.
    // Out: the index in Items of the item chosen, -1 for the help item.
    int SelectedItem = 0;
    // While the tree is open, on the top menu: every menu of the tree, this one first, then
    // the submenus in depth-first order. Not owning: the tree owns its menus.
    std::vector<HCMenu*> HArray;
    bool UseHelp = false; // the contextual form, with a help item captioned HelpString
    QString HelpString = QStringLiteral("Help");
    int FontSize = 0; // pixels; 0 the desktop's size
    QVariant UserData;
    bool SpaceForMark = true;
    int DefaultItem = -1;
    QString Title;
    // The corner of the menu put at the point: 0 top-left, 1 top-right, 2 bottom-left,
    // 3 bottom-right.
    int MousePlacement = 0;

    void AddItem(const QString& text);
    void AddItem(std::shared_ptr<ConItem> item);
    // At 0-based `index`, 0 up to the number of items; later items move up.
    void InsertItem(const QString& text, size_t index);
    void InsertItem(std::shared_ptr<ConItem> item, size_t index);
    void SetAllEnabled(bool enabled);

    // One item per font family of the desktop; with `ownFont` each in its own font.
    void MakeFontMenu(bool ownFont);

    // Reads the menu resource `resourceID` (bytes laid out as a classic 'MENU' resource) and
    // appends its items; an item whose key byte is 27 opens the menu resource its mark byte
    // names. A missing or empty resource leaves no items. `read` gives a resource's bytes,
    // nothing when there is none; by default the resources embedded in the program (":/MENU/").
    using ResourceReader = std::function<std::optional<QByteArray>(int resourceID)>;
    void MakeMenuFromResource(int resourceID);
    void MakeMenuFromResource(int resourceID, const ResourceReader& read);

    // Builds, pops up at (x, y) in global screen pixels and cleans up; the menu holding the
    // choice (this one for the help item), or null when nothing enabled was chosen. A tree in
    // which a menu comes back (a cycle, or one menu under two items) or whose IDs would pass
    // kLastMenuID is refused: null, logged.
    HCMenu* Open(int x, int y);

    // The steps of Open, for a caller that needs them one by one.
    void MakeMe();
    void BuildHierOrder(int& nextID);
    HCMenu* ShowMenu(int x, int y);
    // Deletes the built menus of HArray entries 0 to `lastIndex` and empties HArray.
    void Cleanup(size_t lastIndex);
    // Turns `menu`'s SelectedItem from a position among its shown items into an index in Items.
    static void OffsetToVisible(HCMenu& menu);
    // Applies the items' properties again to the built menu, each item rewriting the one at
    // its position (marked through the item of `menu` at the same index).
    void AssertMenuItemProperties(HCMenu& menu);

    // Lets the audio environment serve the decks; the nil-object error without one.
    static void TaskAllChannels();

private:
    // Whether the tree may be built: no menu twice, every ID within kLastMenuID.
    bool CanBeBuilt() const;
    // Deletes whatever is built anywhere in the tree (after a build that raised).
    void DisposeBuiltMenus();
    void ReadResource(int resourceID, const ResourceReader& read, std::vector<int>& chain);
    // Sets up the visible items into the built menu, counting IDs from LastMenu; with
    // `rewritten`, each first marks the item of that menu at its index to rewrite its own.
    void SetupItems(HCMenu* rewritten);
};
