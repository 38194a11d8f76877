#include "audio/AmbiroHelpBook.h"

#include "audio/AmbiroPlugin.h"

#include <variant>

int AmbiroHelpBook::RegisterMyHelpBook() {
    // With Ambiro missing there is no help book to register either: the folder-not-found
    // status the function itself gives when no help is installed.
    constexpr int kHelpNotFound = -43;
    if (!AmbiroPlugin::LoadStatus().ok())
        return kHelpNotFound;
    const auto result = AmbiroPlugin::Host().callFunction("RegisterMyHelpBook() as Integer");
    if (!result.ok())
        return kHelpNotFound;
    const int32_t* status = std::get_if<int32_t>(&result.value());
    return status ? *status : kHelpNotFound;
}
