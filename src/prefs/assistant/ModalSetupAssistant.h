#pragma once
// The setup assistant of start-up: its window, run modally once.
#include "prefs/SetupAssistant.h"
#include "prefs/assistant/MachineFacts.h"

class ModalSetupAssistant : public SetupAssistant {
public:
    explicit ModalSetupAssistant(const MachineFacts& machine = MachineFacts::ThisMachine())
        : machine_(machine) {}
    bool Run() override;

private:
    const MachineFacts& machine_;
};
