// The bridge base: argument conversion, selectors formed from names, ownership, unknown
// classes and selectors, and exceptions that cross the bridge.
#include "BridgeFixtures.h"
#include "core/Exceptions.h"
#include "library/database/BridgeExceptions.h"
#include "library/database/NSBundleClass.h"
#include "library/database/NSException.h"
#include "library/database/NSString.h"
#include "library/database/NSStringClass.h"
#include "library/database/ObjCClass.h"
#include "library/database/ValentinaClass.h"
#include "objrt/Exceptions.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using bridgetest::Log;

// The recorder class and its log outlive a single test, so SetUp may find the class registered
// already and has to empty the log.
class BridgeTest : public testing::Test {
protected:
    void SetUp() override {
        bridgetest::RegisterRecorderClass();
        Log().clear();
    }

    // No handler record may stay registered: a raise outside any send is uncaught.
    static void ExpectNoRecordLeft() {
        EXPECT_THROW(platform::objrt::Raise("Probe", ""), platform::objrt::UncaughtException);
    }

    // Objects handed to this pool stay alive through the test body, which is why the retain counts
    // below include one held by the pool.
    NSAutoreleasePool pool;
};

TEST_F(BridgeTest, ArgumentConversion) {
    // A wrapper made from an id does not own it, so this made-up number is never released as if it
    // were an object.
    NSObject wrapper(NSID(0x123456789));
    struct Case {
        const char* what;
        BridgeValue value;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {"nil", std::monostate{}, 0},
        {"Integer", int64_t(-5'000'000'000), -5'000'000'000},
        {"True", true, 1},
        {"False", false, 0},
        {"wrapper", &wrapper, 0x123456789},
        {"NSID", NSID(0x987654321), 0x987654321},
    };
    for (const Case& entry : cases) {
        // A fresh holder for each case shows that plain values need no buffer. Only texts and
        // memory blocks fill it.
        QByteArray holder;
        EXPECT_EQ(NSObject::VariantToArgument(entry.value, holder), entry.expected) << entry.what;
        EXPECT_TRUE(holder.isEmpty()) << entry.what;
    }

    QByteArray holder;
    const auto* text =
        reinterpret_cast<const char*>(NSObject::VariantToArgument(QStringLiteral("abc"), holder));
    // Three letters and two terminating zeros make the five bytes compared here.
    EXPECT_EQ(std::memcmp(text, "abc\0\0", 5), 0) << "the bytes and two zero bytes";
    EXPECT_EQ(holder.size(), 5);
    EXPECT_EQ(text, holder.constData()) << "the holder keeps the buffer";

    const BridgeMemoryBlock block{QByteArray("\x01\x02\x03", 3)};
    // The same holder is used again, so the address in `text` must not be read after this call.
    const auto* bytes = reinterpret_cast<const char*>(NSObject::VariantToArgument(block, holder));
    EXPECT_EQ(std::memcmp(bytes, "\x01\x02\x03", 3), 0);
    EXPECT_EQ(bytes, holder.constData());

    // A floating-point value fits into a BridgeValue but has no integer form to send. A null
    // wrapper pointer is refused too, whereas the empty value above is sent as 0.
    EXPECT_THROW(NSObject::VariantToArgument(2.5, holder), UnsupportedFormatException);
    EXPECT_THROW(NSObject::VariantToArgument(static_cast<const NSObject*>(nullptr), holder),
                 NilObjectException);
}

TEST_F(BridgeTest, DynamicSendFormsSelectorsFromUnderscores) {
    NSObject recorder(QStringLiteral("BridgeTestRecorder"));
    // Each underscore becomes a colon, so the name turns into "setCollationAttribute:attrValue:"
    // with two arguments.
    recorder.SendMessage(QStringLiteral("setCollationAttribute_attrValue_"), {int64_t(5), int64_t(0)});
    recorder.SendMessage(QStringLiteral("record"), {});
    recorder.SendMessage(QStringLiteral("record_b_c_d_e_f_"),
                         {int64_t(1), true, NSID(3), std::monostate{}, QString(), BridgeMemoryBlock{}});
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].selector, "setCollationAttribute:attrValue:");
    EXPECT_EQ(Log()[0].arguments, (std::vector<int64_t>{5, 0}));
    EXPECT_EQ(Log()[1].selector, "record");
    EXPECT_TRUE(Log()[1].arguments.empty());
    // Just the number of arguments is checked, as the text and the block travel as addresses that
    // differ from run to run.
    EXPECT_EQ(Log()[2].arguments.size(), 6u);
    EXPECT_EQ(recorder.SendMessage(QStringLiteral("sum_b_"), {int64_t(40), int64_t(2)}).AsInteger(), 42);
    EXPECT_EQ(NSID(recorder.ObjCRefAsInteger)
                  .SendMessage(QStringLiteral("sum_b_"), {int64_t(1), int64_t(2)})
                  .AsInteger(),
              3);
}

TEST_F(BridgeTest, RefusedArgumentsSendNothingAndLeaveNoRecord) {
    NSObject recorder(QStringLiteral("BridgeTestRecorder"));
    // One more than the six arguments that the test above sends successfully.
    const std::vector<BridgeValue> seven(7, int64_t(1));
    EXPECT_THROW(recorder.SendMessage(QStringLiteral("record_b_c_d_e_f_"), seven), OutOfBoundsException);
    EXPECT_THROW(recorder.SendMessage(QStringLiteral("record_"), {2.5}), UnsupportedFormatException);
    // The bad value stands last, so five good ones come before it. Even then the message must not
    // go out in part.
    EXPECT_THROW(recorder.SendMessage(QStringLiteral("record_b_c_d_e_f_"),
                                      {int64_t(1), int64_t(2), int64_t(3), int64_t(4), int64_t(5), 2.5}),
                 UnsupportedFormatException);
    EXPECT_TRUE(Log().empty());
    ExpectNoRecordLeft();
    // A raise in a later send is still trapped.
    EXPECT_THROW(recorder.SendMessage(QStringLiteral("raise"), {}), CocoaException);
    ExpectNoRecordLeft();
}

TEST_F(BridgeTest, OwnershipFollowsTheConstructor) {
    NSID made;
    {
        // Constructing by class name creates an object and owns one reference to it, unlike
        // constructing from an id.
        NSObject owner(QStringLiteral("BridgeTestRecorder"));
        EXPECT_TRUE(owner.NeedsRelease);
        made = owner.ObjCRef;
        EXPECT_EQ(owner.ObjCRefAsInteger, made.AsInteger());
        EXPECT_EQ(owner.RetainCount(), 1);
        owner.Retain(); // a second reference, so that the object outlives the wrapper
        {
            NSObject wrapper(made);
            EXPECT_FALSE(wrapper.NeedsRelease);
            NSObject nil;
            EXPECT_TRUE(nil.IsNil());
            EXPECT_FALSE(nil.NeedsRelease);
        }
        EXPECT_EQ(owner.RetainCount(), 2) << "wrappers of ids release nothing";
    }
    // The count went from 1 to 2 with the extra Retain, and the owner's end took one away. The
    // Release below gives up the last reference.
    EXPECT_EQ(platform::objrt::RetainCount(made.AsInteger()), 1) << "the owner released exactly once";
    platform::objrt::Release(made.AsInteger());
    EXPECT_TRUE(NSObject(NSID(0)).IsNil());
}

TEST_F(BridgeTest, UnknownClassesAndSelectorsRaiseWithTheirNames) {
    const size_t before = platform::objrt::LiveObjectCount();
    try {
        NSObject unknown(QStringLiteral("NoSuchClass"));
        FAIL() << "constructed";
    } catch (const CocoaUnregisteredClassException& refused) {
        EXPECT_EQ(refused.ClassName(), QStringLiteral("NoSuchClass"));
    }
    // The class is looked up before anything is created, so a failed construction leaves the
    // number of live objects unchanged.
    EXPECT_EQ(platform::objrt::LiveObjectCount(), before) << "nothing allocated";
    EXPECT_THROW(ObjCClass(QStringLiteral("NoSuchClass")), CocoaUnregisteredClassException);
    try {
        NSObject::Selector(QString());
        FAIL() << "registered";
    } catch (const CocoaUnregisteredSelectorException& refused) {
        EXPECT_EQ(refused.Selector(), QString());
    }

    NSObject recorder(QStringLiteral("BridgeTestRecorder"));
    try {
        recorder.SendMessage(QStringLiteral("noSuchMessage_"), {int64_t(1)});
        FAIL() << "sent";
    } catch (const CocoaException& raised) {
        ASSERT_NE(raised.ExceptionObject(), nullptr);
        // The wrapper borrows the exception's object, so it is used inside the handler while
        // `raised` still holds it.
        NSException exception(raised.ExceptionObject()->ObjCRef);
        EXPECT_EQ(exception.Name(), QStringLiteral("NSInvalidArgumentException"));
        // The reason names the selector in its colon form, not the underscore name that was
        // passed.
        EXPECT_TRUE(exception.Reason().contains(QStringLiteral("noSuchMessage:")));
    }
}

TEST_F(BridgeTest, TheEngineClassExistsOnlyOnceTheModuleIsLoaded) {
    // Classes are registered for the whole process, so the result depends on whether an earlier
    // test loaded the engine. If one did, the failure can no longer be provoked.
    if (platform::objrt::GetClass("Valentina") != 0)
        GTEST_SKIP() << "this process has loaded the engine already";
    try {
        ValentinaClass engine;
        FAIL() << "constructed";
    } catch (const CocoaUnregisteredClassException& refused) {
        EXPECT_EQ(refused.ClassName(), QStringLiteral("Valentina"));
    }
}

TEST_F(BridgeTest, CocoaExceptionHoldsItsObjectWithOneRetainAndOneRelease) {
    NSObject recorder(QStringLiteral("BridgeTestRecorder"));
    int64_t raised = 0;
    try {
        recorder.SendMessage(QStringLiteral("raise"), {});
    } catch (const CocoaException& caught) {
        // Kept as a number so that the count can still be asked for after the exception and its
        // wrapper have gone.
        raised = caught.ExceptionObject()->ObjCRefAsInteger;
        EXPECT_FALSE(caught.ExceptionObject()->NeedsRelease);
        EXPECT_EQ(platform::objrt::RetainCount(raised), 2) << "the pool's and the exception's";
        const CocoaException copy = caught;
        EXPECT_EQ(platform::objrt::RetainCount(raised), 2) << "copies share the one retain";
        EXPECT_EQ(NSException(copy.ExceptionObject()->ObjCRef).Name(), QStringLiteral("BridgeTestFailure"));
    }
    // The one reference left belongs to the fixture's pool.
    EXPECT_EQ(platform::objrt::RetainCount(raised), 1) << "released once with the exception";
    ExpectNoRecordLeft();
}

TEST_F(BridgeTest, AMessageToAReleasedIdRaisesInsteadOfTouchingFreedMemory) {
    NSID gone;
    {
        NSObject owner(QStringLiteral("BridgeTestRecorder"));
        gone = owner.ObjCRef;
    }
    // This wrapper does not own the id, so its destructor sends no release to the object that has
    // gone.
    NSObject stale(gone);
    EXPECT_THROW(stale.SendMessage(QStringLiteral("record"), {}), CocoaException);
    EXPECT_THROW(stale.Release(), CocoaException);
    EXPECT_TRUE(Log().empty());
}

TEST_F(BridgeTest, StringsAndCStrings) {
    NSStringClass strings(QStringLiteral("NSString"));
    EXPECT_NE(strings.StringWithUTF8String_Sel, 0);
    const QString text = QStringLiteral("Beyonc\u00e9 \u2013 D\u00e9j\u00e0 Vu");
    EXPECT_EQ(NSString(strings.StringWithUTF8String(text)).UTF8String(), text);
    // A null QString still gives a real, empty string object, not nil.
    const NSID empty = strings.StringWithUTF8String(QString());
    EXPECT_FALSE(empty.IsNil());
    EXPECT_EQ(NSString(empty).UTF8String(), QString());

    const char bytes[] = "abc";
    // The NSID here carries the address of a C string, not of an object, and the array must
    // outlive the call.
    EXPECT_EQ(NSID(reinterpret_cast<int64_t>(bytes)).AsUTF8CString(), QStringLiteral("abc"));
    EXPECT_THROW(NSID(0).AsUTF8CString(), NilObjectException);
    EXPECT_THROW(NSString(NSID(0)).UTF8String(), NilObjectException) << "nil answers a nil address";
}

TEST_F(BridgeTest, BundlesThatDoNotExistAreNilAndDoNotLoad) {
    NSStringClass strings(QStringLiteral("NSString"));
    NSBundleClass bundles;
    NSBundle missing =
        bundles.BundleWithPath(strings.StringWithUTF8String(QStringLiteral("/nonexistent/libx.so")));
    // A missing bundle is reported as a nil wrapper and not by raising, and Load on it answers
    // false.
    EXPECT_TRUE(missing.IsNil());
    EXPECT_FALSE(missing.Load());
    EXPECT_FALSE(bundles.MainBundle().ExecutablePath().isEmpty());
}

} // namespace
