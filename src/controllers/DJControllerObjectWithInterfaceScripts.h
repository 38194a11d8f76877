#pragma once
// An owner of compiled interface scripts (a controller, a script timer): the loader asks it
// for the code to put around every script it compiles for it, and hands it each script that
// compiled.
#include <memory>
#include <string>

class DJControllerScript;

class DJControllerObjectWithInterfaceScripts {
public:
    virtual ~DJControllerObjectWithInterfaceScripts() = default;
    // Stores the script under its name, replacing an earlier one of that name.
    virtual void AddInterfaceScript(const std::string& name, std::shared_ptr<DJControllerScript> script) = 0;
    virtual void SetGenericCodeBefore(const std::string& text) = 0;
    virtual std::string GetGenericCodeBefore() const = 0;
    virtual void SetGenericCodeAfter(const std::string& text) = 0;
    virtual std::string GetGenericCodeAfter() const = 0;
};
