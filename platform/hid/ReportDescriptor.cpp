/*
 * Turns the bytes of a HID report descriptor into a flat list of elements and the bit length of
 * each report. The parser reads item by item: global items change a state that lasts, local items
 * collect usages for the next main item, and main items combine both into elements, then drop the
 * local part. Collections become elements too, and the others point to them by index as parents. A
 * failing step records a reason and stops the walk, and ParseReportDescriptor then hands back an
 * empty result. CountInto sums up the finished list for a device record.
 */
#include "hid/ReportDescriptor.h"

#include "hid/HidStatus.h"

#include <algorithm>
#include <optional>

namespace platform::hid {

namespace {

// Item types and tags of short items.
constexpr uint8_t kMain = 0, kGlobal = 1, kLocal = 2;
constexpr uint8_t kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC;
constexpr uint8_t kUsagePage = 0x0, kLogicalMin = 0x1, kLogicalMax = 0x2, kPhysicalMin = 0x3,
                  kPhysicalMax = 0x4, kUnitExponent = 0x5, kUnit = 0x6, kReportSize = 0x7, kReportID = 0x8,
                  kReportCount = 0x9, kPush = 0xA, kPop = 0xB;
constexpr uint8_t kUsage = 0x0, kUsageMin = 0x1, kUsageMax = 0x2;
constexpr uint8_t kLongItemPrefix = 0xFE;

// Main item data bits.
constexpr uint32_t kConstantBit = 1u << 0, kVariableBit = 1u << 1, kRelativeBit = 1u << 2, kWrapBit = 1u << 3,
                   kNonLinearBit = 1u << 4, kNoPreferredBit = 1u << 5, kNullStateBit = 1u << 6;

constexpr uint32_t kApplicationCollection = 1;
constexpr uint32_t kGenericDesktop = 0x01, kButtonPage = 0x09;

// State that lasts from item to item until it is replaced. Push and Pop copy it as a whole, so the
// report ID is saved and restored with the rest.
struct Globals {
    uint32_t usagePage = 0;
    int64_t logicalMin = 0, logicalMax = 0, physicalMin = 0, physicalMax = 0;
    uint32_t logicalMaxRaw = 0,
             logicalMaxSize = 0; // to read the maximum as unsigned when the minimum is not negative
    int32_t unitExponent = 0;
    int32_t unit = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportID = 0;
};

// One usage or usage range of the local state; the page is the global one at the main item
// unless the item gave a 32-bit (extended) usage.
struct UsageSpan {
    std::optional<uint32_t> page;
    uint32_t first = 0;
    uint32_t last = 0; // inclusive
};

// A usage minimum or maximum still waiting for its other end.
struct PendingRange {
    std::optional<uint32_t> page;
    std::optional<uint32_t> first;
    std::optional<uint32_t> last;
};

// State for one main item. Clearing also drops a usage minimum or maximum whose other end did not
// come in time, so it cannot pair up with one meant for a later item.
struct Locals {
    std::vector<UsageSpan> usages;
    PendingRange pendingRange;
    void Clear() {
        usages.clear();
        pendingRange = {};
    }
};

// Item data is little-endian: the bytes 0x34 0x12 give 0x1234. An item without data reads as 0.
// The size must not exceed 4, or the shift would leave the 32 bits.
uint32_t Unsigned(const uint8_t* data, uint32_t size) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= uint32_t(data[i]) << (8 * i);
    return value;
}

// The item's own size sets where the sign bit is: 0xFF in one byte is -1, but 0xFF 0x00 in two
// bytes is 255.
int64_t Signed(const uint8_t* data, uint32_t size) {
    const uint32_t value = Unsigned(data, size);
    switch (size) {
    case 1:
        return int8_t(value);
    case 2:
        return int16_t(value);
    case 4:
        return int32_t(value);
    default:
        return 0;
    }
}

// Limits are kept in 64 bits while parsing because an unsigned maximum may reach 0xFFFFFFFF, which
// ends up as INT32_MAX in the 32-bit records.
int32_t Clamp32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Good for one Run over one descriptor. It keeps a view of the bytes and a reference to the
// output, so both must outlive it. After a failed Run the output may be half filled, and the
// caller has to discard it.
class Parser {
public:
    Parser(std::span<const uint8_t> bytes, HidDescriptor& out) : bytes_(bytes), out_(out) {}

    bool Run() {
        size_t at = 0;
        while (at < bytes_.size()) {
            const uint8_t prefix = bytes_[at];
            // Has to come before the prefix is split up: as a short item 0xFE would read as one
            // with two data bytes, and the walk would lose its place.
            if (prefix == kLongItemPrefix) {
                // Long items carry vendor data we do not read: skip them whole.
                if (at + 3 > bytes_.size())
                    return Fail("a long item is cut short");
                const size_t length = bytes_[at + 1];
                if (at + 3 + length > bytes_.size())
                    return Fail("a long item is cut short");
                at += 3 + length;
                continue;
            }
            // The low two bits of the prefix are a size code in which 3 stands for 4 bytes. With
            // prefix 0x75 the size is 1, the type 1 (global) and the tag 7, so 0x75 0x08 sets a
            // report size of 8.
            const uint32_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
            // Checked before the data is touched, so the handlers can read the given number of
            // bytes without a test of their own.
            if (at + 1 + size > bytes_.size())
                return Fail("an item is cut short");
            const uint8_t* data = bytes_.data() + at + 1;
            const uint8_t type = (prefix >> 2) & 3, tag = prefix >> 4;
            at += 1 + size;
            bool ok = true;
            if (type == kMain)
                ok = Main(tag, Unsigned(data, size));
            else if (type == kGlobal)
                ok = Global(tag, data, size);
            else if (type == kLocal)
                ok = Local(tag, data, size);
            if (!ok)
                return false;
        }
        // Elements refer to their collection as parent, and a descriptor that ends inside one is
        // refused as incomplete.
        if (!openCollections_.empty())
            return Fail("a collection is never closed");
        return Finish();
    }

    std::string reason;

private:
    bool Fail(const char* why) {
        reason = why;
        return false;
    }

    bool Main(uint8_t tag, uint32_t data) {
        bool ok = true;
        switch (tag) {
        case kInput:
            ok = Field(ReportKind::Input, data);
            break;
        case kOutput:
            ok = Field(ReportKind::Output, data);
            break;
        case kFeature:
            ok = Field(ReportKind::Feature, data);
            break;
        case kCollection:
            ok = OpenCollection(data);
            break;
        case kEndCollection:
            if (openCollections_.empty())
                return Fail("a collection is closed that was never opened");
            openCollections_.pop_back();
            break;
        default:
            break; // reserved main items carry nothing we read
        }
        // Local items hold for a single main item, whichever it is: opening or closing a
        // collection uses them up just as a field does.
        locals_.Clear();
        return ok;
    }

    bool Global(uint8_t tag, const uint8_t* data, uint32_t size) {
        switch (tag) {
        case kUsagePage:
            globals_.usagePage = Unsigned(data, size) & 0xFFFF;
            break;
        case kLogicalMin:
            globals_.logicalMin = Signed(data, size);
            break;
        case kLogicalMax:
            globals_.logicalMax = Signed(data, size);
            globals_.logicalMaxRaw = Unsigned(data, size);
            globals_.logicalMaxSize = size;
            break;
        case kPhysicalMin:
            globals_.physicalMin = Signed(data, size);
            break;
        case kPhysicalMax:
            globals_.physicalMax = Signed(data, size);
            break;
        case kUnitExponent: {
            const int64_t exponent = Signed(data, size);
            // A one-nibble value is two's complement in four bits.
            const uint32_t raw = Unsigned(data, size);
            // 0x0E is -2 and 0x05 is 5. A value above 0xF was written as a full signed number, so
            // 0xFE in one byte is -2 as well.
            globals_.unitExponent =
                raw <= 0xF ? (raw >= 8 ? int32_t(raw) - 16 : int32_t(raw)) : Clamp32(exponent);
            break;
        }
        case kUnit:
            globals_.unit = int32_t(Unsigned(data, size));
            break;
        case kReportSize:
            globals_.reportSize = Unsigned(data, size);
            if (globals_.reportSize > kMaxReportBytes * 8)
                return Fail("a report size is larger than any report may be");
            break;
        case kReportID: {
            const uint32_t id = Unsigned(data, size);
            // 0 is kept free to mark the report of a device without report IDs, which is what
            // Globals starts with.
            if (id == 0 || id > 255)
                return Fail("a report ID is outside 1 to 255");
            globals_.reportID = uint8_t(id);
            out_.usesReportIDs = true;
            break;
        }
        case kReportCount:
            // Not limited here, because what matters is the count times the report size. Field
            // checks that product, and it returns before its loop when the size is 0.
            globals_.reportCount = Unsigned(data, size);
            break;
        case kPush:
            if (stack_.size() >= size_t(kMaxPushDepth))
                return Fail("global items are pushed too deeply");
            stack_.push_back(globals_);
            break;
        case kPop:
            if (stack_.empty())
                return Fail("global items are popped that were never pushed");
            // Replaces the whole state, so settings made since the matching Push are gone, the
            // report ID among them.
            globals_ = stack_.back();
            stack_.pop_back();
            break;
        default:
            break;
        }
        return true;
    }

    bool Local(uint8_t tag, const uint8_t* data, uint32_t size) {
        const uint32_t raw = Unsigned(data, size);
        std::optional<uint32_t> page;
        uint32_t usage = raw;
        // A four-byte usage brings its own page in the upper half: 0x00090001 is usage 1 on page
        // 9. Shorter ones leave the page empty, to be filled in by UsageAt.
        if (size == 4) {
            page = raw >> 16;
            usage = raw & 0xFFFF;
        }
        if (tag == kUsage) {
            if (locals_.usages.size() >= kMaxLocalUsages)
                return Fail("a main item has too many usages");
            locals_.usages.push_back({page, usage, usage});
        } else if (tag == kUsageMin || tag == kUsageMax) {
            // The two ends may come in either order, and the range is added once both are there.
            // If both name a page, the later one counts.
            auto& range = locals_.pendingRange;
            (tag == kUsageMin ? range.first : range.last) = usage;
            if (page)
                range.page = page;
            if (range.first && range.last) {
                if (locals_.usages.size() >= kMaxLocalUsages)
                    return Fail("a main item has too many usages");
                // Ends given the wrong way round are swapped. std::minmax returns references into
                // the pending range, so the usage must be pushed before the range is reset.
                const auto [low, high] = std::minmax(*range.first, *range.last);
                locals_.usages.push_back({range.page, low, high});
                range = {};
            }
        }
        return true;
    }

    // The usage page and usage of the main item's n-th usage (ranges counted out without
    // being expanded); past the list, the last usage repeats.
    std::pair<uint32_t, uint32_t> UsageAt(uint64_t n) const {
        // Without a usage the item still belongs to the global page, with usage 0.
        if (locals_.usages.empty())
            return {globals_.usagePage, 0};
        // With the usages 0x30 to 0x31 and then 0x38, n = 1 gives 0x31. For n = 2 the first span
        // takes off 2 and the second gives 0x38, and n = 5 runs past the list and gives 0x38
        // again. The page falls back to the global one here, at the main item, so a Usage Page
        // that follows its usage still applies.
        for (const auto& span : locals_.usages) {
            const uint64_t count = uint64_t(span.last) - span.first + 1;
            if (n < count)
                return {span.page.value_or(globals_.usagePage), uint32_t(span.first + n)};
            n -= count;
        }
        const auto& last = locals_.usages.back();
        return {last.page.value_or(globals_.usagePage), last.last};
    }

    bool OpenCollection(uint32_t kind) {
        if (openCollections_.size() >= size_t(kMaxCollectionDepth))
            return Fail("collections are nested too deeply");
        const auto [page, usage] = UsageAt(0);
        // The first application collection at the top level names the device as a whole. Later
        // ones become elements but leave the device's usage alone.
        if (kind == kApplicationCollection && openCollections_.empty() && !sawApplication_) {
            sawApplication_ = true;
            out_.usagePage = int32_t(page);
            out_.usage = int32_t(usage);
        }
        HidElement element;
        element.record.type = kElementTypeCollection;
        element.record.usagePage = int32_t(page);
        element.record.usage = int32_t(usage);
        element.parent = openCollections_.empty() ? -1 : openCollections_.back();
        // Added before it is pushed as open, so that its parent is the collection around it and
        // not itself.
        if (!Add(std::move(element)))
            return false;
        openCollections_.push_back(int32_t(out_.elements.size() - 1));
        return true;
    }

    bool Add(HidElement element) {
        if (out_.elements.size() >= kMaxElements)
            return Fail("the descriptor has too many elements");
        // The cookie is the element's index plus 1, so 0 is not given to an element, and the order
        // of the descriptor decides the numbering.
        element.record.cookie = int32_t(out_.elements.size() + 1);
        out_.elements.push_back(std::move(element));
        return true;
    }

    // Finds the layout for this kind and ID or starts one at 0 bits. Input, output and feature
    // reports with the same ID are counted apart. The reference points into a vector and lasts
    // until the next layout is added.
    HidReportLayout& Report(ReportKind kind, uint8_t id) {
        for (auto& report : out_.reports)
            if (report.kind == kind && report.id == id)
                return report;
        out_.reports.push_back({kind, id, 0});
        return out_.reports.back();
    }

    int32_t InputType(uint32_t page, uint32_t usage) const {
        // The one-bit test comes first, so a one-bit field is a button even when its usage is in
        // the axis range.
        if (page == kButtonPage || globals_.reportSize == 1)
            return kElementTypeInputButton;
        if (page == kGenericDesktop && usage >= 0x30 && usage <= 0x38)
            return kElementTypeInputAxis;
        return kElementTypeInputMisc;
    }

    bool Field(ReportKind kind, uint32_t flags) {
        HidReportLayout& report = Report(kind, globals_.reportID);
        const uint64_t fieldBits = uint64_t(globals_.reportSize) * globals_.reportCount;
        // The fields of a report follow one another without gaps, so this one starts where the
        // report ended so far. Items for other reports may stand in between, since the length is
        // kept per report.
        const uint32_t start = report.bits;
        // The product is taken in 64 bits, as the count may be any 32-bit number. Once this test
        // has passed, the bit offsets below fit in 32 bits.
        if (start + fieldBits > uint64_t(kMaxReportBytes) * 8)
            return Fail("a report is larger than any report may be");
        // Grown before padding is sorted out, because padding moves what comes after it: three
        // one-bit buttons and five bits of padding put the next field at bit 8.
        report.bits = uint32_t(start + fieldBits);
        if (globals_.reportSize == 0 || globals_.reportCount == 0)
            return true;
        const bool constant = flags & kConstantBit;
        // A constant field that does have usages still becomes elements, marked as constant.
        if (constant && locals_.usages.empty())
            return true; // padding
        const bool isArray = !(flags & kVariableBit);

        int64_t logicalMax = globals_.logicalMax;
        // A maximum of 0xFF in one byte is read as -1. Below a minimum of 0 that makes no sense,
        // so the raw 255 is taken instead.
        if (globals_.logicalMin >= 0 && logicalMax < globals_.logicalMin)
            logicalMax = globals_.logicalMaxRaw; // e.g. 0x00 to 0xFF written in one byte
        // Both physical limits at 0 count as not given, and the scaled range is then the logical
        // one.
        const bool hasPhysical = globals_.physicalMin != 0 || globals_.physicalMax != 0;

        for (uint32_t i = 0; i < globals_.reportCount; ++i) {
            // A variable field gives the n-th element the n-th usage. An array slot reports which
            // usage is active rather than the state of one, so it gets usage 0 and the page of the
            // first usage.
            const auto [page, usage] = isArray ? std::pair{UsageAt(0).first, 0u} : UsageAt(i);
            HidElement element;
            HidElementRecord& r = element.record;
            r.usagePage = int32_t(page);
            r.usage = int32_t(usage);
            r.type = kind == ReportKind::Output    ? kElementTypeOutput
                     : kind == ReportKind::Feature ? kElementTypeFeature
                     : isArray                     ? kElementTypeInputMisc
                                                   : InputType(page, usage);
            r.logicalMin = Clamp32(globals_.logicalMin);
            r.logicalMax = Clamp32(logicalMax);
            r.scaledMin = hasPhysical ? Clamp32(globals_.physicalMin) : r.logicalMin;
            r.scaledMax = hasPhysical ? Clamp32(globals_.physicalMax) : r.logicalMax;
            r.sizeBits = int32_t(globals_.reportSize);
            r.relative = (flags & kRelativeBit) ? 1 : 0;
            r.wrapping = (flags & kWrapBit) ? 1 : 0;
            r.nonLinear = (flags & kNonLinearBit) ? 1 : 0;
            r.hasNullState = (flags & kNullStateBit) ? 1 : 0;
            // The descriptor's bit says that there is no preferred state, so it is turned round
            // here.
            r.hasPreferredState = (flags & kNoPreferredBit) ? 0 : 1;
            r.units = globals_.unit;
            r.unitExponent = globals_.unitExponent;
            element.report = kind;
            element.reportID = globals_.reportID;
            // With a start of 8 and a report size of 4, the third element (i = 2) begins at bit
            // 16.
            element.bitOffset = start + i * globals_.reportSize;
            // The descriptor has no sign flag of its own: a negative logical minimum is what marks
            // the values as signed.
            element.isSigned = globals_.logicalMin < 0;
            element.isArray = isArray;
            element.isConstant = constant;
            element.parent = openCollections_.empty() ? -1 : openCollections_.back();
            if (!Add(std::move(element)))
                return false;
        }
        return true;
    }

    // Runs after the last item, because a Report ID item may follow fields that were fine until
    // then. A layout for ID 0 that holds no bits is let through.
    bool Finish() {
        // A device with report IDs sends no report without one: an item before the first
        // Report ID item would describe a report that cannot be told apart.
        if (out_.usesReportIDs)
            for (const auto& report : out_.reports)
                if (report.id == 0 && report.bits > 0)
                    return Fail("fields stand before the first report ID");
        for (const auto& report : out_.reports)
            if (report.Bytes() > kMaxReportBytes)
                return Fail("a report is larger than any report may be");
        return true;
    }

    std::span<const uint8_t> bytes_;
    HidDescriptor& out_;
    Globals globals_;
    Locals locals_;
    std::vector<Globals> stack_;
    // Indices into the output's elements, innermost last. Pointers would not do, as the vector
    // moves its elements when it grows.
    std::vector<int32_t> openCollections_;
    bool sawApplication_ = false;
};

} // namespace

// A report the descriptor does not mention has 0 bytes.
uint32_t HidDescriptor::ReportBytes(ReportKind kind, uint8_t id) const {
    for (const auto& report : reports)
        if (report.kind == kind && report.id == id)
            return report.Bytes();
    return 0;
}

// Sets the counters from scratch, so an earlier count in the record does not add up with this one.
// The control counts look at input elements alone and may overlap: a one-bit input with generic
// desktop usage 0x30 is counted both as a button and as an axis.
void HidDescriptor::CountInto(HidDeviceRecord& device) const {
    device.totalElements = int32_t(elements.size());
    device.featureElements = device.inputElements = device.outputElements = device.collectionElements = 0;
    device.axes = device.buttons = device.hatSwitches = device.sliders = device.dials = device.wheels = 0;
    for (const auto& element : elements) {
        const HidElementRecord& r = element.record;
        switch (element.report) {
        case ReportKind::Input:
            ++device.inputElements;
            break;
        case ReportKind::Output:
            ++device.outputElements;
            break;
        case ReportKind::Feature:
            ++device.featureElements;
            break;
        case ReportKind::None:
            ++device.collectionElements;
            break;
        }
        if (element.report != ReportKind::Input)
            continue;
        if (r.type == kElementTypeInputButton)
            ++device.buttons;
        if (r.usagePage != int32_t(kGenericDesktop))
            continue;
        if (r.usage >= 0x30 && r.usage <= 0x35)
            ++device.axes;
        else if (r.usage == 0x36)
            ++device.sliders;
        else if (r.usage == 0x37)
            ++device.dials;
        else if (r.usage == 0x38)
            ++device.wheels;
        else if (r.usage == 0x39)
            ++device.hatSwitches;
    }
}

// The output is emptied at the start and again after a failure, so a caller sees a complete result
// or an empty one. The reason may be null and is written on failure only. An empty descriptor
// succeeds and has no elements.
int32_t ParseReportDescriptor(std::span<const uint8_t> bytes, HidDescriptor& out, std::string* reason) {
    out = HidDescriptor{};
    if (bytes.size() > kMaxDescriptorBytes) {
        if (reason)
            *reason = "the descriptor is longer than any device sends";
        return kHidErrBadDescriptor;
    }
    Parser parser(bytes, out);
    if (!parser.Run()) {
        if (reason)
            *reason = parser.reason;
        out = HidDescriptor{};
        return kHidErrBadDescriptor;
    }
    return kHidSuccess;
}

} // namespace platform::hid
