#pragma once
// The program's one menu bar: the application menu (About, preferences, Quit), then the
// Edit, View and Library menus. It holds no command logic: handlers are bound to items
// by name, and the front window and its focused control enable items each time a menu
// opens or a shortcut is about to fire.
#include "core/MenuItem.h"

#include <QHash>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QMenu;

class Menu : public QMenuBar {
    Q_OBJECT
public:
    // The single menu bar, built on the first call (and again if a window that held it
    // has destroyed it).
    static Menu* Instance();

    // The item of that name (and index, for the items that share a name), or nullptr.
    MenuItem* Item(const QString& name, int index = MenuItem::kNoIndex) const;
    // Every item, in menu order, submenu entries after their parent.
    std::vector<MenuItem*> Items() const;
    // The menu opened by a title item ("theEditMenuItem", "ViewMenuItem", "LibraryMenuItem").
    QMenu* TitleMenu(const QString& name) const;
    // Where the items of the application-menu kinds are shown.
    QMenu* ApplicationMenu() const { return applicationMenu_; }

    // Binds `handler` to every item of that name for `owner`'s window (the window of the first
    // widget among `owner` and its parents; none for an object outside every window) while
    // `owner` lives. The handler gets the chosen item's index and returns True when it handled
    // the command; for the quit item, True keeps the program running. A command asks the
    // handlers bound for the window in front, the newest first, until one returns True; when
    // that window binds none, the newest handler of a shown window or of no window is asked
    // (else the newest). So two windows may each bind the same item, whichever was made first.
    using Handler = std::function<bool(int index)>;
    void AddMenuHandler(QObject* owner, const QString& name, Handler handler);
    // Binds `handler` to the items of that name for `control` while it lives: while the
    // control has the keyboard focus its handler is asked first; when it returns False the
    // window's handler is asked next. The items are enabled for the control while it has the
    // focus, unless it is a MenuItemEnabler, which enables them itself.
    void AddControlMenuHandler(QWidget* control, const QString& name, Handler handler);

    // Automatic enabling: items with AutoEnable on are enabled and the others disabled,
    // then the front window and its focused control enable what they allow (a window that is
    // no MenuItemEnabler: the items bound for it, but for those the focused control binds).
    void UpdateMenuItems();

    // A new member of the item array `name`, placed after its last member in the same
    // menu with the next free index; nullptr when the array has no member 0.
    MenuItem* InstallArrayMember(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Qt ignores the shortcuts of a hidden menu bar's items (a window in full screen hides
    // its bar): while the bar is hidden its window holds them, so they and their enabling
    // keep working. A bar hidden before its window is first shown gets no hide event: hiding
    // it lends them too, and so does a hidden bar put into a window.
    void setVisible(bool visible) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

    bool event(QEvent* event) override;

private:
    Menu();
    void theEditMenuItem();
    void ViewMenuItem();
    void LibraryMenuItem();

    QMenu* AppendTitle(const QString& name, const QString& text);
    MenuItem* Append(QWidget* menu, MenuItem* item);
    MenuItem* Insert(QWidget* menu, QAction* before, MenuItem* item);
    void Choose(MenuItem* item);
    bool HasShortcut(const QKeySequence& keys) const;
    // The handler bound to `name` for the control that has the keyboard focus, or null.
    const Handler* FocusedControlHandler(const QString& name) const;
    // The window the menus act for: the modal window running, else the active one, else the
    // frontmost shown one; null when there is none.
    static QWidget* FrontWindow();
    // Whether a living handler of `name` is bound for `window`.
    bool BindsForWindow(const QString& name, const QWidget* window) const;
    // Asks the handlers `name` binds for the front window (or the fallback) in turn: true when
    // one handled the command, false when none did, nullopt when none was there to ask.
    std::optional<bool> AskWindowHandlers(const QString& name, int index);

    struct BoundHandler {
        QPointer<QObject> owner;
        Handler handler;
    };
    // Each item that has a shortcut, to `window` or from the window that holds them.
    void LendShortcutsTo(QWidget* window);
    // The window the bar lies in, or null.
    QWidget* HoldingWindow() const;
    QPointer<QWidget> shortcutWindow_;
    QMenu* applicationMenu_ = nullptr;
    // Per item name, in the order they were bound.
    QHash<QString, std::vector<BoundHandler>> handlers_;
    QMultiHash<QString, BoundHandler> controlHandlers_;
};
