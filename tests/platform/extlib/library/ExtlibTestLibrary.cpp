// A library as a controller bundle would carry one: functions of 0 to 9 int32 arguments and of
// int64 and pointer arguments, each recording what it was given; variables the tests read and
// lay memory blocks over; and a kept callback it calls at once or from a thread of its own.
#include <cstdint>
#include <thread>

extern "C" {

// The last pointer ExtlibTest_Pointer was given.
void* ExtlibTest_LastPointer;
// A table that must never be written.
const int32_t ExtlibTest_Constants[4] = {11, 22, 33, 44};
// The last call: the number of 32-bit words it recorded, then the words (an int64 as its low
// and high halves). Defined after the other variables, so that the byte past its end starts
// none of them (the tests ask for a view there and must get none).
int32_t ExtlibTest_Record[10];
}

namespace {

void* keptCallback = nullptr;
int32_t keptArity = 0;
std::thread caller;

void Record(std::initializer_list<int32_t> words) {
    ExtlibTest_Record[0] = int32_t(words.size());
    int32_t index = 1;
    for (const int32_t word : words)
        ExtlibTest_Record[index++] = word;
}

// Each argument weighted by its position, so that an argument in the wrong place shows.
int32_t Weighted(std::initializer_list<int32_t> arguments) {
    Record(arguments);
    uint32_t sum = 0, position = 1;
    for (const int32_t argument : arguments)
        sum += position++ * uint32_t(argument);
    return int32_t(sum);
}

uint32_t CallKept(uint32_t tag, uint32_t sequence) {
    // The arguments after the tag and the sequence number are 102, 103, ...
    using F1 = uint32_t (*)(uint32_t);
    using F2 = uint32_t (*)(uint32_t, uint32_t);
    using F3 = uint32_t (*)(uint32_t, uint32_t, uint32_t);
    using F9 = uint32_t (*)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                            uint32_t);
    switch (keptArity) {
    case 1:
        return reinterpret_cast<F1>(keptCallback)(tag);
    case 2:
        return reinterpret_cast<F2>(keptCallback)(tag, sequence);
    case 3:
        return reinterpret_cast<F3>(keptCallback)(tag, sequence, 102);
    case 9:
        return reinterpret_cast<F9>(keptCallback)(tag, sequence, 102, 103, 104, 105, 106, 107, 108);
    default:
        return 0xffffffff;
    }
}

} // namespace

extern "C" {

int32_t ExtlibTest_Args0() {
    return Weighted({});
}
int32_t ExtlibTest_Args1(int32_t a1) {
    return Weighted({a1});
}
int32_t ExtlibTest_Args2(int32_t a1, int32_t a2) {
    return Weighted({a1, a2});
}
int32_t ExtlibTest_Args3(int32_t a1, int32_t a2, int32_t a3) {
    return Weighted({a1, a2, a3});
}
int32_t ExtlibTest_Args4(int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
    return Weighted({a1, a2, a3, a4});
}
int32_t ExtlibTest_Args5(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    return Weighted({a1, a2, a3, a4, a5});
}
int32_t ExtlibTest_Args6(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6) {
    return Weighted({a1, a2, a3, a4, a5, a6});
}
int32_t ExtlibTest_Args7(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7) {
    return Weighted({a1, a2, a3, a4, a5, a6, a7});
}
int32_t ExtlibTest_Args8(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                         int32_t a8) {
    return Weighted({a1, a2, a3, a4, a5, a6, a7, a8});
}
int32_t ExtlibTest_Args9(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6, int32_t a7,
                         int32_t a8, int32_t a9) {
    return Weighted({a1, a2, a3, a4, a5, a6, a7, a8, a9});
}

// An int32, an int64 and an int32 (a Boolean arrives as an int32).
int32_t ExtlibTest_Mixed(int32_t a, int64_t b, int32_t c) {
    Record({a, int32_t(uint64_t(b)), int32_t(uint64_t(b) >> 32), c});
    return 77;
}

int32_t ExtlibTest_Int64(int64_t value) {
    Record({int32_t(uint64_t(value)), int32_t(uint64_t(value) >> 32)});
    return 64;
}

int32_t ExtlibTest_Pointer(void* pointer) {
    ExtlibTest_LastPointer = pointer;
    return 1;
}

// Keeps a callback taking `arity` (1, 2, 3 or 9) uint32 arguments.
int32_t ExtlibTest_KeepCallback(void* callback, int32_t arity) {
    keptCallback = callback;
    keptArity = arity;
    return 0;
}

// Calls the kept callback `count` times, now, with (tag, 0), (tag, 1), ...
int32_t ExtlibTest_CallNow(int32_t tag, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        CallKept(uint32_t(tag), uint32_t(i));
    return count;
}

// The same from a thread of the library's own, which runs on after the call returns.
int32_t ExtlibTest_CallFromThread(int32_t tag, int32_t count) {
    if (caller.joinable())
        return -1;
    caller = std::thread([tag, count] { ExtlibTest_CallNow(tag, count); });
    return 0;
}

int32_t ExtlibTest_JoinThread() {
    if (caller.joinable())
        caller.join();
    return 0;
}
}
