#include "library/itunes/PlistEventWorker.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <limits>
#include <stdexcept>

namespace {

// How events are written into a batch, in as few bytes as a block's events fit in: a start is
// its element's code and its offset; an end, a tag and its offset; a run of text, a tag, its
// length (one byte when short) and its bytes. An offset is written as the distance from the one
// before (events come in the document's order), seven bits a byte, low bits first, the high bit
// set on every byte but the last.
constexpr uint8_t kEndTag = 0x20;
constexpr uint8_t kShortTextTag = 0x30;
constexpr uint8_t kLongTextTag = 0x31;
constexpr uint32_t kMaxShortText = 0xFF;

using Element = PlistEventWorker::Element;

Element ElementNamed(const char* name) {
    static constexpr std::pair<const char*, Element> kElements[] = {
        {"key", Element::Key},     {"string", Element::String}, {"integer", Element::Integer},
        {"dict", Element::Dict},   {"array", Element::Array},   {"true", Element::True},
        {"false", Element::False}, {"real", Element::Real},     {"date", Element::Date},
        {"data", Element::Data},   {"plist", Element::Plist},
    };
    // The first letters tell most apart without a call: this runs for every element of the file.
    for (const auto& [elementName, element] : kElements) {
        if (name[0] == elementName[0] && std::strcmp(name, elementName) == 0)
            return element;
    }
    return Element::Other;
}

bool IsLeaf(Element element) {
    return element >= Element::FirstLeaf;
}

template <typename Value>
void Put(std::string& events, Value value) {
    events.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutDistance(std::string& events, uint64_t distance) {
    while (distance >= 0x80) {
        events.push_back(char(uint8_t(distance) | 0x80));
        distance >>= 7;
    }
    events.push_back(char(uint8_t(distance)));
}

uint64_t GetDistance(const std::string& events, size_t& at) {
    uint64_t distance = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = uint8_t(events[at++]);
        distance |= uint64_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            return distance;
    }
}

template <typename Value>
Value Get(const std::string& events, size_t& at) {
    Value value;
    std::memcpy(&value, events.data() + at, sizeof value);
    at += sizeof value;
    return value;
}

} // namespace

struct PlistEventWorker::Expat {
    XML_Parser parser;
    explicit Expat(PlistEventWorker& worker) : parser(XML_ParserCreate(nullptr)) {
        if (!parser)
            throw std::bad_alloc();
        XML_SetUserData(parser, &worker);
        XML_SetElementHandler(parser, &PlistEventWorker::OnStart, &PlistEventWorker::OnEnd);
        XML_SetCharacterDataHandler(parser, &PlistEventWorker::OnText);
        // No handler for external entities and no parameter entities: a DOCTYPE's DTD is never
        // fetched.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }
    ~Expat() { XML_ParserFree(parser); }
};

std::optional<PlistEventWorker::Event> PlistEventWorker::Batch::Next() {
    if (read_ >= events_.size())
        return std::nullopt;
    Event event;
    const auto tag = uint8_t(events_[read_++]);
    if (tag == kShortTextTag || tag == kLongTextTag) {
        event.type = Event::Type::Text;
        const uint32_t length =
            tag == kShortTextTag ? uint8_t(events_[read_++]) : Get<uint32_t>(events_, read_);
        event.text = std::string_view(events_.data() + read_, length);
        read_ += length;
        return event;
    }
    if (tag == kEndTag) {
        event.type = Event::Type::End;
    } else {
        event.type = Event::Type::Start;
        event.element = Element(tag);
    }
    offset_ += int64_t(GetDistance(events_, read_));
    event.offset = offset_;
    return event;
}

PlistEventWorker::PlistEventWorker() : expat_(std::make_unique<Expat>(*this)) {
    thread_ = std::thread([this] { Run(); });
}

PlistEventWorker::~PlistEventWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PlistEventWorker::Submit(std::string block, bool last) {
    if (block.size() > kMaxBlockBytes)
        throw std::length_error("A block for the property list parser is too large");
    {
        const std::lock_guard lock(mutex_);
        blocks_.push_back({std::move(block), last});
    }
    ++submitted_;
    changed_.notify_all();
}

std::optional<PlistEventWorker::Batch> PlistEventWorker::Take(bool wait) {
    if (taken_ == submitted_)
        return std::nullopt;
    std::unique_lock lock(mutex_);
    if (wait)
        changed_.wait(lock, [this] { return !batches_.empty(); });
    else if (batches_.empty())
        return std::nullopt;
    Batch batch = std::move(batches_.front());
    batches_.pop_front();
    ++taken_;
    return batch;
}

void PlistEventWorker::Run() {
    for (;;) {
        Block block;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !blocks_.empty(); });
            if (stopping_)
                return;
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        Batch batch;
        // After a fault nothing more is parsed: the owner stops at the batch that tells it. What
        // the worker cannot do (it ran out of memory) goes to the owner the same way.
        if (!failed_) {
            try {
                Parse(block, batch);
            } catch (...) {
                failed_ = true;
                batch.failure_ = std::current_exception();
            }
        }
        {
            const std::lock_guard lock(mutex_);
            batches_.push_back(std::move(batch));
        }
        changed_.notify_all();
    }
}

void PlistEventWorker::Parse(Block& block, Batch& batch) {
    events_ = &batch.events_;
    // A block's events take fewer bytes than the block, unless entities declared in the
    // document expand its text: reserving that much spares growing the batch as it is written.
    events_->reserve(block.bytes.size() + block.bytes.size() / 8);
    openText_.reset();
    batch.offset_ = lastOffset_;
    const XML_Parser parser = expat_->parser;
    const XML_Status status =
        XML_Parse(parser, block.bytes.data(), int(block.bytes.size()), block.last ? XML_TRUE : XML_FALSE);
    events_ = nullptr;
    if (failure_)
        std::rethrow_exception(failure_);
    if (status != XML_STATUS_OK) {
        failed_ = true;
        batch.error_ = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " (line " +
                       std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                       std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ")";
    }
}

void PlistEventWorker::StartElement(const char* name) {
    const Element element = ElementNamed(name);
    if (leafDepth_ > 0 || IsLeaf(element))
        ++leafDepth_;
    openText_.reset();
    events_->push_back(char(element));
    PutOffset();
}

void PlistEventWorker::EndElement() {
    if (leafDepth_ > 0)
        --leafDepth_;
    openText_.reset();
    events_->push_back(char(kEndTag));
    PutOffset();
}

void PlistEventWorker::AddText(const char* text, int length) {
    if (leafDepth_ == 0)
        return;
    // A run that follows a run becomes one with it, the first rewritten with a long length,
    // unless the length would overflow (the reader joins runs anyway).
    if (openText_ && RunLength(*openText_) > std::numeric_limits<uint32_t>::max() - uint32_t(length))
        openText_.reset();
    if (openText_) {
        std::string& events = *events_;
        const size_t at = *openText_;
        const uint32_t total = RunLength(at) + uint32_t(length);
        if (uint8_t(events[at]) == kShortTextTag) {
            events.insert(at + 2, sizeof(uint32_t) - 1, '\0');
            events[at] = char(kLongTextTag);
        }
        std::memcpy(events.data() + at + 1, &total, sizeof total);
        events.append(text, size_t(length));
        return;
    }
    openText_ = events_->size();
    if (uint32_t(length) <= kMaxShortText) {
        events_->push_back(char(kShortTextTag));
        events_->push_back(char(uint8_t(length)));
    } else {
        events_->push_back(char(kLongTextTag));
        Put(*events_, uint32_t(length));
    }
    events_->append(text, size_t(length));
}

uint32_t PlistEventWorker::RunLength(size_t at) const {
    const std::string& events = *events_;
    if (uint8_t(events[at]) == kShortTextTag)
        return uint8_t(events[at + 1]);
    uint32_t length = 0;
    std::memcpy(&length, events.data() + at + 1, sizeof length);
    return length;
}

void PlistEventWorker::PutOffset() {
    // Never backwards, so that a distance is never negative: expat reports tags in the
    // document's order.
    const int64_t offset = std::max<int64_t>(lastOffset_, XML_GetCurrentByteIndex(expat_->parser));
    PutDistance(*events_, uint64_t(offset - lastOffset_));
    lastOffset_ = offset;
}

// Expat is C: nothing may be thrown through it. What a handler cannot do stops the parse, and
// Parse hands it to the owner with the batch.
template <typename Handle>
void PlistEventWorker::Guarded(void* worker, Handle handle) {
    auto& self = *static_cast<PlistEventWorker*>(worker);
    if (self.failure_)
        return;
    try {
        handle(self);
    } catch (...) {
        self.failure_ = std::current_exception();
        XML_StopParser(self.expat_->parser, XML_FALSE);
    }
}

void PlistEventWorker::OnStart(void* worker, const char* name, const char**) {
    Guarded(worker, [name](PlistEventWorker& self) { self.StartElement(name); });
}

void PlistEventWorker::OnEnd(void* worker, const char*) {
    Guarded(worker, [](PlistEventWorker& self) { self.EndElement(); });
}

void PlistEventWorker::OnText(void* worker, const char* text, int length) {
    Guarded(worker, [text, length](PlistEventWorker& self) { self.AddText(text, length); });
}
