#include "ModPrefsStartUp.h"
#include "core/App.h"
#include "core/Menu.h"
#include "subsystems/Subsystems.h"
#include "tasks/FreeMemoryReturn.h"

int main(int argc, char** argv) {
    App app(argc, argv);
    Subsystems::Install(Subsystems::Standard());
    platform::tasks::StartReturningFreeMemory();
    // The menu bar exists before start-up, so that every window can show it.
    Menu::Instance();
    app.SetStartUpSequence(ModPrefs::InitialiseApplication);
    app.SetShutDownSequence(ModPrefs::CloseApplication);
    const int status = app.Run();
    Subsystems::Release();
    return status;
}
