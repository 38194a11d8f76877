#pragma once
// One raw object id of the object runtime (a class, an object, or for AsUTF8CString the
// address of a C string). Owns nothing; copied freely.
#include "library/database/BridgeValue.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class NSObject;

class NSID {
public:
    NSID() = default;
    explicit NSID(int64_t value) : VoidStar(value) {}

    int64_t AsInteger() const { return VoidStar; }
    bool IsNil() const { return VoidStar == 0; }
    bool AsBoolean() const { return VoidStar != 0; }
    // A new wrapper of this id that does not own it.
    std::unique_ptr<NSObject> AsObject() const;
    // Sends the message named `name` (underscores for colons) through a wrapper of this id.
    NSID SendMessage(const QString& name, const std::vector<BridgeValue>& arguments) const;
    // The NUL-terminated UTF-8 bytes at the address this value holds; nil raises
    // NilObjectException and reads nothing.
    QString AsUTF8CString() const;

    int64_t VoidStar = 0;
};
