#include "prefswindows/assistant/ModalSetupAssistant.h"

#include "core/ModalHost.h"
#include "prefswindows/assistant/SetupAssistantWindow.h"

bool ModalSetupAssistant::Run() {
    SetupAssistantWindow window(machine_);
    ModalHost::ShowStartUpWindow(window);
    // However else the run ended (Quit, its window closed, a quit signal, the window never
    // shown after a quit request), nothing was stored and the next start asks again.
    return window.CompletedByDone() && !window.UserQuitDuringAssistant;
}
