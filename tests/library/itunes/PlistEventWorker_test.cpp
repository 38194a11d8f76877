// The parse worker: whatever blocks a document arrives in, the same events come back in order;
// a fault comes after the events before it, and nothing is parsed after it; the worker can be
// dropped with blocks still waiting.
#include "library/itunes/PlistEventWorker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using Element = PlistEventWorker::Element;
using Type = PlistEventWorker::Event::Type;

// The events of one batch written out one per line, runs of text joined: a run may be cut at a
// block's end.
struct Transcript {
    std::vector<std::string> lines;
    std::string text;
    std::optional<std::string> error;

    void Add(PlistEventWorker::Batch& batch) {
        while (const std::optional<PlistEventWorker::Event> event = batch.Next()) {
            if (event->type == Type::Text) {
                text += event->text;
                continue;
            }
            FlushText();
            lines.push_back(
                (event->type == Type::Start ? "start " + std::to_string(int(event->element)) : "end") + " @" +
                std::to_string(event->offset));
        }
        if (batch.Error() && !error)
            error = batch.Error();
    }
    void FlushText() {
        if (!text.empty())
            lines.push_back("text " + text);
        text.clear();
    }
};

// Feeds `document` in blocks of `blockBytes` (all of it at once for 0) and reads every batch.
Transcript Parse(const std::string& document, size_t blockBytes) {
    PlistEventWorker worker;
    Transcript transcript;
    const size_t step = blockBytes == 0 ? document.size() : blockBytes;
    for (size_t at = 0;;) {
        const size_t count = std::min(step, document.size() - at);
        const bool last = at + count == document.size();
        worker.Submit(document.substr(at, count), last);
        at += count;
        if (last)
            break;
    }
    while (std::optional<PlistEventWorker::Batch> batch = worker.Take(true))
        transcript.Add(*batch);
    transcript.FlushText();
    return transcript;
}

const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n"
    "\t<key>Name</key><string>Rock &#38;#60; Roll &amp; \xc3\xa9</string>\n"
    "\t<key>Comments</key><string>first\n\tsecond</string>\n"
    "\t<key>Odd</key><string>a<b>inner</b>c</string>\n"
    "\t<key>Flags</key><array><true/><false/><integer>-12</integer><real>1.5</real></array>\n"
    "\t<key>Other</key><unknown>kept out</unknown>\n"
    "</dict>\n</plist>\n";

TEST(PlistEventWorker, EveryWayOfCuttingTheDocumentGivesTheSameEvents) {
    const Transcript whole = Parse(kDocument, 0);
    ASSERT_FALSE(whole.error) << *whole.error;
    const auto has = [&](const std::string& line) {
        return std::find(whole.lines.begin(), whole.lines.end(), line) != whole.lines.end();
    };
    // Entities decoded once; line breaks kept; the text of an element nested in a leaf comes
    // too; text between elements and outside leaves is none.
    EXPECT_TRUE(has("text Rock &#60; Roll & \xc3\xa9"));
    EXPECT_TRUE(has("text first\n\tsecond"));
    EXPECT_TRUE(has("text inner"));
    EXPECT_FALSE(has("text kept out"));
    EXPECT_EQ(std::count_if(whole.lines.begin(), whole.lines.end(),
                            [](const std::string& line) { return line.rfind("text \n", 0) == 0; }),
              0);
    // The first element is the plist, where its tag begins.
    ASSERT_FALSE(whole.lines.empty());
    EXPECT_EQ(whole.lines.front(), "start " + std::to_string(int(Element::Plist)) + " @" +
                                       std::to_string(kDocument.find("<plist")));
    for (const size_t block : {1, 2, 7, 64, 300}) {
        SCOPED_TRACE(block);
        const Transcript cut = Parse(kDocument, block);
        EXPECT_FALSE(cut.error);
        EXPECT_EQ(cut.lines, whole.lines);
    }
}

TEST(PlistEventWorker, AFaultComesAfterTheEventsBeforeItAndEndsTheParse) {
    const std::string broken = "<plist><dict><key>A</key><string>x</string><ke y>B</key></dict></plist>";
    const size_t fault = broken.find("<ke y");
    PlistEventWorker worker;
    worker.Submit(broken.substr(0, fault + 8), false);
    worker.Submit(broken.substr(fault + 8), false);
    worker.Submit("<more/>", true);
    Transcript first;
    std::optional<PlistEventWorker::Batch> batch = worker.Take(true);
    ASSERT_TRUE(batch);
    first.Add(*batch);
    first.FlushText();
    ASSERT_TRUE(first.error);
    EXPECT_NE(first.error->find("line 1"), std::string::npos) << *first.error;
    EXPECT_EQ(first.lines.back(), "end @" + std::to_string(broken.find("</string>")));
    for (int later = 0; later < 2; ++later) {
        batch = worker.Take(true);
        ASSERT_TRUE(batch);
        EXPECT_FALSE(batch->Next());
        EXPECT_FALSE(batch->Error());
    }
    EXPECT_FALSE(worker.Take(true));
    EXPECT_EQ(worker.InFlight(), 0u);

    // A document cut off fails with its last block.
    const Transcript cutOff = Parse("<plist><dict><key>A</key><string>x", 5);
    ASSERT_TRUE(cutOff.error);
    EXPECT_NE(cutOff.error->find("line 1"), std::string::npos) << *cutOff.error;
}

TEST(PlistEventWorker, ItCanBeDroppedWithBlocksWaiting) {
    std::string tracks;
    for (int track = 0; track < 20000; ++track)
        tracks += "<key>Name</key><string>Track " + std::to_string(track) + "</string>\n";
    const std::string document = "<plist><dict>" + tracks + "</dict></plist>";
    PlistEventWorker worker;
    for (size_t at = 0; at < document.size(); at += 4096)
        worker.Submit(document.substr(at, 4096), at + 4096 >= document.size());
    ASSERT_TRUE(worker.Take(true));
    EXPECT_GT(worker.InFlight(), 0u);
    // Leaving the scope joins the worker at the end of the block it is parsing.
}

} // namespace
