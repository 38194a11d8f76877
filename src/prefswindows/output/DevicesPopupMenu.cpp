/*
 * Searches the tags backwards and converts the reverse iterator to a row: a match in the last of
 * three rows has distance 3, so row 2.
 */
#include "prefswindows/output/DevicesPopupMenu.h"

#include <algorithm>
#include <iterator>

void DevicesPopupMenu::SetDeviceIndex(const QString& uniqueID) {
    const QStringList& tags = RowTags();
    const auto found = std::find(tags.rbegin(), tags.rend(), uniqueID);
    if (found != tags.rend())
        setCurrentIndex(static_cast<int>(std::distance(found, tags.rend())) - 1);
}
