#include "controls/popup/BuiltMenu.h"

#include <QAction>
#include <QMenu>

namespace BuiltMenu {

namespace {
constexpr const char* kMenuID = "quendalMenuID";
constexpr const char* kExcludesMarkColumn = "quendalExcludesMarkColumn";
constexpr const char* kItemMenuID = "quendalItemMenuID";
constexpr const char* kItemPosition = "quendalItemPosition";
constexpr const char* kHelpItem = "quendalHelpItem";
} // namespace

void SetMenuID(QMenu& menu, int menuID) {
    menu.setProperty(kMenuID, menuID);
}

int MenuID(const QMenu& menu) {
    return menu.property(kMenuID).toInt();
}

void SetExcludesMarkColumn(QMenu& menu, bool excludes) {
    menu.setProperty(kExcludesMarkColumn, excludes);
}

bool ExcludesMarkColumn(const QMenu& menu) {
    return menu.property(kExcludesMarkColumn).toBool();
}

void SetItemPlace(QAction& action, ItemPlace place) {
    action.setProperty(kItemMenuID, place.menuID);
    action.setProperty(kItemPosition, place.position);
}

std::optional<ItemPlace> Place(const QAction& action) {
    const QVariant menuID = action.property(kItemMenuID);
    if (!menuID.isValid())
        return std::nullopt;
    return ItemPlace{menuID.toInt(), action.property(kItemPosition).toInt()};
}

void MarkAsHelpItem(QAction& action) {
    action.setProperty(kHelpItem, true);
}

bool IsHelpItem(const QAction& action) {
    return action.property(kHelpItem).toBool();
}

QAction* ItemAt(const QMenu& menu, int position) {
    const QList<QAction*> actions = menu.actions();
    return position >= 1 && position <= actions.size() ? actions[position - 1] : nullptr;
}

} // namespace BuiltMenu
