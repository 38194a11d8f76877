#pragma once
// A file name as up to 255 UTF-16 code units with their count.
#include <QString>
#include <array>
#include <cstdint>

class HFSUniStr255 {
public:
    HFSUniStr255() = default;
    // Keeps the first 255 code units of `name`.
    explicit HFSUniStr255(const QString& name);

    uint16_t length() const { return length_; }
    // The first `length` code units as text.
    QString NameText() const;

private:
    uint16_t length_ = 0;
    std::array<char16_t, 255> unicode_{};
};
