#include "library/itunes/PlistEventWorker.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <limits>

namespace {

// How events are written into a batch: a tag, then for a start its element and offset, for an
// end its offset, for text its length and bytes.
constexpr char kStartTag = 'S';
constexpr char kEndTag = 'E';
constexpr char kTextTag = 'T';

using Element = PlistEventWorker::Element;

Element ElementNamed(const char* name) {
    static constexpr std::pair<const char*, Element> kElements[] = {
        {"key", Element::Key},     {"string", Element::String}, {"integer", Element::Integer},
        {"dict", Element::Dict},   {"array", Element::Array},   {"true", Element::True},
        {"false", Element::False}, {"real", Element::Real},     {"date", Element::Date},
        {"data", Element::Data},   {"plist", Element::Plist},
    };
    for (const auto& [elementName, element] : kElements) {
        if (std::strcmp(name, elementName) == 0)
            return element;
    }
    return Element::Other;
}

bool IsLeaf(Element element) {
    return element >= Element::Key;
}

template <typename Value>
void Put(std::string& events, Value value) {
    events.append(reinterpret_cast<const char*>(&value), sizeof value);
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
    switch (events_[read_++]) {
    case kStartTag:
        event.type = Event::Type::Start;
        event.element = Get<Element>(events_, read_);
        event.offset = Get<int64_t>(events_, read_);
        return event;
    case kEndTag:
        event.type = Event::Type::End;
        event.offset = Get<int64_t>(events_, read_);
        return event;
    default: {
        event.type = Event::Type::Text;
        const auto length = Get<uint32_t>(events_, read_);
        event.text = std::string_view(events_.data() + read_, length);
        read_ += length;
        return event;
    }
    }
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
        // After a fault nothing more is parsed: the owner stops at the batch that tells it.
        if (!failed_)
            Parse(block, batch);
        {
            const std::lock_guard lock(mutex_);
            batches_.push_back(std::move(batch));
        }
        changed_.notify_all();
    }
}

void PlistEventWorker::Parse(Block& block, Batch& batch) {
    events_ = &batch.events_;
    openText_.reset();
    const XML_Parser parser = expat_->parser;
    const char* at = block.bytes.data();
    size_t left = block.bytes.size();
    for (;;) {
        // Expat takes an int's worth at a time.
        const size_t piece = std::min<size_t>(left, std::numeric_limits<int>::max());
        const bool final = block.last && piece == left;
        if (piece == 0 && !final)
            break;
        const XML_Status status = XML_Parse(parser, at, int(piece), final ? XML_TRUE : XML_FALSE);
        if (failure_) {
            failed_ = true;
            batch.failure_ = failure_;
            break;
        }
        if (status != XML_STATUS_OK) {
            failed_ = true;
            batch.error_ = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " (line " +
                           std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                           std::to_string(XML_GetCurrentColumnNumber(parser) + 1) + ")";
            break;
        }
        at += piece;
        left -= piece;
        if (final || left == 0)
            break;
    }
    events_ = nullptr;
}

void PlistEventWorker::StartElement(const char* name) {
    const Element element = ElementNamed(name);
    if (leafDepth_ > 0 || IsLeaf(element))
        ++leafDepth_;
    openText_.reset();
    events_->push_back(kStartTag);
    Put(*events_, element);
    PutOffset();
}

void PlistEventWorker::EndElement() {
    if (leafDepth_ > 0)
        --leafDepth_;
    openText_.reset();
    events_->push_back(kEndTag);
    PutOffset();
}

void PlistEventWorker::AddText(const char* text, int length) {
    if (leafDepth_ == 0)
        return;
    if (openText_) {
        uint32_t total = 0;
        std::memcpy(&total, events_->data() + *openText_, sizeof total);
        total += uint32_t(length);
        std::memcpy(events_->data() + *openText_, &total, sizeof total);
    } else {
        events_->push_back(kTextTag);
        openText_ = events_->size();
        Put(*events_, uint32_t(length));
    }
    events_->append(text, size_t(length));
}

void PlistEventWorker::PutOffset() {
    Put(*events_, int64_t(XML_GetCurrentByteIndex(expat_->parser)));
}

// Expat is C: nothing may be thrown through it. What a handler cannot do stops the parse and
// is handed to the owner with the batch.
void PlistEventWorker::OnStart(void* worker, const char* name, const char**) {
    auto& self = *static_cast<PlistEventWorker*>(worker);
    if (self.failure_)
        return;
    try {
        self.StartElement(name);
    } catch (...) {
        self.failure_ = std::current_exception();
        XML_StopParser(self.expat_->parser, XML_FALSE);
    }
}

void PlistEventWorker::OnEnd(void* worker, const char*) {
    auto& self = *static_cast<PlistEventWorker*>(worker);
    if (self.failure_)
        return;
    try {
        self.EndElement();
    } catch (...) {
        self.failure_ = std::current_exception();
        XML_StopParser(self.expat_->parser, XML_FALSE);
    }
}

void PlistEventWorker::OnText(void* worker, const char* text, int length) {
    auto& self = *static_cast<PlistEventWorker*>(worker);
    if (self.failure_)
        return;
    try {
        self.AddText(text, length);
    } catch (...) {
        self.failure_ = std::current_exception();
        XML_StopParser(self.expat_->parser, XML_FALSE);
    }
}
