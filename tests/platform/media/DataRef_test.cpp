/*
 * Turns URLs and a block of memory into DataRefs and checks what comes out. Two tables drive the
 * URL cases: one pairs accepted URLs with the path they must yield, the other pairs refused URLs
 * with their status. The last test builds a reference over bytes in memory.
 */
#include "media/DataRef.h"
#include "platform/audio/Status.h"

#include <gtest/gtest.h>

using namespace platform::media;
namespace status = platform::status;

namespace {

TEST(DataRef, FileURLsBecomeDecodedLocalPaths) {
    struct Case {
        const char* url;
        const char* path;
    };
    // A bare ? or # ends the path, while %3F and %23 stand for those characters in the name, so
    // the URL must be split before its escapes are decoded. %C3%A9 is two bytes forming one UTF-8
    // é.
    const Case cases[] = {
        {"file:///music/a.mp3", "/music/a.mp3"},
        {"file://localhost/music/a.mp3", "/music/a.mp3"},
        {"FILE://LocalHost/music/a.mp3", "/music/a.mp3"},
        {"file:///My%20Music/Caf%C3%A9%23%3F.m4a", "/My Music/Café#?.m4a"},
        {"file:///music/a.mp3?x=1#part", "/music/a.mp3"},
        {"file:///100%25.wav", "/100%.wav"},
    };
    for (const auto& c : cases) {
        DataRef ref;
        ASSERT_EQ(DataRefFromURL(c.url, &ref), 0) << c.url;
        EXPECT_EQ(ref.kind, DataRef::Kind::File);
        EXPECT_EQ(ref.path, c.path) << c.url;
    }
}

TEST(DataRef, OtherURLsAreRefusedAndLeaveTheReferenceAlone) {
    struct Case {
        const char* url;
        int32_t status;
    };
    // "localhostile" begins with "localhost", so the host must be compared whole, not by prefix.
    const Case cases[] = {
        {"http://example.com/a.mp3", status::kCouldNotResolveDataRef},
        {"file://server/share/a.mp3", status::kCouldNotResolveDataRef},
        {"file://localhostile/a.mp3", status::kCouldNotResolveDataRef},
        {"file:", status::kCouldNotResolveDataRef},
        {"/music/a.mp3", status::kCouldNotResolveDataRef},
        {"file:///a%2", status::kParamErr},
        {"file:///a%zz.mp3", status::kParamErr},
        {"file:///a%00.mp3", status::kParamErr}, // would cut the path short
    };
    for (const auto& c : cases) {
        DataRef ref;
        // A marker value, so that a refusal which had already written part of its result would
        // show.
        ref.path = "untouched";
        EXPECT_EQ(DataRefFromURL(c.url, &ref), c.status) << c.url;
        EXPECT_EQ(ref.path, "untouched");
    }
    EXPECT_EQ(DataRefFromURL("file:///a", nullptr), status::kParamErr);
}

TEST(DataRef, MemoryReferenceKeepsBytesAndNameHint) {
    const char bytes[] = "abc";
    const DataRef ref = DataRefFromMemory(bytes, 3, "Track 01.m4a");
    EXPECT_EQ(ref.kind, DataRef::Kind::Memory);
    // Compares addresses, not contents: the reference points at the caller's bytes, which must
    // outlive it.
    EXPECT_EQ(ref.bytes, reinterpret_cast<const uint8_t*>(bytes));
    EXPECT_EQ(ref.size, 3u);
    EXPECT_EQ(ref.fileNameHint, "Track 01.m4a");
}

} // namespace
