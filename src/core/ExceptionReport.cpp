/*
 * Turns an uncaught exception into text: a fatal message, made of a prefix for its kind and its
 * own message, and a stack dump framed by two marker lines. The exception arrives as an
 * exception_ptr, so FatalMessage and StackOf each rethrow it and learn its type from their own
 * catch clauses. FatalMessage then tests the rows of kindPrefixes in order, while StackOf yields
 * lines in the form StackDump takes.
 */
#include "core/ExceptionReport.h"

#include "core/Exceptions.h"

#include <QLocale>
#include <new>
#include <stdexcept>
#include <typeinfo>

namespace ExceptionReport {

namespace {

template <class... Kinds>
bool IsAnyOf(const std::exception& error) {
    // The cast also matches classes derived from a kind, and the fold stops at the first match.
    return ((dynamic_cast<const Kinds*>(&error) != nullptr) || ...);
}

struct KindPrefix {
    bool (*matches)(const std::exception&);
    const char* prefix;
};

// In the order they are tested.
const KindPrefix kindPrefixes[] = {
    {IsAnyOf<CocoaException>, "A CocoaException has occured. "},
    {IsAnyOf<IllegalCastException, std::bad_cast>, "An IllegalCastException has occured. "},
    {IsAnyOf<KeyNotFoundException>, "A KeyNotFoundException has occured. "},
    {IsAnyOf<NilObjectException>, "A NilObjectException has occured. "},
    {IsAnyOf<OutOfBoundsException, std::out_of_range>, "An OutOfBoundsException has occured. "},
    {IsAnyOf<OutOfMemoryException, std::bad_alloc>,
     "An OutOfMemoryException has occured. Please assign more memory to this application. "},
    {IsAnyOf<RegExException>, "A RegExException has occured. "},
    {IsAnyOf<ShellNotRunningException>, "A ShellNotRunningException has occured. "},
    {IsAnyOf<StackOverflowException>, "A StackOverflowException has occured. "},
    {IsAnyOf<TypeMismatchException>, "A TypeMismatchException has occured. "},
};

const char* const unknownPrefix = "An unknown error occured. ";

QString PrefixOf(const std::exception& error) {
    // An error of two kinds gets the earlier row's prefix: one that is both a CocoaException and a
    // KeyNotFoundException is reported as a CocoaException.
    for (const KindPrefix& kind : kindPrefixes)
        if (kind.matches(error))
            return QString::fromUtf8(kind.prefix);
    return QString::fromUtf8(unknownPrefix);
}

QString MessageOf(const std::exception& error) {
    if (const auto* runtime = dynamic_cast<const RuntimeException*>(&error))
        return runtime->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

QStringList StackDump(const QStringList& stack, const QDateTime& when) {
    const QLocale locale;
    QStringList lines;
    lines.append(QStringLiteral("---- Quendal stack dump: ") +
                 locale.toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                 locale.toString(when.time(), QLocale::LongFormat) + QStringLiteral(" ----"));
    lines.append(stack);
    lines.append(QStringLiteral("---- End of Quendal stack dump ----"));
    return lines;
}

QStringList StackOf(std::exception_ptr error) {
    try {
        // The pointer must not be null, since rethrowing a null exception_ptr is undefined.
        std::rethrow_exception(error);
    } catch (const RuntimeException& runtime) {
        return runtime.Stack();
    } catch (...) {
        return {};
    }
}

QString FatalMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        // std::out_of_range("x") gives "An OutOfBoundsException has occured. x".
        return PrefixOf(known) + MessageOf(known);
    } catch (...) {
        return QString::fromUtf8(unknownPrefix);
    }
}

} // namespace ExceptionReport
