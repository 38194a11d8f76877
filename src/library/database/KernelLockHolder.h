#pragma once
// Hold the database kernel lock, or the background query's properties lock, for one scope:
// taken at construction (waiting while another thread holds it), given back however the
// scope is left, an exception included.
#include "library/database/ModV4CC.h"

class KernelLockHolder {
public:
    KernelLockHolder() { ModV4CC::V4CC_EnterKernelMutexWhenAvailable(); }
    ~KernelLockHolder();
    KernelLockHolder(const KernelLockHolder&) = delete;
    KernelLockHolder& operator=(const KernelLockHolder&) = delete;
};

class PropertiesLockHolder {
public:
    PropertiesLockHolder() { ModV4CC::V4CC_EnterBackgroundQueryPropertiesMutexWhenAvailable(); }
    ~PropertiesLockHolder();
    PropertiesLockHolder(const PropertiesLockHolder&) = delete;
    PropertiesLockHolder& operator=(const PropertiesLockHolder&) = delete;
};
