#pragma once
// Collects a compile's errors and hands them to the caller's handler in the order of their
// lines (errors of one line in the order they were found), once the compile has ended.
#include <functional>
#include <string_view>
#include <vector>

namespace platform::script {

// The compile-error event: line (index of the CR-separated piece of the source), error number
// (CompileErrors.h) and its message.
using CompileErrorHandler = std::function<void(int line, int number, std::string_view message)>;

// Thrown once the error limit is reached, or when nesting is too deep to go on: the compile
// ends there.
struct CompileStopped {};

class Diagnostics {
public:
    static constexpr int kMaxErrors = 100;

    // Records one error; throws CompileStopped once kMaxErrors were recorded.
    void Report(int line, int number);
    int Count() const { return int(errors_.size()); }
    // Hands every recorded error to `handler`, sorted by line.
    void Deliver(const CompileErrorHandler& handler);

private:
    struct Recorded {
        int line;
        int number;
    };
    std::vector<Recorded> errors_;
};

} // namespace platform::script
