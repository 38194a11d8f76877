/*
 * Holds strings that either own their text or show bytes kept alive by another owner. Readers go
 * through Value or CString, which choose between the two, so a caller can switch a string from one
 * form to the other under the same id. New strings are autoreleased, except those from
 * NewOwnedString.
 */
#include "objrt/Foundation.h"
#include "objrt/FoundationClasses.h"

#include <typeinfo>

namespace platform::objrt {

namespace {

class StringObject : public Object {
public:
    std::string text;
    // Set: the value is these bytes of an owner's (ViewStringValue), not `text`.
    const char* viewed = nullptr;
    size_t viewedLength = 0;
    std::shared_ptr<const void> owner;

    std::string_view Value() const { return viewed ? std::string_view(viewed, viewedLength) : text; }
    // Viewed bytes are handed out as they stand, so they need a NUL behind them for UTF8String to
    // keep its promise.
    const char* CString() const { return viewed ? viewed : text.c_str(); }
};

// Fields reuse one answer string for every read: the exact type is checked before the class
// tree is searched.
StringObject& AsString(Object& string) {
    // An exact match needs only a type comparison; a class derived from StringObject falls through
    // to the dynamic cast.
    if (typeid(string) == typeid(StringObject))
        return static_cast<StringObject&>(string);
    auto* found = dynamic_cast<StringObject*>(&string);
    if (!found)
        Raise(kInvalidArgumentException, "an object that is no NSString where a string is needed");
    return *found;
}

Arg StringWithUTF8String(const Message& message) {
    const auto* bytes = reinterpret_cast<const char*>(message.args.empty() ? 0 : message.args[0]);
    if (!bytes)
        Raise(kInvalidArgumentException, "stringWithUTF8String: with a nil address");
    // The conversion to std::string copies up to the first NUL, so the caller's buffer may go
    // afterwards.
    return NewString(bytes);
}

// The address of the string's bytes, NUL-terminated; valid while the string lives.
Arg UTF8String(const Message& message) {
    return reinterpret_cast<Arg>(Receiver<StringObject>(message).CString());
}

// Counts bytes, not characters: a two-byte UTF-8 letter answers 2.
Arg Length(const Message& message) {
    return Arg(Receiver<StringObject>(message).Value().size());
}

} // namespace

ClassDefinition StringClassDefinition() {
    ClassDefinition definition;
    definition.name = "NSString";
    definition.superclass = "NSObject";
    definition.allocate = [] { return std::make_unique<StringObject>(); };
    definition.instanceMethods = {{"UTF8String", UTF8String}, {"length", Length}};
    definition.classMethods = {{"stringWithUTF8String:", StringWithUTF8String}};
    return definition;
}

Id NewString(std::string text) {
    static const Class* stringClass = LookUpClass("NSString");
    auto string = std::make_shared<StringObject>();
    string->text = std::move(text);
    const Id id = InsertShared(std::move(string), *stringClass);
    Autorelease(id);
    return id;
}

// Not autoreleased: the caller holds the one reference and has to release it.
Id NewOwnedString() {
    static const Class* stringClass = LookUpClass("NSString");
    return Insert(std::make_unique<StringObject>(), *stringClass);
}

void ReplaceStringValue(Object& string, std::string_view text) {
    StringObject& found = AsString(string);
    // While this is set, Value returns the viewed bytes and ignores the text assigned below.
    found.viewed = nullptr;
    found.owner.reset();
    found.text.assign(text);
}

void ViewStringValue(Object& string, std::string_view text, const std::shared_ptr<const void>& owner) {
    StringObject& found = AsString(string);
    found.viewed = text.data();
    found.viewedLength = text.size();
    // An unchanged owner is left alone, which spares its reference count two updates on each
    // repeated read.
    if (found.owner != owner)
        found.owner = owner;
}

// The view points into the string, so it is good only while the holder is kept and the string's
// value is not replaced.
std::string_view StringView(Id string, std::shared_ptr<Object>& holder) {
    holder = Find(string);
    const auto* text = dynamic_cast<const StringObject*>(holder.get());
    if (!text)
        Raise(kInvalidArgumentException, string ? "an object that is no NSString where a string is needed"
                                                : "a nil string where a string is needed");
    return text->Value();
}

std::string StringValue(Id string) {
    // Keeps the object alive until its text has been copied into the result.
    std::shared_ptr<Object> holder;
    return std::string(StringView(string, holder));
}

} // namespace platform::objrt
