/*
 * Accepts a block only at exactly the record's size and copies it out, so the block's bytes need
 * no particular alignment.
 */
#include "audio/QTAudioContextInsertRegistryInfo.h"

#include <cstring>

std::optional<QTAudioContextInsertRegistryInfo::Record>
QTAudioContextInsertRegistryInfo::FromBytes(const QByteArray& block) {
    if (block.size() != qsizetype(sizeof(Record)))
        return std::nullopt;
    Record record;
    std::memcpy(&record, block.constData(), sizeof(Record));
    return record;
}
