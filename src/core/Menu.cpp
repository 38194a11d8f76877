/*
 * Builds the menu bar from static item tables, routes each chosen item to handlers bound by name,
 * and works out which items are enabled before they are used. A choice runs from the triggered
 * signal through Choose to the focused control's handler, then to the window handlers. Enabling
 * runs through UpdateMenuItems, called when a menu opens and from an event filter on the whole
 * application. While the bar is hidden, its window holds the items that have shortcuts. Handler
 * owners are kept as QPointers, so a destroyed owner drops out without being unbound.
 */
#include "core/Menu.h"

#include "core/App.h"
#include "core/MacModifiers.h"
#include "core/MenuItemEnabler.h"
#include "texts/ModLocalisation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <optional>

namespace {

using Kind = MenuItem::Kind;
using Text = QString (*)();
constexpr int kNone = MenuItem::kNoIndex;

// MenuItem's constructor turns this text into a separator, so dividers fit the same tables as
// other items.
QString Separator() {
    return QStringLiteral("-");
}

// One item as the builders create it.
struct ItemRow {
    // Becomes the object name, by which handlers are bound; rows that share it need different
    // indices.
    const char* name;
    int index;
    // A function rather than a string, so the text is fetched when MakeItem runs and not during
    // static initialisation.
    Text text;
    const char* shortcut;
    // The state UpdateMenuItems returns the item to before windows and controls have their say.
    bool autoEnable;
    Kind kind;
};

using namespace ModLocalisation;

// The rows of the application menu stand here too. Append sends each row whose kind is not Plain
// there, so their order in this table is also their order in that menu.
const ItemRow kEditItems[] = {
    {"EditCut", kNone, Text_Menu_Cut, "Cmd+X", true, Kind::Plain},
    {"EditCopy", kNone, Text_Menu_Copy, "Cmd+C", true, Kind::Plain},
    {"EditPasteMenuItem", kNone, Text_Menu_Paste, "Cmd+V", false, Kind::Plain},
    {"DividerEditMenuItem", kNone, Separator, "", true, Kind::Plain},
    {"EditSelectAllMenuItem", kNone, Text_Menu_SelectAll, "Cmd+A", false, Kind::Plain},
    {"EditSelectNoneMenuItem", kNone, Text_Menu_SelectNone, "Cmd+Shift+A", false, Kind::Plain},
    {"AboutMenuItem", kNone, Text_Menu_AboutQuendal, "", false, Kind::AppleMenuItem},
    {"DividerAppleMenuItem", kNone, Separator, "", false, Kind::AppleMenuItem},
    {"GeneralPreferencesMenuItem", kNone, Text_Menu_GeneralPreferences, "Cmd+,", false, Kind::AppleMenuItem},
    {"OutputPreferencesMenuItem", kNone, Text_Menu_OutputPreferences, "Cmd+Shift+,", false,
     Kind::PrefsMenuItem},
    {"FileQuit", kNone, Text_Quit, "Cmd+Q", false, Kind::QuitMenuItem},
};

// Each device has two items, and both names run over the indices 1 to 5, so one handler can serve
// all five and tell them apart by the index it gets. Neither name has a member 0, so
// InstallArrayMember returns nullptr for them.
const ItemRow kViewItems[] = {
    {"FullScreenMenuItem", kNone, Text_Menu_FullScreen, "Esc", false, Kind::Plain},
    {"UntitledSeparator", kNone, Separator, "", false, Kind::Plain},
    {"ViewDeviceMenuItem", 1, Text_Menu_CDPlayers1and2, "", false, Kind::Plain},
    {"ViewDeviceMinimisedMenuItem", 1, Text_MinimisedDots, "", false, Kind::Plain},
    {"UntitledMenu3", kNone, Separator, "", false, Kind::Plain},
    {"ViewDeviceMenuItem", 2, Text_Menu_Library, "", false, Kind::Plain},
    {"ViewDeviceMinimisedMenuItem", 2, Text_MinimisedDots, "", false, Kind::Plain},
    {"UntitledMenu2", kNone, Separator, "", false, Kind::Plain},
    {"ViewDeviceMenuItem", 3, Text_Menu_CDPlayers3and4, "", false, Kind::Plain},
    {"ViewDeviceMinimisedMenuItem", 3, Text_MinimisedDots, "", false, Kind::Plain},
    {"UntitledMenu1", kNone, Separator, "", false, Kind::Plain},
    {"ViewDeviceMenuItem", 4, Text_Menu_InternalMixer, "", false, Kind::Plain},
    {"ViewDeviceMinimisedMenuItem", 4, Text_MinimisedDots, "", false, Kind::Plain},
    {"UntitledMenu0", kNone, Separator, "", false, Kind::Plain},
    {"ViewDeviceMenuItem", 5, Text_Menu_Crossfader, "", false, Kind::Plain},
    {"ViewDeviceMinimisedMenuItem", 5, Text_MinimisedDots, "", false, Kind::Plain},
};

// Items 1 to 8 of the Library menu; the two submenus and the column template follow.
const ItemRow kLibraryItems[] = {
    {"SwitchToFindMenuItem", kNone, Text_Menu_SwitchToFind, "Cmd+F", false, Kind::Plain},
    {"SwitchToSourcesListMenuItem", kNone, Text_Menu_SwitchToSourcesList, "Cmd+S", false, Kind::Plain},
    {"SwitchToTracksListMenuItem", kNone, Text_Menu_SwitchToTracksList, "Cmd+L", false, Kind::Plain},
    {"SwitchToCurrentCDPlayerMenuItem", kNone, Text_Menu_SwitchToCurrentCDPlayer, "Cmd+P", false,
     Kind::Plain},
    {"SongLibraryMenuDividerItem", 0, Separator, "", true, Kind::Plain},
    {"CheckForiTunesChangesMenuItem", kNone, Text_Menu_CheckForiTunesChanges, "Cmd+Option+L", false,
     Kind::Plain},
    {"ReImportAllFromiTunesMenuItem", kNone, Text_Menu_ReimportAllFromiTunes, "Cmd+Shift+Option+L", false,
     Kind::Plain},
    {"SongLibraryMenuDividerItem", 1, Separator, "", true, Kind::Plain},
};

const Text kDeckTexts[] = {Text_CDPlayer1, Text_CDPlayer2, Text_CDPlayer3, Text_CDPlayer4};

// The item has no parent yet; Insert gives it one, so a row made here must be passed on to Append
// or Insert.
MenuItem* MakeItem(const ItemRow& row) {
    return new MenuItem(QString::fromLatin1(row.name), row.index, row.text(),
                        QString::fromLatin1(row.shortcut), row.autoEnable, row.kind);
}

// The cut and copy items act on the focused text control, as they do everywhere else.
void SendToFocusedControl(const char* slot) {
    // The method is looked up first because the focus may be on a widget without such a slot;
    // invokeMethod would then fail with a warning.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->metaObject()->indexOfMethod((QByteArray(slot) + "()").constData()) >= 0)
        QMetaObject::invokeMethod(focus, slot);
}

// The window of the first widget among `owner` and its parents; null outside every window.
const QWidget* WindowOf(const QObject* owner) {
    for (const QObject* each = owner; each != nullptr; each = each->parent())
        if (each->isWidgetType())
            return static_cast<const QWidget*>(each)->window();
    return nullptr;
}

// The QPointer turns null when a window destroys the bar, which is how Instance knows to build
// another instead of returning a dangling pointer.
QPointer<Menu>& TheInstance() {
    static QPointer<Menu> instance;
    return instance;
}

} // namespace

Menu* Menu::Instance() {
    QPointer<Menu>& instance = TheInstance();
    if (!instance)
        instance = new Menu();
    return instance;
}

Menu::Menu() {
    setObjectName(QStringLiteral("Menu"));
    // Must exist before the builders run: theEditMenuItem already appends About, the preferences
    // and Quit to it.
    applicationMenu_ = addMenu(QStringLiteral("Quendal"));
    applicationMenu_->setObjectName(QStringLiteral("ApplicationMenu"));
    connect(applicationMenu_, &QMenu::aboutToShow, this, &Menu::UpdateMenuItems);
    theEditMenuItem();
    ViewMenuItem();
    LibraryMenuItem();
    // Sees every shortcut before Qt matches it, so that enabling runs first.
    qApp->installEventFilter(this);
}

void Menu::theEditMenuItem() {
    QMenu* edit = AppendTitle(QStringLiteral("theEditMenuItem"), Text_Menu_Edit());
    for (const ItemRow& row : kEditItems)
        Append(edit, MakeItem(row));
}

void Menu::ViewMenuItem() {
    QMenu* view = AppendTitle(QStringLiteral("ViewMenuItem"), Text_View());
    for (const ItemRow& row : kViewItems)
        Append(view, MakeItem(row));
}

void Menu::LibraryMenuItem() {
    QMenu* library = AppendTitle(QStringLiteral("LibraryMenuItem"), Text_Menu_Library());
    for (const ItemRow& row : kLibraryItems)
        Append(library, MakeItem(row));

    const struct {
        const char* parentName;
        Text parentText;
        const char* entryName;
        const char* modifiers;
    } submenus[] = {
        {"LoadSelectedTracksMenuItem", Text_Menu_LoadSelectedTracksInto, "LoadSelectedTracksSubMenuItem",
         "Cmd+"},
        {"AppendSelectedTracksMenuItem", Text_Menu_AppendSelectedTracksTo, "AppendSelectedTracksSubMenuItem",
         "Cmd+Option+"},
    };
    // The deck number serves as index, shortcut digit and, less one, as position in kDeckTexts.
    // Deck 3 gives "Cmd+3" in the first submenu and "Cmd+Option+3" in the second, both with index
    // 3.
    for (const auto& submenu : submenus) {
        MenuItem* parent = Append(
            library, MakeItem({submenu.parentName, kNone, submenu.parentText, "", false, Kind::Plain}));
        auto* entries = new QMenu(this);
        // The submenu is a direct child of the bar and bears its parent item's name, so TitleMenu
        // finds it by that name as well.
        entries->setObjectName(QString::fromLatin1(submenu.parentName));
        connect(entries, &QMenu::aboutToShow, this, &Menu::UpdateMenuItems);
        parent->setMenu(entries);
        for (int deck = 1; deck <= 4; ++deck) {
            const QString shortcut = QString::fromLatin1(submenu.modifiers) + QString::number(deck);
            Append(entries, new MenuItem(QString::fromLatin1(submenu.entryName), deck, kDeckTexts[deck - 1](),
                                         shortcut, false));
        }
    }
    // Member 0 of its array, which InstallArrayMember needs: new members go after it and copy its
    // AutoEnable.
    Append(library, MakeItem({"SongLibraryMenuItem", 0, Separator, "", true, Kind::Plain}));
}

QMenu* Menu::AppendTitle(const QString& name, const QString& text) {
    QMenu* menu = addMenu(text);
    menu->setObjectName(name);
    connect(menu, &QMenu::aboutToShow, this, &Menu::UpdateMenuItems);
    return menu;
}

MenuItem* Menu::Append(QWidget* menu, MenuItem* item) {
    return Insert(item->ItemKind() == Kind::Plain ? menu : applicationMenu_, nullptr, item);
}

MenuItem* Menu::Insert(QWidget* menu, QAction* before, MenuItem* item) {
    // The bar owns each item, whichever menu shows it, so items are destroyed with the bar.
    item->setParent(this);
    // A null `before` appends the item at the end.
    menu->insertAction(before, item);
    connect(item, &QAction::triggered, this, [this, item] { Choose(item); });
    return item;
}

MenuItem* Menu::Item(const QString& name, int index) const {
    for (MenuItem* item : Items()) {
        // The index must match too: "ViewDeviceMenuItem" with the default kNoIndex finds nothing,
        // while index 3 finds the item for CD players 3 and 4.
        if (item->Name() == name && item->Index() == index)
            return item;
    }
    return nullptr;
}

std::vector<MenuItem*> Menu::Items() const {
    std::vector<MenuItem*> items;
    // Walks the live menus, so installed and closed members are accounted for. Title entries are
    // plain QActions: they are entered but not listed. A std::function is used because the lambda
    // calls itself.
    std::function<void(const QWidget*)> collect = [&](const QWidget* menu) {
        for (QAction* action : menu->actions()) {
            if (auto* item = qobject_cast<MenuItem*>(action)) {
                items.push_back(item);
                if (item->menu())
                    collect(item->menu<QMenu*>());
            } else if (action->menu()) {
                collect(action->menu<QMenu*>());
            }
        }
    };
    collect(this);
    return items;
}

QMenu* Menu::TitleMenu(const QString& name) const {
    return findChild<QMenu*>(name, Qt::FindDirectChildrenOnly);
}

void Menu::AddMenuHandler(QObject* owner, const QString& name, Handler handler) {
    // Binding the same owner and name again adds a second entry, and the later one is asked first.
    std::vector<BoundHandler>& bound = handlers_[name];
    // Handlers whose owners have gone are dropped here rather than kept for ever.
    bound.erase(
        std::remove_if(bound.begin(), bound.end(), [](const BoundHandler& each) { return !each.owner; }),
        bound.end());
    bound.push_back(BoundHandler{owner, std::move(handler)});
}

void Menu::AddControlMenuHandler(QWidget* control, const QString& name, Handler handler) {
    controlHandlers_.insert(name, BoundHandler{control, std::move(handler)});
}

const Menu::Handler* Menu::FocusedControlHandler(const QString& name) const {
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return nullptr;
    // Several controls may bind one name, so each entry under it is compared. A destroyed control
    // leaves a null owner, which cannot equal the focus checked above.
    for (auto bound = controlHandlers_.constFind(name);
         bound != controlHandlers_.constEnd() && bound.key() == name; ++bound)
        if (bound->owner == focus)
            return &bound->handler;
    return nullptr;
}

QWidget* Menu::FrontWindow() {
    QWidget* front = QApplication::activeModalWidget();
    if (!front)
        front = QApplication::activeWindow();
    // Reached when none of the application's windows is active, for instance while another program
    // has the keyboard.
    if (!front && App::Instance())
        front = App::Instance()->FrontmostVisibleWindow();
    return front;
}

bool Menu::BindsForWindow(const QString& name, const QWidget* window) const {
    const auto bound = handlers_.constFind(name);
    return bound != handlers_.constEnd() &&
           std::any_of(bound->begin(), bound->end(), [window](const BoundHandler& each) {
               return each.owner && WindowOf(each.owner) == window;
           });
}

std::optional<bool> Menu::AskWindowHandlers(const QString& name, int index) {
    const auto bound = handlers_.constFind(name);
    if (bound == handlers_.constEnd())
        return std::nullopt;
    // Copied: a handler may bind or drop handlers (a window it opens binds its own).
    const std::vector<BoundHandler> handlers = *bound;
    QWidget* front = FrontWindow();
    // These point into the local copy, so they stay valid while handlers change handlers_; the
    // owners in the copy still turn null when destroyed.
    std::vector<const BoundHandler*> asked;
    // New bindings are appended, so walking backwards asks the newest first.
    for (auto each = handlers.rbegin(); each != handlers.rend(); ++each)
        if (each->owner && front && WindowOf(each->owner) == front)
            asked.push_back(&*each);
    // None for the front window: the newest of a shown window or of none, else the newest.
    const auto shown = [](const BoundHandler& each) {
        const QWidget* window = WindowOf(each.owner);
        return window == nullptr || window->isVisible();
    };
    // The first pass accepts a handler of a visible window or of no window, the second any with a
    // living owner. Both stop once `asked` has an entry, so the fallback asks exactly one handler,
    // and neither does anything when the front window had its own.
    for (const bool needShown : {true, false})
        for (auto each = handlers.rbegin(); asked.empty() && each != handlers.rend(); ++each)
            if (each->owner && (!needShown || shown(*each)))
                asked.push_back(&*each);
    // Kept apart from false because Choose treats the two differently for cut and copy.
    if (asked.empty())
        return std::nullopt;
    for (const BoundHandler* each : asked)
        // An earlier handler may have closed and deleted the next one's owner.
        if (each->owner && each->handler(index))
            return true;
    return false;
}

void Menu::UpdateMenuItems() {
    // Starts afresh each time, so what an earlier window or control enabled does not linger.
    for (MenuItem* item : Items())
        item->setEnabled(item->AutoEnable());
    // The window comes before the focused control, so the control has the last word on an item
    // both decide.
    QWidget* front = FrontWindow();
    if (auto* enabler = dynamic_cast<MenuItemEnabler*>(front))
        enabler->Event_EnableMenuItems(*this);
    else if (front)
        // A window that decides nothing itself has the items it binds enabled while in front,
        // but for those the focused control binds, which are the control's to enable.
        for (MenuItem* item : Items())
            if (BindsForWindow(item->Name(), front) && !FocusedControlHandler(item->Name()))
                item->setEnabled(true);
    QWidget* focus = QApplication::focusWidget();
    // The front window may itself have the focus; it is not asked a second time.
    if (focus && focus != front) {
        if (auto* enabler = dynamic_cast<MenuItemEnabler*>(focus))
            enabler->Event_EnableMenuItems(*this);
    }
    // A focused control that decides its items itself has just done so; for any other, the items
    // it binds are enabled while it has the focus.
    if (dynamic_cast<MenuItemEnabler*>(focus) == nullptr)
        for (MenuItem* item : Items())
            if (FocusedControlHandler(item->Name()))
                item->setEnabled(true);
}

MenuItem* Menu::InstallArrayMember(const QString& name) {
    MenuItem* first = Item(name, 0);
    if (!first)
        return nullptr;
    MenuItem* last = first;
    // Stops at the first gap in the indices. With members 0, 1 and 2 the new one gets index 3;
    // with only 0 and 2 it gets index 1 and goes directly after member 0.
    while (MenuItem* next = Item(name, last->Index() + 1))
        last = next;
    // The new member starts as a separator without a shortcut.
    auto* member = new MenuItem(name, last->Index() + 1, QStringLiteral("-"), QString(), first->AutoEnable());
    // The first associated object is the menu the item was inserted into; a window that borrows
    // its shortcut is added later.
    auto* menu = qobject_cast<QWidget*>(last->associatedObjects().value(0));
    // After the last member, before whatever follows it in the menu.
    const QList<QAction*> actions = menu->actions();
    // If the last member is the final one of 12 actions, `after` is 12, there is no action at that
    // place, and the null passed to Insert appends.
    const qsizetype after = actions.indexOf(last) + 1;
    return Insert(menu, after < actions.size() ? actions[after] : nullptr, member);
}

void Menu::Choose(MenuItem* item) {
    // Done before the handlers run, so they see the mark the program set and not Qt's flip.
    item->KeepCheckMark();
    bool handled = false;
    if (const Handler* control = FocusedControlHandler(item->Name()))
        handled = (*control)(item->Index());
    // The focused control's own cut or copy slot is used only when there was no window handler to
    // ask. A handler that was asked and returned false does not lead there.
    if (!handled) {
        if (const std::optional<bool> answer = AskWindowHandlers(item->Name(), item->Index()))
            handled = *answer;
        else if (item->Name() == QLatin1String("EditCut"))
            SendToFocusedControl("cut");
        else if (item->Name() == QLatin1String("EditCopy"))
            SendToFocusedControl("copy");
    }
    // A false answer and the absence of handlers both let the program quit.
    if (item->ItemKind() == Kind::QuitMenuItem && !handled) {
        if (App* app = App::Instance())
            app->Quit(0);
    }
}

bool Menu::HasShortcut(const QKeySequence& keys) const {
    for (MenuItem* item : Items()) {
        // Items without a shortcut are passed over, so an empty `keys` matches none of them.
        if (!item->shortcut().isEmpty() && item->shortcut() == keys)
            return true;
    }
    return false;
}

QWidget* Menu::HoldingWindow() const {
    return parentWidget() ? parentWidget()->window() : nullptr;
}

// Without a parent there is no window to lend to yet; the ParentChange case in `event` does it
// once the bar is placed in one.
void Menu::setVisible(bool visible) {
    QMenuBar::setVisible(visible);
    if (!visible)
        LendShortcutsTo(HoldingWindow());
}

bool Menu::event(QEvent* event) {
    const bool handled = QMenuBar::event(event);
    // A bar only hidden with a window not yet shown shows with it: one hidden on purpose.
    if (event->type() == QEvent::ParentChange && isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide))
        LendShortcutsTo(HoldingWindow());
    return handled;
}

// One hiding can lend twice, here and in setVisible. LendShortcutsTo removes each item before
// adding it, so the result is the same.
void Menu::hideEvent(QHideEvent* event) {
    QMenuBar::hideEvent(event);
    LendShortcutsTo(HoldingWindow());
}

void Menu::showEvent(QShowEvent* event) {
    QMenuBar::showEvent(event);
    // Null only takes the items back from the window; the visible bar serves the shortcuts itself
    // again.
    LendShortcutsTo(nullptr);
}

void Menu::LendShortcutsTo(QWidget* window) {
    for (MenuItem* item : Items()) {
        if (item->shortcut().isEmpty())
            continue;
        // The QPointer is null if the borrowing window has been destroyed, and then there is
        // nothing to take back. Removing an item here leaves it in its menu and owned by the bar.
        if (shortcutWindow_)
            shortcutWindow_->removeAction(item);
        if (window)
            window->addAction(item);
    }
    shortcutWindow_ = window;
}

bool Menu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Every item's shortcut holds Command. The event names the key as typed, which for
        // Shift with punctuation on X11 is the shifted sign (Ctrl+Shift+< for Cmd+Shift+,)
        // while Qt's shortcut map still matches the key's own: any Command key may fire an
        // item, so enabling runs for each.
        const auto* key = static_cast<QKeyEvent*>(event);
        // HasShortcut covers shortcuts without Command, such as Esc for the full-screen item.
        // Other keys skip the update, so ordinary typing does not work out the whole menu at each
        // stroke.
        if (MacModifiers::KeysFrom(key->modifiers()).command ||
            HasShortcut(QKeySequence(key->keyCombination())))
            UpdateMenuItems();
    }
    return QMenuBar::eventFilter(watched, event);
}
