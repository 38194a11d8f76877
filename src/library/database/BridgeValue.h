#pragma once
// One dynamically typed argument of the bridge's dynamic send: nil, an Integer, a Boolean,
// a wrapper, an id, a String (its UTF-8 bytes), a memory block, or a Double (which no
// message takes: the send refuses it).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <variant>

class NSObject;
class NSID;

// Named apart from the controllers' MemoryBlock: both live in one library.
struct BridgeMemoryBlock {
    QByteArray bytes;
};

using BridgeValue =
    std::variant<std::monostate, int64_t, bool, const NSObject*, NSID, QString, BridgeMemoryBlock, double>;
