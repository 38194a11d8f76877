#include "core/ExceptionReport.h"

#include "core/Exceptions.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

// Outside the anonymous namespace, so that the dynamic symbol table names it.
[[gnu::noinline]] void RaiseNilObjectFromHere() {
    throw NilObjectException(QStringLiteral("deck"));
}

namespace {

// A class that belongs to two kinds: the kind tested first names it.
class NilAndOutOfBounds : public NilObjectException, public OutOfBoundsException {
public:
    explicit NilAndOutOfBounds(const QString& message) : RuntimeException(message) {}
};

class OwnError : public RuntimeException {
public:
    using RuntimeException::RuntimeException;
};

template <class E>
std::exception_ptr Raised(const QString& message) {
    return std::make_exception_ptr(E(message));
}

TEST(ExceptionReport, FatalMessageByKind) {
    struct Case {
        std::exception_ptr error;
        QString message;
    };
    const Case cases[] = {
        {Raised<CocoaException>(QStringLiteral("engine")),
         QStringLiteral("A CocoaException has occured. engine")},
        {Raised<IllegalCastException>(QStringLiteral("m")),
         QStringLiteral("An IllegalCastException has occured. m")},
        {Raised<KeyNotFoundException>(QStringLiteral("m")),
         QStringLiteral("A KeyNotFoundException has occured. m")},
        {Raised<NilObjectException>(QStringLiteral("m")),
         QStringLiteral("A NilObjectException has occured. m")},
        {Raised<OutOfBoundsException>(QStringLiteral("m")),
         QStringLiteral("An OutOfBoundsException has occured. m")},
        {Raised<OutOfMemoryException>(QStringLiteral("m")),
         QStringLiteral(
             "An OutOfMemoryException has occured. Please assign more memory to this application. m")},
        {Raised<RegExException>(QStringLiteral("m")), QStringLiteral("A RegExException has occured. m")},
        {Raised<ShellNotRunningException>(QStringLiteral("m")),
         QStringLiteral("A ShellNotRunningException has occured. m")},
        {Raised<StackOverflowException>(QStringLiteral("m")),
         QStringLiteral("A StackOverflowException has occured. m")},
        {Raised<TypeMismatchException>(QStringLiteral("m")),
         QStringLiteral("A TypeMismatchException has occured. m")},
        {Raised<NilAndOutOfBounds>(QStringLiteral("both")),
         QStringLiteral("A NilObjectException has occured. both")},
        {Raised<OwnError>(QStringLiteral("own")), QStringLiteral("An unknown error occured. own")},
        {Raised<NilObjectException>(QString()), QStringLiteral("A NilObjectException has occured. ")},
        {Raised<NilObjectException>(QStringLiteral("Türkçe …")),
         QStringLiteral("A NilObjectException has occured. Türkçe …")},
        {std::make_exception_ptr(std::bad_alloc()),
         QStringLiteral("An OutOfMemoryException has occured. Please assign more memory to this application. "
                        "std::bad_alloc")},
        {std::make_exception_ptr(std::out_of_range("index 5")),
         QStringLiteral("An OutOfBoundsException has occured. index 5")},
        {std::make_exception_ptr(std::runtime_error("plain")),
         QStringLiteral("An unknown error occured. plain")},
        {std::make_exception_ptr(42), QStringLiteral("An unknown error occured. ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionReport::FatalMessage(c.error), c.message);
}

TEST(ExceptionReport, StackDumpBracketsTheEntriesWithMarkers) {
    const QDateTime when(QDate(2026, 3, 7), QTime(21, 5, 9));
    const QString opening = QStringLiteral("---- Quendal stack dump: ") +
                            QLocale().toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                            QLocale().toString(when.time(), QLocale::LongFormat) + QStringLiteral(" ----");
    const QString closing = QStringLiteral("---- End of Quendal stack dump ----");

    EXPECT_EQ(ExceptionReport::StackDump({}, when), QStringList({opening, closing}));
    EXPECT_EQ(ExceptionReport::StackDump({QStringLiteral("Deck::Play()"), QStringLiteral("main")}, when),
              QStringList({opening, QStringLiteral("Deck::Play()"), QStringLiteral("main"), closing}));
}

TEST(ExceptionReport, ExceptionsCarryTheStackOfTheirRaiser) {
    std::exception_ptr error;
    try {
        RaiseNilObjectFromHere();
    } catch (...) {
        error = std::current_exception();
    }
    const QStringList stack = ExceptionReport::StackOf(error);
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_TRUE(stack.filter(QStringLiteral("RaiseNilObjectFromHere")).size() == 1)
        << stack.join('\n').toStdString();

    const QStringList given = {QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(ExceptionReport::StackOf(std::make_exception_ptr(RuntimeException(QString(), given))), given);
    EXPECT_TRUE(ExceptionReport::StackOf(std::make_exception_ptr(std::bad_alloc())).isEmpty());
}

} // namespace
