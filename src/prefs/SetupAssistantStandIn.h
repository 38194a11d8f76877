#pragma once
// Stands in for the setup assistant until it exists: it completes at once and keeps the
// default settings.
#include "prefs/SetupAssistant.h"

class SetupAssistantStandIn : public SetupAssistant {
public:
    bool Run() override { return true; }
};
