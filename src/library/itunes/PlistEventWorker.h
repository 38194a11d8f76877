#pragma once
// Parses a property list in XML with expat on a thread of its own, so that a library's records
// are written while the rest of the file is still being parsed. The document is handed over in
// blocks; each block comes back as one batch: the starts and ends of the elements it holds, each
// with its byte offset in the document, and the text inside leaf elements (<key>, <string> ...),
// entities decoded. Blocks and batches are handed over on the owner's thread; the worker runs
// nothing of the owner's. No external entity or DTD is ever loaded; expat's protection against
// entity expansion stays on.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class PlistEventWorker {
public:
    // An element of a property list: Other for any it does not have; the leaves from Key on.
    enum class Element : uint8_t {
        Other,
        Plist,
        Dict,
        Array,
        Key,
        String,
        Integer,
        Real,
        Date,
        True,
        False,
        Data,
        FirstLeaf = Key,
    };

    struct Event {
        enum class Type : uint8_t { Start, End, Text };
        Type type = Type::Start;
        // Start only.
        Element element = Element::Other;
        // Start and End: where the tag begins in the document.
        int64_t offset = 0;
        // Text only: a run of text inside one leaf element (several runs may follow each other).
        std::string_view text;
    };

    // What one block became. Read its events with Next() in order.
    class Batch {
    public:
        // The next event; none after the last.
        std::optional<Event> Next();
        // Set when the document is malformed or cut off at this block, after the events before
        // the fault: the parser's message with its line and column.
        const std::optional<std::string>& Error() const { return error_; }
        // What the worker could not do (it ran out of memory): rethrow it on the owner's thread.
        std::exception_ptr Failure() const { return failure_; }

    private:
        friend class PlistEventWorker;
        std::string events_;
        size_t read_ = 0;
        // The offset of the last start or end read, from which the next is counted.
        int64_t offset_ = 0;
        std::optional<std::string> error_;
        std::exception_ptr failure_;
    };

    PlistEventWorker();
    // Stops the worker, dropping what it has not parsed.
    ~PlistEventWorker();
    PlistEventWorker(const PlistEventWorker&) = delete;
    PlistEventWorker& operator=(const PlistEventWorker&) = delete;

    // Queues the next block, of at most kMaxBlockBytes; `last` with the final one (which may be
    // empty). Never waits.
    void Submit(std::string block, bool last);
    static constexpr size_t kMaxBlockBytes = size_t(1) << 30;
    // The batch of the oldest block not yet taken: waits for it when `wait`, otherwise none
    // until it is ready. None when every submitted block was taken.
    std::optional<Batch> Take(bool wait);
    // Blocks submitted whose batches were not yet taken.
    size_t InFlight() const { return submitted_ - taken_; }

private:
    struct Block {
        std::string bytes;
        bool last = false;
    };
    struct Expat;

    void Run();
    void Parse(Block& block, Batch& batch);
    void StartElement(const char* name);
    void EndElement();
    void AddText(const char* text, int length);
    // The length of the run of text written at `at` in events_.
    uint32_t RunLength(size_t at) const;
    void PutOffset();

    template <typename Handle>
    static void Guarded(void* worker, Handle handle);
    static void OnStart(void* worker, const char* name, const char** attributes);
    static void OnEnd(void* worker, const char* name);
    static void OnText(void* worker, const char* text, int length);

    // Owner's side.
    size_t submitted_ = 0;
    size_t taken_ = 0;

    // Worker's side: the parser, the batch being written, and the depth inside a leaf element
    // (text outside leaves is layout and is dropped).
    std::unique_ptr<Expat> expat_;
    std::string* events_ = nullptr;
    int leafDepth_ = 0;
    // Where the length of the last event, when it is text, stands in events_ (to extend it).
    std::optional<size_t> openText_;
    // The offset of the last start or end written, from which the next is counted.
    int64_t lastOffset_ = 0;
    bool failed_ = false;
    std::exception_ptr failure_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> blocks_;
    std::deque<Batch> batches_;
    bool stopping_ = false;
    std::thread thread_;
};
