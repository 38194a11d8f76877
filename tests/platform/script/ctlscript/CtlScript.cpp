// ctlscript FILE: compiles a controller script against the test context, runs it and prints
// what it logs with DebugLog, one text a line. A compile error prints the compile-error
// listing (exit status 1); a run-time error prints "runtime error at line N: <kind>" (status 2).
// Lines of the file may end in LF, CR LF or CR: the script sees CR-separated lines.
#include "../ScriptTestContext.h"
#include "script/CompileErrors.h"
#include "script/Script.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

namespace {

using namespace platform::script;

std::string ScriptLines(std::string bytes) {
    if (bytes.ends_with('\n')) // ends the last line; it does not start another
        bytes.pop_back();
    if (bytes.ends_with('\r'))
        bytes.pop_back();
    std::string source;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r')
            continue;
        source += bytes[i] == '\n' ? '\r' : bytes[i];
    }
    return source;
}

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

char* NumberText(int index, char (&buffer)[32]) {
    std::snprintf(buffer, sizeof buffer, "%05d", index);
    return buffer;
}

void PrintListing(const std::string& name, std::string_view source, const std::map<int, int>& errorLines) {
    std::cout << "--cccc-- Error compiling script \"" << name << "\"\n";
    int index = 0;
    size_t start = 0;
    for (;;) {
        const size_t end = source.find('\r', start);
        const std::string text = Trimmed(
            source.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        char buffer[32];
        const std::string number = std::string("Line ") + NumberText(index, buffer);
        if (auto error = errorLines.find(index); error != errorLines.end()) {
            std::cout << number << " >>>>>:  " << text << '\n';
            std::cout << number << " Error:  " << CompileErrorMessage(error->second) << '\n';
        } else {
            std::cout << number << "      :  " << text << '\n';
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
        ++index;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ctlscript FILE\n";
        return 64;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "ctlscript: cannot read " << argv[1] << '\n';
        return 66;
    }
    Script script;
    script.Source = ScriptLines(std::string(std::istreambuf_iterator<char>(file), {}));
    script.Context = &scripttest::TestContext();
    std::map<int, int> errorLines;
    script.CompilerError = [&](int line, int number, std::string_view) { errorLines[line] = number; };
    if (!script.Precompile()) {
        PrintListing(argv[1], script.Source, errorLines);
        return 1;
    }
    scripttest::TestHost host([](const std::string& text) { std::cout << text << '\n'; });
    script.Host = &host;
    bool failed = false;
    script.RuntimeErrorEvent = [&](int line, const RuntimeError& error) {
        std::cout << "runtime error at line " << line << ": " << RuntimeErrorText(error) << '\n';
        failed = true;
    };
    script.Run();
    return failed ? 2 : 0;
}
