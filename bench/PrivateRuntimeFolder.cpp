// Linked into every benchmark: a private runtime folder when the environment names none.
// Qt looks for $XDG_RUNTIME_DIR when it starts a GUI application and warns on the standard
// error when it is missing (a session without a login manager, a container, a CI job); a
// benchmark's output is read for warnings, so each benchmark makes its own folder (mode 0700,
// as Qt asks of it) before main runs, and removes it at exit.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        if (std::getenv("XDG_RUNTIME_DIR"))
            return;
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        std::string pattern =
            ((error ? std::filesystem::path("/tmp") : temporary) / "quendal-bench-XXXXXX").string();
        // mkdtemp makes the folder readable by its owner alone.
        if (mkdtemp(pattern.data()) && setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1) == 0)
            path_ = pattern;
    }
    ~PrivateRuntimeFolder() {
        if (path_.empty())
            return;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string path_;
};

const PrivateRuntimeFolder folder;

} // namespace
