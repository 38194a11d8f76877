#include "hid/InputDecoder.h"

#include "hid/ReportFields.h"

#include <algorithm>

namespace platform::hid {

InputDecoder::InputDecoder(const HidDescriptor& descriptor)
    : usesReportIDs_(descriptor.usesReportIDs), fieldsByID_(256), values_(descriptor.elements.size(), 0),
      longValues_(descriptor.elements.size()) {
    for (size_t i = 0; i < descriptor.elements.size(); ++i) {
        const HidElement& element = descriptor.elements[i];
        if (element.report != ReportKind::Input || element.isConstant)
            continue;
        fieldsByID_[element.reportID].push_back(
            {uint32_t(i), element.bitOffset, uint32_t(element.record.sizeBits), element.record.type,
             element.record.cookie, element.isSigned, element.record.relative != 0, element.IsLong()});
        if (element.IsLong())
            longValues_[i].assign(element.LongBytes(), 0);
    }
}

const std::vector<InputDecoder::Field>* InputDecoder::FieldsOf(uint8_t reportID) const {
    const auto& fields = fieldsByID_[reportID];
    return fields.empty() ? nullptr : &fields;
}

const std::vector<uint8_t>& InputDecoder::LongValue(size_t index) const {
    static const std::vector<uint8_t> none;
    return index < longValues_.size() ? longValues_[index] : none;
}

size_t InputDecoder::Decode(std::span<const uint8_t> report, uint64_t timeStampNs,
                            std::vector<HidInputEvent>& events) {
    uint8_t id = 0;
    if (usesReportIDs_) {
        if (report.empty())
            return 0;
        id = report[0];
        report = report.subspan(1);
    }
    const auto* fields = FieldsOf(id);
    if (!fields)
        return 0;
    const size_t before = events.size();
    for (const Field& field : *fields) {
        if (field.isLong) {
            scratch_.resize((size_t(field.bits) + 7) / 8);
            if (!ReadLongField(report, field.bitOffset, field.bits, scratch_))
                continue;
            auto& last = longValues_[field.element];
            const bool allZero =
                std::all_of(scratch_.begin(), scratch_.end(), [](uint8_t b) { return b == 0; });
            if (field.relative ? allZero : last == scratch_)
                continue;
            last = scratch_;
            events.push_back({field.type, field.cookie, 0, timeStampNs, scratch_});
            continue;
        }
        int32_t value = 0;
        if (!ReadField(report, field.bitOffset, field.bits, field.isSigned, value))
            continue;
        int32_t& last = values_[field.element];
        if (field.relative ? value == 0 : value == last) {
            last = value;
            continue;
        }
        last = value;
        events.push_back({field.type, field.cookie, value, timeStampNs, {}});
    }
    return events.size() - before;
}

} // namespace platform::hid
