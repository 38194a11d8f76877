#pragma once
// What an option needs of the controller that declared it: the identity its preference
// entries are filed under. The controller object answers it; tests give a fixed code.
#include <cstdint>

class DJControllerIdentity {
public:
    virtual ~DJControllerIdentity() = default;
    // The controller's four-character code packed big-endian ("XY12" is 0x58593132).
    virtual uint32_t GetUniqueID() const = 0;
};
