#pragma once
// Values in byte blocks, in native byte order, as the platform's records lay them out.
// Every read and write is checked against the block's length: a block from outside may be
// shorter than its record says.
#include <QByteArray>
#include <cstring>
#include <type_traits>

namespace NativeBytes {

// False (and *out untouched) when the value's bytes do not lie inside the block.
template <typename T>
bool Read(const QByteArray& block, qsizetype offset, T* out) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset < 0 || offset > block.size() - qsizetype(sizeof(T)))
        return false;
    std::memcpy(out, block.constData() + offset, sizeof(T));
    return true;
}

// The value at offset, or T{} when it does not lie inside the block.
template <typename T>
T ReadOr0(const QByteArray& block, qsizetype offset) {
    T value{};
    Read(block, offset, &value);
    return value;
}

// False (and the block unchanged) when the value's bytes do not lie inside the block.
template <typename T>
bool Write(QByteArray& block, qsizetype offset, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset < 0 || offset > block.size() - qsizetype(sizeof(T)))
        return false;
    std::memcpy(block.data() + offset, &value, sizeof(T));
    return true;
}

// A block holding exactly the value's bytes.
template <typename T>
QByteArray Of(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return QByteArray(reinterpret_cast<const char*>(&value), qsizetype(sizeof(T)));
}

} // namespace NativeBytes
