/*
 * Makes string objects from Qt text by sending the class the address of a UTF-8 copy.
 */
#include "library/database/NSStringClass.h"

NSStringClass::NSStringClass(const QString& className)
    : ObjCClass(className), StringWithUTF8String_Sel(Selector(QStringLiteral("stringWithUTF8String:"))) {}

NSID NSStringClass::StringWithUTF8String(const QString& text) {
    const QByteArray bytes = text.toUtf8(); // NUL-terminated
    // Only the address crosses, so the bytes must stay in a named local until the send returns.
    return NSID(objc_msgSend(ObjCRefAsInteger, StringWithUTF8String_Sel,
                             reinterpret_cast<int64_t>(bytes.constData())));
}
