/*
 * Cuts input reports into the fields a parsed descriptor describes and appends an event for those
 * that moved. The constructor sorts the input elements into one field list per report ID, with
 * shifts and masks worked out beforehand; Decode picks the list by the report's ID and sweeps it.
 * The last values kept in that sweep are what decide whether an absolute field changed, and Value
 * and LongValue read them back by element index. Nothing here locks, so these calls must not
 * overlap with Decode on another thread.
 */
#include "hid/InputDecoder.h"

#include "hid/ReportFields.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform::hid {

InputDecoder::InputDecoder(const HidDescriptor& descriptor)
    : usesReportIDs_(descriptor.usesReportIDs), fieldsByID_(256),
      fieldOf_(descriptor.elements.size(), {0, UINT32_MAX}), longValues_(descriptor.elements.size()) {
    // Elements passed over here keep UINT32_MAX as their place in fieldOf_, which Value takes to
    // mean that there is no field and answers with 0.
    for (size_t i = 0; i < descriptor.elements.size(); ++i) {
        const HidElement& element = descriptor.elements[i];
        if (element.report != ReportKind::Input || element.isConstant)
            continue;
        const uint32_t bits = uint32_t(element.record.sizeBits);
        Field field;
        field.last = 0;
        field.element = uint32_t(i);
        field.bitOffset = element.bitOffset;
        field.bits = bits;
        field.firstByte = element.bitOffset / 8;
        field.shift = element.bitOffset % 8;
        // Shifting a 64-bit value by 64 or more is undefined, so wide fields get a full mask.
        field.mask = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
        field.type = element.record.type;
        field.cookie = element.record.cookie;
        field.isSigned = element.isSigned;
        field.relative = element.record.relative != 0;
        field.isLong = element.IsLong();
        fieldOf_[i] = {element.reportID, uint32_t(fieldsByID_[element.reportID].size())};
        fieldsByID_[element.reportID].push_back(field);
        if (element.IsLong())
            longValues_[i].assign(element.LongBytes(), 0);
    }
}

std::vector<InputDecoder::Field>* InputDecoder::FieldsOf(uint8_t reportID) {
    auto& fields = fieldsByID_[reportID];
    return fields.empty() ? nullptr : &fields;
}

int32_t InputDecoder::Value(size_t index) const {
    if (index >= fieldOf_.size() || fieldOf_[index].second == UINT32_MAX)
        return 0;
    return fieldsByID_[fieldOf_[index].first][fieldOf_[index].second].last;
}

// A field of up to 32 bits: one unaligned 8-byte load where the report has room for it.
bool InputDecoder::Read(const Field& field, std::span<const uint8_t> report, int32_t& value) {
    // A value of up to 32 bits that starts up to 7 bits into its byte spans at most 39 bits, so
    // one 8-byte word holds it. In an 8-byte report only a field starting in byte 0 takes the fast
    // way.
    if (size_t(field.firstByte) + 8 > report.size())
        return ReadField(report, field.bitOffset, field.bits, field.isSigned, value);
    uint64_t word = 0;
    std::memcpy(&word, report.data() + field.firstByte, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    uint32_t raw = uint32_t((word >> field.shift) & field.mask);
    // Sign extension: an 8-bit 0xFB has bit 7 set and becomes 0xFFFFFFFB, which is -5. At 32 bits
    // the cast alone does it.
    if (field.isSigned && field.bits < 32 && (raw >> (field.bits - 1)) & 1)
        raw |= ~uint32_t(field.mask);
    value = int32_t(raw);
    return true;
}

const std::vector<uint8_t>& InputDecoder::LongValue(size_t index) const {
    static const std::vector<uint8_t> none;
    return index < longValues_.size() ? longValues_[index] : none;
}

size_t InputDecoder::Decode(std::span<const uint8_t> report, uint64_t timeStampNs,
                            std::vector<HidInputEvent>& events, std::vector<uint8_t>& longValues) {
    uint8_t id = 0;
    if (usesReportIDs_) {
        if (report.empty())
            return 0;
        id = report[0];
        report = report.subspan(1);
    }
    auto* fields = FieldsOf(id);
    if (!fields)
        return 0;
    // At most one event per field: room for all of them at once, trimmed after.
    const size_t before = events.size();
    events.resize(before + fields->size());
    // Points into the events' storage, so nothing may resize that vector until the sweep is over.
    HidInputEvent* next = events.data() + before;
    for (Field& field : *fields) {
        if (field.isLong) {
            // Rounded up to whole bytes: 33 bits take 5.
            scratch_.resize((size_t(field.bits) + 7) / 8);
            if (!ReadLongField(report, field.bitOffset, field.bits, scratch_))
                continue;
            auto& last = longValues_[field.element];
            const bool allZero =
                std::all_of(scratch_.begin(), scratch_.end(), [](uint8_t b) { return b == 0; });
            // Two equal relative values in a row are two movements and give two events, while an
            // absolute value that repeats gives none.
            if (field.relative ? allZero : last == scratch_)
                continue;
            last = scratch_;
            *next++ = {field.type,  field.cookie,     0, uint32_t(scratch_.size()),
                       timeStampNs, longValues.size()};
            longValues.insert(longValues.end(), scratch_.begin(), scratch_.end());
            continue;
        }
        int32_t value = 0;
        if (!Read(field, report, value))
            continue;
        // Written always and kept only on a change: whether a control moved is as random as
        // the player, and a mispredicted branch per field would cost more than the store.
        const bool changed = field.relative ? value != 0 : value != field.last;
        field.last = value;
        *next = {field.type, field.cookie, value, 0, timeStampNs, 0};
        // An unchanged field leaves the pointer where it is, so the next event overwrites its slot
        // or the final resize cuts it off.
        next += changed ? 1 : 0;
    }
    const size_t made = size_t(next - (events.data() + before));
    events.resize(before + made);
    return made;
}

} // namespace platform::hid
