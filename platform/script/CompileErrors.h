#pragma once
// Compile error numbers and their messages. Bundle authors see the numbers' messages in the
// compile error listing; the numbers are fixed, so tools and tests can match them.
#include <string_view>

namespace platform::script {

enum CompileError : int {
    kSyntaxError = 1,
    kTypeMismatch = 2,
    kSelectCaseType = 3,
    kNestingTooDeep = 5,
    kTooManyParameters = 6,
    kNotEnoughParameters = 7,
    kWrongNumberOfParameters = 8,
    kIncompatibleParameters = 9,
    kIncompatibleAssignment = 10,
    kUndefinedIdentifier = 11,
    kUndefinedOperator = 12,
    kLogicNeedsBooleans = 13,
    kArrayBoundsMustBeIntegers = 14,
    kCallOfNonFunction = 15,
    kElementOfNonArray = 16,
    kNotEnoughSubscripts = 17,
    kTooManySubscripts = 18,
    kAssignmentOfEntireArray = 19,
    kEntireArrayInExpression = 20,
    kDuplicateIdentifier = 22,
    kAmbiguousOverload = 24,
    kIgnoredFunctionResult = 31,
    kValueReturnedFromSub = 34,
};

// The message of an error number: the table's text for 1 to 42, "Unknown error" otherwise.
std::string_view CompileErrorMessage(int number);

} // namespace platform::script
