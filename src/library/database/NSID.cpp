/*
 * Lets a raw id act as an object by building a wrapper around it that does not own it.
 */
#include "library/database/NSID.h"

#include "core/Exceptions.h"
#include "library/database/NSObject.h"

std::unique_ptr<NSObject> NSID::AsObject() const {
    return std::make_unique<NSObject>(*this);
}

NSID NSID::SendMessage(const QString& name, const std::vector<BridgeValue>& arguments) const {
    return NSObject(*this).SendMessage(name, arguments);
}

QString NSID::AsUTF8CString() const {
    // Checked before the cast, since reading from address zero would crash.
    if (IsNil())
        throw NilObjectException(QStringLiteral("A nil C string from the database bridge"));
    return QString::fromUtf8(reinterpret_cast<const char*>(VoidStar));
}
