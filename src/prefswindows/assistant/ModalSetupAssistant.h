#pragma once
// The setup assistant of start-up: its window, run modally once.
#include "prefswindows/assistant/MachineFacts.h"
#include "roles/prefswindows/SetupAssistant.h"

class ModalSetupAssistant : public SetupAssistant {
public:
    explicit ModalSetupAssistant(const MachineFacts& machine = MachineFacts::ThisMachine())
        : machine_(machine) {}
    bool Run() override;

private:
    const MachineFacts& machine_;
};
