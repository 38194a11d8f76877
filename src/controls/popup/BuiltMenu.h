#pragma once
// What a built menu carries for HCMenu to read the choice back: the menu ID of each QMenu and,
// on each item's action, the menu ID and the item's 1-based position; the help item of the
// contextual form is marked as such.
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace BuiltMenu {

struct ItemPlace {
    int menuID;
    int position; // 1-based, among the menu's shown items
};

void SetMenuID(QMenu& menu, int menuID);
// 0 for a menu HCMenu did not build.
int MenuID(const QMenu& menu);
// A menu without the mark column shows no item as checked.
void SetExcludesMarkColumn(QMenu& menu, bool excludes);
bool ExcludesMarkColumn(const QMenu& menu);

void SetItemPlace(QAction& action, ItemPlace place);
// Nothing for an action HCMenu did not make (the help item among them).
std::optional<ItemPlace> Place(const QAction& action);
void MarkAsHelpItem(QAction& action);
bool IsHelpItem(const QAction& action);

// The item at 1-based `position` of `menu`, or null.
QAction* ItemAt(const QMenu& menu, int position);

} // namespace BuiltMenu
