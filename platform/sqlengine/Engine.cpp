/*
 * Hands the engine's class definitions to the object runtime under one lock, so that threads
 * calling at the same time cannot both run the registration.
 */
#include "sqlengine/Engine.h"

#include "sqlengine/BackgroundQuery.h"
#include "sqlengine/Cursor.h"
#include "sqlengine/Database.h"
#include "sqlengine/Field.h"
#include "sqlengine/Table.h"
#include "sqlengine/Valentina.h"

#include <mutex>

namespace platform::sqlengine {

bool RegisterClasses() {
    static std::mutex mutex;
    static bool registered = false;
    std::lock_guard lock(mutex);
    if (!registered) {
        registered = true;
        // RegisterClass stands left of the &&, so one failure does not keep the remaining classes
        // from being tried.
        for (auto definition : {ValentinaClassDefinition, DatabaseClassDefinition, TableClassDefinition,
                                CursorClassDefinition, FieldClassDefinition, BackgroundQueryClassDefinition})
            registered = objrt::RegisterClass(definition()) != nullptr && registered;
    }
    return registered;
}

} // namespace platform::sqlengine
