#pragma once
// The first-run assistant that chooses outputs, pitch lock and library options.
class SetupAssistant {
public:
    virtual ~SetupAssistant() = default;
    // Shows the assistant modally; false when the user chose Quit in it.
    virtual bool Run() = 0;
};
