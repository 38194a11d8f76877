// The object runtime: classes, selectors, sends, reference counts, pools and exceptions.
#include "ObjrtFixtures.h"
#include "objrt/Foundation.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace objrttest;

// An object that counts its destructions, and a class of it with a six-argument method.
std::atomic<int> destroyed{0};

class Counted : public Object {
public:
    ~Counted() override { ++destroyed; }
};

Arg Weighted(const Message& message) {
    Arg sum = 0;
    for (size_t position = 0; position < message.args.size(); ++position)
        sum += message.args[position] * Arg(position + 1);
    return sum;
}

Arg Answer(const Message&) {
    return -7;
}

Arg Identity(const Message& message) {
    return message.self;
}

Arg Fails(const Message&) {
    throw std::runtime_error("disk on fire");
}

const Class& CountedClass() {
    static const Class* registered = [] {
        ClassDefinition definition;
        definition.name = "RuntimeTestCounted";
        definition.superclass = "NSObject";
        definition.allocate = [] { return std::make_unique<Counted>(); };
        definition.instanceMethods = {
            {"weighted:b:c:d:e:f:", Weighted}, {"answer", Answer}, {"identity", Identity}, {"fails", Fails}};
        return RegisterClass(definition);
    }();
    return *registered;
}

TEST(ObjrtSelectors, AreInternedAndKeepTheirNames) {
    const Sel first = RegisterSelector("setCollationAttribute:attrValue:");
    EXPECT_NE(first, 0);
    EXPECT_EQ(RegisterSelector("setCollationAttribute:attrValue:"), first);
    EXPECT_NE(RegisterSelector("setCollationAttribute:"), first);
    EXPECT_EQ(SelectorName(first), "setCollationAttribute:attrValue:");
    EXPECT_EQ(RegisterSelector(""), 0);
    EXPECT_EQ(SelectorName(0), "");
}

TEST(ObjrtClasses, AreFoundByNameAndInherit) {
    const Class& counted = CountedClass();
    EXPECT_EQ(GetClass("RuntimeTestCounted"), counted.id());
    EXPECT_EQ(GetClass("NoSuchClass"), 0);
    EXPECT_TRUE(counted.isKindOf(*LookUpClass("NSObject")));

    ClassDefinition again;
    again.name = "RuntimeTestCounted";
    EXPECT_EQ(RegisterClass(again), nullptr) << "a taken name";
    ClassDefinition orphan;
    orphan.name = "RuntimeTestOrphan";
    orphan.superclass = "NoSuchClass";
    EXPECT_EQ(RegisterClass(orphan), nullptr) << "an unknown superclass";
    EXPECT_EQ(GetClass("RuntimeTestOrphan"), 0);
}

TEST(ObjrtSends, PassArgumentsInOrderAndAnswer64Bits) {
    ScopedPool pool;
    CountedClass();
    const Id object = Make("RuntimeTestCounted");
    EXPECT_GT(object, Id(1) << 32) << "ids are wider than 32 bits";
    EXPECT_EQ(SendNamed(object, "weighted:b:c:d:e:f:", {1, 10, 100, 1000, 10000, 100000}),
              1 + 20 + 300 + 4000 + 50000 + 600000);
    EXPECT_EQ(SendNamed(object, "weighted:b:c:d:e:f:", {Arg(1) << 40}), Arg(1) << 40);
    EXPECT_EQ(SendNamed(object, "answer"), -7);
    EXPECT_EQ(SendNamed(0, "answer"), 0) << "nil answers 0";
    Release(object);
}

TEST(ObjrtSends, RaiseForWhatCannotBeSent) {
    ScopedPool pool;
    CountedClass();
    const Id object = Make("RuntimeTestCounted");
    EXPECT_EQ(RaisedName([&] {
                  SendNamed(object, "weighted:b:c:d:e:f:", {1, 2, 3, 4, 5, 6, 7});
              }),
              kInvalidArgumentException);
    EXPECT_NE(RaisedReason([&] { SendNamed(object, "noSuchMessage:"); }).find("noSuchMessage:"),
              std::string::npos);
    EXPECT_EQ(RaisedName([&] { SendNamed(object, "fails"); }), kInternalInconsistencyException);
    EXPECT_EQ(RaisedReason([&] { SendNamed(object, "fails"); }), "disk on fire");
    Release(object);
    // A stale id is an error, never a use of freed memory; and ids are never reused.
    EXPECT_EQ(RaisedName([&] { SendNamed(object, "answer"); }), kInvalidArgumentException);
    EXPECT_EQ(RaisedName([&] { Release(object); }), kInvalidArgumentException);
    EXPECT_EQ(RaisedName([&] { Retain(object); }), kInvalidArgumentException);
    EXPECT_EQ(RaisedName([&] { SendNamed(Id(12345), "answer"); }), kInvalidArgumentException);
    const Id next = Make("RuntimeTestCounted");
    EXPECT_NE(next, object);
    Release(next);
}

// Sends remember the objects and methods they found: more objects than a send remembers and
// than one page of the table, each message reaching its own receiver; what was released since
// raises and is gone at once; ids stay unique.
TEST(ObjrtSends, ReachTheirOwnReceiverAmongManyAndNeverAReleasedOne) {
    ScopedPool pool;
    CountedClass();
    const size_t liveBefore = LiveObjectCount();
    const int destroyedBefore = destroyed;
    std::vector<Id> objects;
    for (int index = 0; index < 3 * 4096 + 5; ++index)
        objects.push_back(Make("RuntimeTestCounted"));
    for (int pass = 0; pass < 2; ++pass) {
        for (Id object : objects)
            ASSERT_EQ(SendNamed(object, "identity"), object);
    }
    int released = 0;
    for (size_t index = 0; index < objects.size(); index += 2, ++released)
        Release(objects[index]);
    EXPECT_EQ(destroyed, destroyedBefore + released) << "nothing a send remembers keeps an object";
    {
        ScopedPool exceptions; // each raise leaves an autoreleased exception
        for (size_t index = 0; index < objects.size(); ++index) {
            if (index % 2 == 0)
                ASSERT_EQ(RaisedName([&] { SendNamed(objects[index], "identity"); }),
                          kInvalidArgumentException)
                    << index;
            else
                ASSERT_EQ(SendNamed(objects[index], "identity"), objects[index]) << index;
        }
    }
    for (size_t index = 1; index < objects.size(); index += 2)
        Release(objects[index]);
    EXPECT_EQ(LiveObjectCount(), liveBefore);
    EXPECT_EQ(RaisedName([&] { SendNamed(objects[1], "identity"); }), kInvalidArgumentException);
    EXPECT_EQ(RaisedName([&] { SendNamed(objects.back() + 100000, "identity"); }), kInvalidArgumentException)
        << "an id not handed out yet";
    const Id next = Make("RuntimeTestCounted");
    EXPECT_GT(next, objects.back()) << "ids are never reused";
    Release(next);
}

TEST(ObjrtCounts, TheLastReleaseDestroysOnce) {
    CountedClass();
    const int before = destroyed;
    const Id object = Make("RuntimeTestCounted");
    EXPECT_EQ(SendNamed(object, "retain"), object);
    EXPECT_EQ(RetainCount(object), 2);
    SendNamed(object, "release");
    EXPECT_EQ(destroyed, before);
    SendNamed(object, "release");
    EXPECT_EQ(destroyed, before + 1);
    EXPECT_EQ(Find(object), nullptr);

    // Class objects are never released.
    const Id cls = GetClass("RuntimeTestCounted");
    SendNamed(cls, "release");
    SendNamed(cls, "release");
    EXPECT_EQ(SendNamed(cls, "retainCount"), INT64_MAX);
}

TEST(ObjrtPools, DrainTheirOwnObjectsOnly) {
    CountedClass();
    const int before = destroyed;
    const Id outer = Make("NSAutoreleasePool");
    const Id kept = Make("RuntimeTestCounted");
    SendNamed(kept, "autorelease");
    const Id inner = Make("NSAutoreleasePool");
    const Id passing = Make("RuntimeTestCounted");
    SendNamed(passing, "autorelease");
    const Id added = Make("RuntimeTestCounted");
    SendNamed(outer, "addObject:", {added});

    SendNamed(inner, "drain");
    EXPECT_EQ(destroyed, before + 1);
    EXPECT_EQ(Find(passing), nullptr);
    EXPECT_NE(Find(kept), nullptr);
    // What is autoreleased now goes to the outer pool again.
    const Id later = Make("RuntimeTestCounted");
    SendNamed(later, "autorelease");
    Release(outer);
    EXPECT_EQ(destroyed, before + 4);
}

TEST(ObjrtPools, WithoutAPoolAnObjectStaysRatherThanGoingEarly) {
    CountedClass();
    const Id object = Make("RuntimeTestCounted");
    SendNamed(object, "autorelease");
    EXPECT_EQ(RetainCount(object), 1);
    Release(object);
}

TEST(ObjrtExceptions, UnwindToTheNewestHandlerRecordWithTheExceptionsId) {
    ScopedPool pool;
    NSHandler2 outer{};
    NSHandler2 inner{};
    AddHandler2(&outer);
    AddHandler2(&inner);
    Id raised = 0;
    try {
        Raise("SQLITE_BUSY", "database is locked");
    } catch (const HandlerUnwind& unwind) {
        EXPECT_EQ(unwind.record, &inner);
        raised = inner.exceptionRef;
    }
    EXPECT_EQ(ExceptionName(raised), "SQLITE_BUSY");
    EXPECT_EQ(StringValue(SendNamed(raised, "reason")), "database is locked");
    // The raise took the inner record off: the next raise goes to the outer one.
    RemoveHandler2(&inner);
    try {
        Raise("Second", "");
    } catch (const HandlerUnwind& unwind) {
        EXPECT_EQ(unwind.record, &outer);
    }
    EXPECT_EQ(RaisedName([] { Raise("Third", ""); }), "Third") << "no record left";
}

TEST(ObjrtStrings, KeepTheirBytesAndRefuseNil) {
    ScopedPool pool;
    const std::string text = "Beyonc\xc3\xa9";
    const Id string =
        SendNamed(GetClass("NSString"), "stringWithUTF8String:", {reinterpret_cast<Arg>(text.c_str())});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(SendNamed(string, "UTF8String"))), text);
    EXPECT_EQ(StringValue(string), text);
    EXPECT_EQ(RaisedName([] { SendNamed(GetClass("NSString"), "stringWithUTF8String:", {0}); }),
              kInvalidArgumentException);
    EXPECT_EQ(RaisedName([&] { StringValue(pool.id()); }), kInvalidArgumentException);
}

TEST(ObjrtNSHandler2, ByteOperations) {
    std::array<std::byte, 800> bytes{};
    for (size_t index = 0; index < bytes.size(); ++index)
        bytes[index] = std::byte(index * 7 + 1);

    NSHandler2 same{};
    same.SetStringValue(true, bytes);
    EXPECT_EQ(std::memcmp(&same, bytes.data(), NSHandler2::kBytes), 0) << "copied unchanged";

    NSHandler2 swapped{};
    swapped.SetStringValue(false, bytes);
    const auto* raw = reinterpret_cast<const std::byte*>(&swapped);
    for (size_t word = 0; word < NSHandler2::kWords; ++word) {
        for (size_t byte = 0; byte < 4; ++byte)
            ASSERT_EQ(raw[word * 4 + byte], bytes[word * 4 + 3 - byte]) << "word " << word;
    }
    swapped.EndianSwap();
    EXPECT_EQ(std::memcmp(&swapped, bytes.data(), NSHandler2::kBytes), 0) << "two swaps restore";

    NSHandler2 stateOnly = same;
    stateOnly.EndianSwapState();
    EXPECT_EQ(stateOnly.exceptionRef, same.exceptionRef);
    EXPECT_NE(stateOnly.state, same.state);
}

} // namespace
