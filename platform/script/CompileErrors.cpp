/*
 * Turns a compile error number into its message through a table in which the position, counted
 * from 1, is the number. A text may be reworded, but entries must not be inserted, removed or
 * reordered: without the fourth, error 5 would show the text of error 6, and so on to the end.
 * Diagnostics::Deliver looks up each recorded error here just before passing it to the handler.
 */
#include "script/CompileErrors.h"

#include <array>

namespace platform::script {

namespace {

// Index = error number - 1. Numbers no compile reports any more keep their place.
constexpr std::array<std::string_view, 42> kMessages{
    "Syntax does not make sense.",
    "Type mismatch.",
    "Select Case does not support that type of expression.",
    "The compiler is not implemented (obsolete).",
    "The parser's internal stack has overflowed.",
    "Too many parameters for this function.",
    "Not enough parameters for this function call.",
    "Wrong number of parameters for this function call.",
    "Parameters are incompatible with this function.",
    "Assignment of an incompatible data type.",
    "Undefined identifier.",
    "Undefined operator.",
    "Logic operations require Boolean operands.",
    "Array bounds must be integers.",
    "Can't call a non-function.",
    "Can't get an element from something that isn't an array.",
    "Not enough subscripts for this array's dimensions.",
    "Too many subscripts for this array's dimensions.",
    "Can't assign an entire array.",
    "Can't use an entire array in an expression.",
    "Can't pass an expression as a ByRef parameter.",
    "Duplicate identifier.",
    "The backend code generator failed.",
    "Ambiguous call to overloaded method.",
    "Multiple inheritance is not allowed.",
    "Cannot create an instance of an interface.",
    "Cannot implement a class as though it were an interface.",
    "Cannot inherit from something that is not a class.",
    "This class does not fully implement the specified interface.",
    "Event handlers cannot live outside of a class.",
    "It is not legal to ignore the result of a function call.",
    "Can't use 'Self' keyword outside of a class.",
    "Can't use 'Me' keyword outside of a class.",
    "Can't return a value from a Sub.",
    "An exception object required here.",
    "Obsolete.",
    "Obsolete.",
    "Obsolete.",
    "Obsolete.",
    "Destructors can't have parameters.",
    "Can't use 'Super' keyword outside of a class.",
    "Can't use 'Super' keyword in a class that has no parent.",
};

} // namespace

std::string_view CompileErrorMessage(int number) {
    // Checked before the subtraction, so 0 and negative numbers never turn into a huge index; 43
    // is the first number refused at the upper end.
    if (number < 1 || number > int(kMessages.size()))
        return "Unknown error";
    // Number 1 reads entry 0 and 42 reads entry 41. The view points at a string literal, so
    // callers may keep it without copying.
    return kMessages[size_t(number - 1)];
}

} // namespace platform::script
