#pragma once
// Calls a C function of a loaded library with arguments built at run time. The function is
// taken to return a 32-bit int; each argument is passed with its own C type, so the called
// function reads exactly the arguments it was given.
#include <cstdint>
#include <span>

namespace platform::extlib {

struct ForeignArgument {
    enum class Kind { Int32, Int64, Pointer };
    Kind kind = Kind::Int32;
    int64_t value = 0; // an Int32 in its low 32 bits; a Pointer as the address
};

// False when the call could not be prepared (the function was not called).
bool CallReturningInt32(void* function, std::span<const ForeignArgument> arguments, int32_t& result);

} // namespace platform::extlib
