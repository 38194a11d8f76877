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

struct MemoryBlock {
    QByteArray bytes;
};

using BridgeValue =
    std::variant<std::monostate, int64_t, bool, const NSObject*, NSID, QString, MemoryBlock, double>;
