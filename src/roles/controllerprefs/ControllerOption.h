#pragma once
// An option that a loaded controller declares, which keeps its value in the
// preferences store under a key of its own (ModPrefs::ControllerPrefKey).
class ControllerOption {
public:
    virtual ~ControllerOption() = default;

    virtual void LoadValueFromPrefsFile() = 0;
    virtual void SaveValueToPrefsFile() = 0;
};
