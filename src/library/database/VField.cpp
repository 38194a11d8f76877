#include "library/database/VField.h"

#include "library/database/NSString.h"
#include "library/database/SelectorCache.h"

namespace {
SelectorCache setValue_Sel("setValue:");
SelectorCache value_Sel("value");
SelectorCache isNullable_Sel("isNullable");
SelectorCache setIsNullable_Sel("setIsNullable:");
SelectorCache setStringValue_Sel("setStringValue:");
SelectorCache stringValue_Sel("stringValue");
} // namespace

void VField::SetValue(bool value) {
    objc_msgSend(ObjCRefAsInteger, setValue_Sel.Get(), int64_t(value ? 1 : 0));
}

void VField::SetValue(int32_t value) {
    objc_msgSend(ObjCRefAsInteger, setValue_Sel.Get(), int64_t(value));
}

void VField::SetValue(const NSID& value) {
    objc_msgSend(ObjCRefAsInteger, setValue_Sel.Get(), value.AsInteger());
}

int32_t VField::ValueAsInteger() {
    // The low 32 bits, as the engine's Integer has them.
    return int32_t(uint32_t(objc_msgSend(ObjCRefAsInteger, value_Sel.Get())));
}

bool VField::ValueAsBoolean() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, value_Sel.Get()));
}

QString VField::ValueAsString() {
    return NSString(NSID(objc_msgSend(ObjCRefAsInteger, value_Sel.Get()))).UTF8String();
}

bool VField::IsNullable() {
    return IntToBool(objc_msgSend(ObjCRefAsInteger, isNullable_Sel.Get()));
}

void VField::SetIsNullable(bool nullable) {
    objc_msgSend(ObjCRefAsInteger, setIsNullable_Sel.Get(), int64_t(nullable ? 1 : 0));
}

void VText::SetValue(const NSID& value) {
    objc_msgSend(ObjCRefAsInteger, setStringValue_Sel.Get(), value.AsInteger());
}

QString VText::ValueAsString() {
    return NSString(NSID(objc_msgSend(ObjCRefAsInteger, stringValue_Sel.Get()))).UTF8String();
}
