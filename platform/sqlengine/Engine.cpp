#include "sqlengine/Engine.h"

#include "sqlengine/Valentina.h"

#include <mutex>

namespace platform::sqlengine {

bool RegisterClasses() {
    static std::mutex mutex;
    static bool registered = false;
    std::lock_guard lock(mutex);
    if (!registered)
        registered = objrt::RegisterClass(ValentinaClassDefinition()) != nullptr;
    return registered;
}

} // namespace platform::sqlengine
