/*
 * Builds a libffi call at run time: each argument gets a storage cell, a type descriptor and a
 * pointer to its cell, in three parallel arrays that ffi_prep_cif and ffi_call read.
 */
#include "extlib/ForeignCall.h"

#include <ffi.h>

#include <vector>

namespace platform::extlib {

bool CallReturningInt32(void* function, std::span<const ForeignArgument> arguments, int32_t& result) {
    if (!function)
        return false;
    // One storage cell per argument: libffi reads each value through a pointer to it.
    union Cell {
        int32_t int32;
        int64_t int64;
        void* pointer;
    };
    // The arrays get their full size here and never grow, so the pointers to cells stored in
    // values stay valid through ffi_call.
    std::vector<Cell> cells(arguments.size());
    std::vector<ffi_type*> types(arguments.size());
    std::vector<void*> values(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        switch (arguments[i].kind) {
        case ForeignArgument::Kind::Int32:
            // Keeps the low 32 bits: a value of 0xFFFFFFFF is passed as -1.
            cells[i].int32 = int32_t(arguments[i].value);
            types[i] = &ffi_type_sint32;
            break;
        case ForeignArgument::Kind::Int64:
            cells[i].int64 = arguments[i].value;
            types[i] = &ffi_type_sint64;
            break;
        case ForeignArgument::Kind::Pointer:
            cells[i].pointer = reinterpret_cast<void*>(uintptr_t(arguments[i].value));
            types[i] = &ffi_type_pointer;
            break;
        }
        values[i] = &cells[i];
    }
    ffi_cif cif;
    // On failure result keeps its old value, so a caller must test the return value first.
    if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, unsigned(arguments.size()), &ffi_type_sint32, types.data()) !=
        FFI_OK)
        return false;
    // libffi widens a small integer result to a whole register.
    ffi_arg returned = 0;
    ffi_call(&cif, reinterpret_cast<void (*)()>(function), &returned, values.data());
    // Drops the widened upper bits before the sign is read: 0xFFFFFFFF in the low half gives -1.
    result = int32_t(uint32_t(returned));
    return true;
}

} // namespace platform::extlib
