#pragma once
// An event for the main event queue: a class and a kind (four-character codes, see
// fourcc/FourCC.h) and parameters named by four-character codes. Every value is copied into
// the event, so a poster may free what it passed as soon as the setter returns.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::tasks {

class Event {
public:
    Event(uint32_t eventClass, uint32_t kind) : class_(eventClass), kind_(kind) {}

    uint32_t eventClass() const { return class_; }
    uint32_t kind() const { return kind_; }

    // Setting a name again replaces its value and type.
    void setInt32(uint32_t name, int32_t value) { set(name, value); }
    // 64-bit integers, and addresses (records, buffers) as integers.
    void setInt64(uint32_t name, int64_t value) { set(name, value); }
    void setDouble(uint32_t name, double value) { set(name, value); }
    void setBool(uint32_t name, bool value) { set(name, value); }
    // UTF-8 text or any block of bytes.
    void setString(uint32_t name, std::string_view value) { set(name, std::string(value)); }

    // Each getter writes the value and returns kStatusOK, or returns
    // kStatusParameterNotFound (no such name) or kStatusWrongType and leaves *value alone.
    // The integer getters read a parameter of either width whose value fits.
    int32_t getInt32(uint32_t name, int32_t* value) const;
    int32_t getInt64(uint32_t name, int64_t* value) const;
    int32_t getDouble(uint32_t name, double* value) const;
    int32_t getBool(uint32_t name, bool* value) const;
    int32_t getString(uint32_t name, std::string* value) const;

    size_t parameterCount() const { return parameters_.size(); }

private:
    using Value = std::variant<int32_t, int64_t, double, bool, std::string>;
    struct Parameter {
        uint32_t name;
        Value value;
    };

    void set(uint32_t name, Value value);
    const Value* find(uint32_t name) const;
    template <typename T>
    int32_t get(uint32_t name, T* value) const;
    int32_t getInteger(uint32_t name, int64_t* value) const;

    uint32_t class_;
    uint32_t kind_;
    std::vector<Parameter> parameters_;
};

} // namespace platform::tasks
