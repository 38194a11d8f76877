/*
 * Builds a tree of menu objects into QMenus, shows it and translates the user's choice back into
 * the tree. Open drives this: CanBeBuilt checks the tree, MakeMe and SetupItems build this menu,
 * and ConItem::Setup calls BuildHierOrder for a submenu, which runs MakeMe again one level down.
 * The menus gather in the top menu's HArray, which ShowMenu searches by menu ID and Cleanup uses
 * to delete the QMenus. The order is therefore fixed: MakeMe, ShowMenu, Cleanup. Items is filled
 * beforehand, by hand, from the desktop's fonts or from a resource.
 */
#include "controls/popup/HCMenu.h"

#include "audio/environment/ModAmbiro.h"
#include "controls/popup/BuiltMenu.h"
#include "controls/popup/MenuItemText.h"
#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "core/ModalHost.h"

#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QPoint>

#include <algorithm>
#include <set>

namespace {

// A built menu is always made with this title.
const QString kBuiltTitle = QStringLiteral("M");

std::optional<QByteArray> EmbeddedMenuResource(int resourceID) {
    QFile file(QStringLiteral(":/MENU/%1").arg(resourceID));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

HCMenu::HCMenu() : HCMenu(QStringLiteral("M")) {}

HCMenu::HCMenu(const QString& title) : Title(title) {}

void HCMenu::TaskAllChannels() {
    ModAmbiro::CheckedAmbiro().TaskAllChannels();
}

void HCMenu::AddItem(const QString& text) {
    AddItem(std::make_shared<ConItem>(text));
}

void HCMenu::AddItem(std::shared_ptr<ConItem> item) {
    Items.push_back(std::move(item));
}

void HCMenu::InsertItem(const QString& text, size_t index) {
    InsertItem(std::make_shared<ConItem>(text), index);
}

void HCMenu::InsertItem(std::shared_ptr<ConItem> item, size_t index) {
    // An index equal to the size is allowed and appends: with 3 items, 0 to 3 are valid.
    if (index > Items.size())
        throw OutOfBoundsException(
            QStringLiteral("HCMenu.InsertItem at %1 of %2 items").arg(index).arg(Items.size()));
    Items.insert(Items.begin() + std::ptrdiff_t(index), std::move(item));
}

void HCMenu::SetAllEnabled(bool enabled) {
    for (const std::shared_ptr<ConItem>& item : Items)
        item->Enabled = enabled;
}

void HCMenu::MakeFontMenu(bool ownFont) {
    const QStringList families = QFontDatabase::families();
    // Earlier items are dropped here, whereas reading a resource that has content appends to them.
    Items.clear();
    Items.reserve(size_t(families.size()));
    for (qsizetype i = 0; i < families.size(); ++i) {
        if (i % 10 == 0)
            TaskAllChannels();
        auto item = std::make_shared<ConItem>(families[i]);
        if (ownFont)
            item->Font = families[i];
        Items.push_back(std::move(item));
    }
}

void HCMenu::MakeMenuFromResource(int resourceID) {
    MakeMenuFromResource(resourceID, EmbeddedMenuResource);
}

void HCMenu::MakeMenuFromResource(int resourceID, const ResourceReader& read) {
    std::vector<int> chain;
    ReadResource(resourceID, read, chain);
}

// The classic layout: the title as a length-prefixed text at offset 14, then per item a
// length-prefixed text and four bytes (icon number, key, mark, style), up to the end.
void HCMenu::ReadResource(int resourceID, const ResourceReader& read, std::vector<int>& chain) {
    const std::optional<QByteArray> resource = read(resourceID);
    if (!resource || resource->isEmpty()) {
        Items.clear();
        return;
    }
    const QByteArray& bytes = *resource;
    // The cast matters because char may be signed: a length byte of 200 would come out negative.
    const auto byteAt = [&](qsizetype offset) { return int(uint8_t(bytes[offset])); };
    const qsizetype size = bytes.size();
    constexpr qsizetype kTitleOffset = 14;
    // The title's length stands at offset 14, so a title of 4 bytes needs at least 19 bytes in
    // all. A resource that fails here leaves Title and Items as they were.
    if (size <= kTitleOffset || kTitleOffset + 1 + byteAt(kTitleOffset) > size) {
        ModLogging::LogInfoEvent(
            QStringLiteral("Menu resource %1 is too short for its title").arg(resourceID));
        return;
    }
    Title = QString::fromUtf8(bytes.mid(kTitleOffset + 1, byteAt(kTitleOffset)));
    // The chain holds only the resources being read at this moment, outermost first. It is popped
    // at the end so that two items side by side may open the same resource, each with its own
    // HCMenu.
    chain.push_back(resourceID);
    qsizetype start = kTitleOffset + 1 + byteAt(kTitleOffset);
    // At least 6 bytes must remain for another item, so a single closing byte ends the loop
    // quietly.
    while (start + 5 < size) {
        const int length = byteAt(start);
        if (start + 1 + length + 4 > size) {
            ModLogging::LogInfoEvent(QStringLiteral("Menu resource %1 ends inside an item").arg(resourceID));
            break;
        }
        auto item = std::make_shared<ConItem>(QString::fromUtf8(bytes.mid(start + 1, length)));
        const qsizetype after = start + 1 + length;
        // Icon number 3 becomes IconID 259; 0 becomes 256, for which ConItem::DrawInto draws no
        // picture.
        item->IconID = byteAt(after) + 256;
        constexpr int kSubmenuKey = 27;
        if (byteAt(after + 1) == kSubmenuKey) {
            const int submenuID = byteAt(after + 2);
            // If the submenu is refused below, HierMenu stays null and ConItem::Setup makes this a
            // plain item.
            item->Hierarchical = true;
            // A submenu that leads back to a menu being read would be read forever.
            if (std::find(chain.begin(), chain.end(), submenuID) == chain.end()) {
                item->HierMenu = std::make_shared<HCMenu>();
                item->HierMenu->ReadResource(submenuID, read, chain);
            } else {
                ModLogging::LogInfoEvent(QStringLiteral("Menu resource %1 opens resource %2 within itself")
                                             .arg(resourceID)
                                             .arg(submenuID));
            }
        }
        Items.push_back(std::move(item));
        // One length byte, the text and four more bytes: an item at 20 with 4 bytes of text is
        // followed by one at 29.
        start += length + 5;
    }
    chain.pop_back();
}

bool HCMenu::CanBeBuilt() const {
    // Walks the menus as the build would reach them: through the shown items with a submenu.
    std::set<const HCMenu*> seen;
    int submenus = 0;
    std::vector<const HCMenu*> pending{this};
    while (!pending.empty()) {
        const HCMenu* menu = pending.back();
        pending.pop_back();
        // A menu object has room for one QMenu and one ID, so reaching it twice would make MakeMe
        // delete the QMenu already built for it; a cycle would make the build recurse without end.
        if (!seen.insert(menu).second) {
            ModLogging::LogInfoEvent(
                QStringLiteral("HCMenu.Open refused a menu tree in which a menu comes back"));
            return false;
        }
        if (menu != this)
            ++submenus;
        // Hidden items are left out because SetupItems skips them too, together with their
        // submenus.
        for (const std::shared_ptr<ConItem>& item : menu->Items)
            if (item && item->Visible && item->Hierarchical && item->HierMenu)
                pending.push_back(item->HierMenu.get());
    }
    // Submenu k (1-based, depth first) gets LastMenu + 2k - 1: one ID is left free after each.
    const int64_t lastID = int64_t(LastMenu) + (submenus > 0 ? 2 * int64_t(submenus) - 1 : 0);
    // Three submenus side by side under a menu with ID 1000 get 1001, 1003 and 1005, and lastID is
    // 1000 + 6 - 1 = 1005. The sum is 64-bit so that a large LastMenu cannot overflow it.
    if (LastMenu < 1 || lastID > kLastMenuID) {
        ModLogging::LogInfoEvent(QStringLiteral("HCMenu.Open refused a menu tree needing menu IDs %1 to %2")
                                     .arg(LastMenu)
                                     .arg(lastID));
        return false;
    }
    return true;
}

void HCMenu::MakeMe() {
    HArray.clear();
    HArray.push_back(this);
    delete MenuNum; // built before by a re-application of properties
    MenuNum = new QMenu;
    MenuNum->setTitle(kBuiltTitle);
    // The ID and the mark setting go on before the items, since ConItem::Setup reads both from the
    // menu.
    BuiltMenu::SetMenuID(*MenuNum, LastMenu);
    BuiltMenu::SetExcludesMarkColumn(*MenuNum, !SpaceForMark);
    if (FontSize > 0) {
        QFont font = MenuNum->font();
        font.setPixelSize(FontSize);
        MenuNum->setFont(font);
    }
    SetupItems(nullptr);
}

void HCMenu::SetupItems(HCMenu* rewritten) {
    int next = LastMenu;
    int invisible = 0;
    for (size_t i = 0; i < Items.size(); ++i) {
        if (i % 10 == 0)
            TaskAllChannels();
        ConItem* item = Items[i].get();
        if (item == nullptr)
            throw NilObjectException(QStringLiteral("HCMenu item %1 is nil").arg(i));
        if (!item->Visible) {
            ++invisible;
            continue;
        }
        // The item marked is the other menu's; where it has none, the item is appended anew.
        if (rewritten != nullptr && i < rewritten->Items.size() && rewritten->Items[i])
            rewritten->Items[i]->InhibitNewItem = true;
        // Positions count shown items only: with one hidden item before it, the item at index 2
        // gets position 2.
        item->Setup(*MenuNum, int(i) + 1 - invisible, next, HArray);
    }
}

void HCMenu::BuildHierOrder(int& nextID) {
    TaskAllChannels();
    // The ID must be in place before MakeMe, which stamps it on the QMenu and counts the submenus'
    // IDs from it.
    LastMenu = ++nextID;
    MakeMe();
    // The last entry is the menu built last and has the highest ID of this branch. With nextID at
    // 1000 and no submenus, this menu takes 1001 and nextID becomes 1002, so the next sibling
    // takes 1003.
    nextID = HArray.back()->LastMenu + 1;
}

HCMenu* HCMenu::ShowMenu(int x, int y) {
    QAction* help = nullptr;
    // The help item goes behind the others, so their positions stay as stamped, and is added
    // before the size is taken, so the height includes it.
    if (UseHelp) {
        MenuNum->addSeparator();
        help = MenuNum->addAction(MenuItemText::Shown(HelpString, 0));
        BuiltMenu::MarkAsHelpItem(*help);
    }
    QPoint at(x, y);
    const QSize size = MenuNum->sizeHint();
    // A menu 200 wide opened at x 500 then starts at 300.
    if (MousePlacement == 1 || MousePlacement == 3)
        at.rx() -= size.width();
    if (MousePlacement == 2 || MousePlacement == 3)
        at.ry() -= size.height();
    // The popup form puts the item SelectedItem at the point; it keeps its value.
    QAction* placed = UseHelp ? nullptr : BuiltMenu::ItemAt(*MenuNum, SelectedItem + 1);
    // The chosen action belongs to a built menu, so its marks are read in this method, before Open
    // deletes the menus.
    const QAction* chosen = ModalHost::ShowPopupMenu(*MenuNum, at, placed);
    if (chosen == nullptr)
        return nullptr;
    if (BuiltMenu::IsHelpItem(*chosen)) {
        SelectedItem = -1;
        return this;
    }
    const std::optional<BuiltMenu::ItemPlace> place = BuiltMenu::Place(*chosen);
    if (!place)
        return nullptr;
    for (size_t i = 0; i < HArray.size(); ++i) {
        if (i % 10 == 0)
            TaskAllChannels();
        if (HArray[i]->LastMenu == place->menuID) {
            HCMenu& menu = *HArray[i];
            menu.SelectedItem = place->position - 1;
            OffsetToVisible(menu);
            return &menu;
        }
    }
    return nullptr;
}

void HCMenu::OffsetToVisible(HCMenu& menu) {
    for (size_t i = 0; i < menu.Items.size(); ++i) {
        if (i % 10 == 0)
            TaskAllChannels();
        // The shift comes before the comparison, so the loop cannot stop on a hidden item. With
        // items A, hidden B and C, choosing C gives 1 at first; B raises it to 2, and the loop
        // ends at index 2, which is C.
        if (!menu.Items[i]->Visible)
            ++menu.SelectedItem;
        if (int(i) == menu.SelectedItem)
            break;
    }
    ModLogging::LogInfoEvent(
        QStringLiteral("In HCMenu.OffsetToVisible with H.SelectedItem=%1").arg(menu.SelectedItem));
}

HCMenu* HCMenu::Open(int x, int y) {
    if (!CanBeBuilt())
        return nullptr;
    HCMenu* chosen = nullptr;
    try {
        MakeMe();
        chosen = ShowMenu(x, y);
    } catch (...) {
        DisposeBuiltMenus();
        throw;
    }
    // The result is one of the tree's own HCMenu objects, so it outlives the QMenus deleted here.
    Cleanup(HArray.size() - 1);
    // The help item's -1 has to leave here, before the value is cast to size_t as an index.
    if (chosen == nullptr || chosen->SelectedItem == -1)
        return chosen;
    const size_t index = size_t(chosen->SelectedItem);
    if (index < chosen->Items.size() && chosen->Items[index]->Enabled) {
        ModLogging::LogInfoEvent(QStringLiteral("In HCMenu.Open with non-nil and enabled result"));
        return chosen;
    }
    return nullptr;
}

void HCMenu::Cleanup(size_t lastIndex) {
    for (size_t i = 0; i <= lastIndex && i < HArray.size(); ++i) {
        if (i % 10 == 0)
            TaskAllChannels();
        HCMenu* menu = HArray[i];
        delete menu->MenuNum;
        menu->MenuNum = nullptr;
        // The top menu goes back to 1000 as well, even if the caller had given it another ID.
        menu->LastMenu = kFirstMenuID;
        HArray[i] = nullptr;
    }
    HArray.clear();
}

// Walks the items rather than HArray, because a build that raised halfway may not have handed a
// submenu's list up to its parent yet.
void HCMenu::DisposeBuiltMenus() {
    std::vector<HCMenu*> pending{this};
    std::set<HCMenu*> seen;
    while (!pending.empty()) {
        HCMenu* menu = pending.back();
        pending.pop_back();
        // CanBeBuilt does not look behind hidden items but this walk does, so a cycle there must
        // be cut here.
        if (!seen.insert(menu).second)
            continue;
        delete menu->MenuNum;
        menu->MenuNum = nullptr;
        menu->LastMenu = kFirstMenuID;
        menu->HArray.clear();
        for (const std::shared_ptr<ConItem>& item : menu->Items)
            if (item && item->HierMenu)
                pending.push_back(item->HierMenu.get());
    }
}

void HCMenu::AssertMenuItemProperties(HCMenu& menu) {
    if (menu.Items.empty() || MenuNum == nullptr)
        return;
    // ConItem::Setup builds and appends the submenus anew, so the list has to start over with this
    // menu alone.
    HArray.clear();
    HArray.push_back(this);
    SetupItems(&menu);
}
