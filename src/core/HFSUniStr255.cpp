/*
 * Holds a name as at most 255 UTF-16 units; anything longer is cut off there.
 */
#include "core/HFSUniStr255.h"

#include <algorithm>

HFSUniStr255::HFSUniStr255(const QString& name)
    : length_(static_cast<uint16_t>(std::min<qsizetype>(name.size(), 255))) {
    std::copy_n(name.utf16(), length_, unicode_.begin());
}

QString HFSUniStr255::NameText() const {
    return QString::fromUtf16(unicode_.data(), length_);
}
