#pragma once
// The setup assistant of start-up: its window, run modally once.
#include "prefs/assistant/MachineFacts.h"
#include "prefs/roles/SetupAssistant.h"

class ModalSetupAssistant : public SetupAssistant {
public:
    explicit ModalSetupAssistant(const MachineFacts& machine = MachineFacts::ThisMachine())
        : machine_(machine) {}
    bool Run() override;

private:
    const MachineFacts& machine_;
};
