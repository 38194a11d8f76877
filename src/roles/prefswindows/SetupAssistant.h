#pragma once
// The first-run assistant that chooses outputs, pitch lock and library options.
class SetupAssistant {
public:
    virtual ~SetupAssistant() = default;
    // Shows the assistant modally; true only when the user completed it (Done), which
    // stored its answers and wrote the preferences file.
    virtual bool Run() = 0;
};
