#pragma once
// The database engine's classes, registered with the object runtime.
namespace platform::sqlengine {

// Registers the engine's classes once; later calls do nothing. False when a class could
// not be registered (its name taken by another).
bool RegisterClasses();

} // namespace platform::sqlengine
