/*
 * Describes one element of a device and moves values between it and the caller, either at once or
 * through the device's transaction. Description getters fetch the layer's record on every call and
 * pick a field from it. Plain and long values are first wrapped in a HIDEvent carrying the
 * element's own type and cookie, whereas an event from the caller is passed on with the fields it
 * already has. Values read back from a transaction return as new events. Public calls that reach
 * the layer first test the element's handle.
 */
#include "controllers/hid/HIDElement.h"

#include "core/Exceptions.h"
#include "core/ModLogging.h"
#include "hid/HIDUtilities.h"
#include "hid/HidStatus.h"

#include <algorithm>

using namespace platform::hid;

namespace {

// Gives back a reference to the caller's own event, not a copy, so it is good only as long as that
// event lives.
const HIDEvent& Checked(const HIDEvent* event) {
    if (!event || !event->Initialised())
        throw NilObjectException(QStringLiteral("The HID event has no record"));
    return *event;
}

QString NameFrom(const char* buffer) {
    return QString::fromUtf8(buffer);
}

} // namespace

// Without an element the device handle is dropped too, so an invalid element never names a device,
// whatever the caller passed.
HIDElement::HIDElement(int32_t elementRecord, int32_t deviceRecord)
    : element_(elementRecord), device_(elementRecord != 0 ? deviceRecord : 0) {}

// The handle is tested first, so the layer is not asked about handle 0. `record` may be used only
// when this returns true; IntegerField, FlagField and Name fall back otherwise.
bool HIDElement::Record(HidElementRecord& record) const {
    return element_ != 0 && HIDGetElementRecord(element_, record) == kHidSuccess;
}

int32_t HIDElement::IntegerField(int32_t HidElementRecord::*field) const {
    HidElementRecord record;
    return Record(record) ? record.*field : -1;
}

// The flag is one unsigned byte in the record and is widened here, which leaves room for -1 as a
// third answer beside clear and set: the record could not be read.
int32_t HIDElement::FlagField(uint8_t HidElementRecord::*field) const {
    HidElementRecord record;
    return Record(record) ? int32_t(record.*field) : -1;
}

int32_t HIDElement::Type() const {
    return IntegerField(&HidElementRecord::type);
}
int32_t HIDElement::HIDUsage() const {
    return IntegerField(&HidElementRecord::usage);
}
int32_t HIDElement::HIDUsagePage() const {
    return IntegerField(&HidElementRecord::usagePage);
}
int32_t HIDElement::MinValuePossible() const {
    return IntegerField(&HidElementRecord::logicalMin);
}
int32_t HIDElement::MaxValuePossible() const {
    return IntegerField(&HidElementRecord::logicalMax);
}
int32_t HIDElement::ScaledMinValuePossible() const {
    return IntegerField(&HidElementRecord::scaledMin);
}
int32_t HIDElement::ScaledMaxValuePossible() const {
    return IntegerField(&HidElementRecord::scaledMax);
}
int32_t HIDElement::SizeOfDataInBits() const {
    return IntegerField(&HidElementRecord::sizeBits);
}
int32_t HIDElement::ReportsAreRelativeToLastReport() const {
    return FlagField(&HidElementRecord::relative);
}
int32_t HIDElement::ElementWrapsAround() const {
    return FlagField(&HidElementRecord::wrapping);
}
int32_t HIDElement::ValuesAreNonLinearToElementMovement() const {
    return FlagField(&HidElementRecord::nonLinear);
}
int32_t HIDElement::ElementHasANullState() const {
    return FlagField(&HidElementRecord::hasNullState);
}
int32_t HIDElement::ElementHasAPreferredState() const {
    return FlagField(&HidElementRecord::hasPreferredState);
}
int32_t HIDElement::UnitsValueIsReportedIn() const {
    return IntegerField(&HidElementRecord::units);
}
int32_t HIDElement::ExponentForUnits() const {
    return IntegerField(&HidElementRecord::unitExponent);
}
int32_t HIDElement::Cookie() const {
    return IntegerField(&HidElementRecord::cookie);
}

QString HIDElement::Name() const {
    HidElementRecord record;
    return Record(record) ? QString::fromStdString(record.name) : QString();
}

// A control whose reading is -1 gives the same answer as an invalid element, so test Initialised
// where negative values can occur.
int32_t HIDElement::Value() const {
    return Initialised() ? HIDGetElementValue(device_, element_) : -1;
}

void HIDElement::SetValue(int32_t value) {
    if (!Initialised())
        return;
    // The layer takes a whole event record, not a bare number, so one is built for this call with
    // the type and cookie of this element.
    const HIDEvent event(Type(), Cookie(), value);
    HIDSetElementValue(device_, element_, event.Record());
}

QString HIDElement::TypeAsString() const {
    if (!Initialised())
        return QString();
    char buffer[kHidNameBufferBytes] = {};
    HIDGetTypeName(Type(), buffer);
    return NameFrom(buffer);
}

QString HIDElement::UsageAsString() const {
    if (!Initialised())
        return QString();
    char buffer[kHidNameBufferBytes] = {};
    HIDGetUsageName(uint32_t(HIDUsagePage()), uint32_t(HIDUsage()), buffer);
    return NameFrom(buffer);
}

int32_t HIDElement::SetValueFromHIDEvent(const HIDEvent* event) {
    if (!Initialised())
        return -1;
    // Reached only with a valid element: an invalid one has already answered -1, even for a null
    // event, and raises nothing.
    const HIDEvent& checked = Checked(event);
    // The event's type and cookie are sent as they are, not replaced by this element's. The long
    // value goes along only if the event holds the bytes itself; otherwise the span is empty.
    const int32_t status = HIDSetElementValue(device_, element_, checked.Record(), checked.LongValueBytes());
    ModLogging::LogInfoEvent(QStringLiteral("Set value from HID event with osErr of ") +
                             QString::number(status));
    return status;
}

int32_t HIDElement::TransactionSetValueFromHIDEvent(const HIDEvent* event) {
    if (!Initialised())
        return -1;
    const HIDEvent& checked = Checked(event);
    const int32_t status =
        HIDTransactionSetElementValue(device_, element_, checked.Record(), checked.LongValueBytes());
    ModLogging::LogInfoEvent(QStringLiteral("Set value from HID event with osErr of ") +
                             QString::number(status));
    return status;
}

// Builds the event that both long value setters send. Its plain value is 0, since the content lies
// in the event's own buffer. With a size of 3 and a source of 8 bytes, the first 3 are copied;
// with a size of 9 the same source is refused and `status` tells the caller so.
HIDEvent HIDElement::EventWithLongValue(int32_t size, std::span<const uint8_t> source,
                                        int32_t& status) const {
    // The size comes from a script: never read past the bytes it handed over.
    if (size < 0 || size_t(size) > source.size()) {
        status = kHidErrBadArgument;
        return HIDEvent();
    }
    HIDEvent event(Type(), Cookie(), 0);
    event.SetLongValueSize(size);
    std::copy_n(source.begin(), size, event.LongValue()->begin());
    status = kHidSuccess;
    return event;
}

int32_t HIDElement::SetLongValue(int32_t size, std::span<const uint8_t> source) {
    if (!Initialised())
        return -1;
    int32_t status = kHidSuccess;
    // An invalid event is no sign of failure by itself, so `status` must be looked at before the
    // event is used.
    const HIDEvent event = EventWithLongValue(size, source, status);
    if (status != kHidSuccess)
        return status;
    return HIDSetElementValue(device_, element_, event.Record(), event.LongValueBytes());
}

int32_t HIDElement::TransactionSetLongValue(int32_t size, std::span<const uint8_t> source) {
    if (!Initialised())
        return -1;
    int32_t status = kHidSuccess;
    const HIDEvent event = EventWithLongValue(size, source, status);
    if (status != kHidSuccess)
        return status;
    return HIDTransactionSetElementValue(device_, element_, event.Record(), event.LongValueBytes());
}

int32_t HIDElement::TransactionAddThisElement() {
    return Initialised() ? HIDTransactionAddElement(device_, element_) : -1;
}

int32_t HIDElement::TransactionRemoveThisElement() {
    return Initialised() ? HIDTransactionRemoveElement(device_, element_) : -1;
}

int32_t HIDElement::TransactionSetValue(int32_t value) {
    if (!Initialised())
        return -1;
    const HIDEvent event(Type(), Cookie(), value);
    return HIDTransactionSetElementValue(device_, element_, event.Record());
}

// Only the device handle is passed, so this commits the transaction of the whole device, with
// whatever its other elements put there, and not just this element's share. TransactionClear has
// the same reach.
int32_t HIDElement::TransactionCommit() {
    return Initialised() ? HIDTransactionCommit(device_) : -1;
}

int32_t HIDElement::TransactionClear() {
    return Initialised() ? HIDTransactionClear(device_) : -1;
}

// Serves both transaction reads, which differ only in the layer call chosen by `defaultValue`;
// `name` is used for the log lines alone.
HIDEvent HIDElement::TransactionRead(bool defaultValue, const char* name) {
    if (!Initialised())
        return HIDEvent();
    HidEventRecord record;
    auto longValue = std::make_shared<std::vector<uint8_t>>();
    const int32_t status = defaultValue
                               ? HIDTransactionGetElementDefault(device_, element_, record, longValue.get())
                               : HIDTransactionGetElementValue(device_, element_, record, longValue.get());
    if (status != kHidSuccess) {
        // Written in hexadecimal from the unsigned form, so a status of -1 shows as ffffffff and
        // not as a negative number.
        ModLogging::LogInfoEvent(QLatin1String(name) + QStringLiteral(" failed with error of ") +
                                 QString::number(uint32_t(status), 16));
        return HIDEvent();
    }
    ModLogging::LogInfoEvent(QLatin1String(name) + QStringLiteral(" succeeded"));
    // HIDEvent works on an encoded block and not on the struct, so the record is turned back into
    // bytes. An empty long value is passed as null, so that the event holds no buffer at all when
    // the layer gave no bytes.
    const auto bytes = EncodeHidEventRecord(record);
    return HIDEvent(std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end()),
                    longValue->empty() ? nullptr : longValue);
}

HIDEvent HIDElement::TransactionGetValue() {
    return TransactionRead(false, "TransactionGetValue");
}

HIDEvent HIDElement::TransactionGetDefaultValue() {
    return TransactionRead(true, "TransactionGetDefaultValue");
}
