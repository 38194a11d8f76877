#include "controls/popup/BuiltMenu.h"

#include <QAction>
#include <QMenu>

namespace BuiltMenu {

namespace {
constexpr const char* kMenuID = "quendalMenuID";
constexpr const char* kExcludesMarkColumn = "quendalExcludesMarkColumn";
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

// The place travels as the action's data, one 64-bit number: a menu of 1800 items sets it
// 1800 times, and the action's data is far cheaper than a dynamic property.
void SetItemPlace(QAction& action, ItemPlace place) {
    action.setData(QVariant::fromValue((qint64(place.menuID) << 32) | quint32(place.position)));
}

std::optional<ItemPlace> Place(const QAction& action) {
    const QVariant data = action.data();
    if (data.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qint64 packed = data.toLongLong();
    return ItemPlace{int(packed >> 32), int(quint32(packed))};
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
