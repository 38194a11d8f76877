/*
 * Turns a list of SQL parameter values into one array object. Each integer becomes a number object
 * and each text a string object; their ids are gathered in order, and a single send then builds
 * the array from them.
 */
#include "library/database/SqlValues.h"

#include "library/database/ModV4CC.h"
#include "library/database/ObjCClass.h"
#include "library/database/SelectorCache.h"

namespace {
SelectorCache numberWithLongLong_Sel("numberWithLongLong:");
SelectorCache arrayWithObjects_count_Sel("arrayWithObjects:count:");
} // namespace

NSID BoundValues(const SqlValues& values) {
    ObjCClass numbers(QStringLiteral("NSNumber"));
    std::vector<int64_t> objects;
    objects.reserve(values.size());
    for (const SqlValue& value : values) {
        if (const auto* number = std::get_if<int64_t>(&value))
            objects.push_back(
                numbers.objc_msgSend(numbers.ObjCRefAsInteger, numberWithLongLong_Sel.Get(), *number));
        else
            objects.push_back(ModV4CC::NSStr(std::get<QString>(value)).AsInteger());
    }
    // The send takes the address of the first id and the count, so the vector must live until it
    // returns. For the values 7 and "abc" the count is 2; for an empty list it is 0.
    ObjCClass arrays(QStringLiteral("NSArray"));
    return NSID(arrays.objc_msgSend(arrays.ObjCRefAsInteger, arrayWithObjects_count_Sel.Get(),
                                    reinterpret_cast<int64_t>(objects.data()), int64_t(objects.size())));
}
