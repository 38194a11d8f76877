/*
 * Captures the calling thread's stack as text, innermost frame first. Raw addresses are collected,
 * the capture's own leading frames are skipped, and each remaining address becomes a function name
 * or, failing that, a module offset or bare address.
 */
#include "core/StackTrace.h"

#include <QFileInfo>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>

namespace StackTrace {

namespace {

// Deeper stacks lose their outermost frames.
constexpr int MaximumFrames = 64;

QString Demangled(const char* symbol) {
    int status = 0;
    // The demangler allocates with malloc, hence free; a name it rejects is returned unchanged.
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : symbol);
}

QString Describe(void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return QStringLiteral("0x") + QString::number(quintptr(address), 16);
    if (info.dli_sname != nullptr)
        return Demangled(info.dli_sname);
    // Relative to the module's load address, so it stays comparable between runs: base 0x1000 and
    // address 0x1a2b give "+0xa2b".
    const quintptr offset = quintptr(address) - quintptr(info.dli_fbase);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() + QStringLiteral("+0x") +
           QString::number(offset, 16);
}

// The frames before the caller's: this function's own and, under a sanitizer, the
// interceptor of backtrace().
int OwnFrames(void* const* frames, int count) {
    for (int i = 0; i < count; ++i) {
        Dl_info info{};
        if (dladdr(frames[i], &info) != 0 && info.dli_saddr == reinterpret_cast<void*>(&Capture))
            return i + 1;
    }
    return 1;
}

} // namespace

QStringList Capture() {
    void* frames[MaximumFrames];
    const int count = backtrace(frames, MaximumFrames);
    QStringList entries;
    for (int i = OwnFrames(frames, count); i < count; ++i)
        entries.append(Describe(frames[i]));
    return entries;
}

} // namespace StackTrace
