#include "library/ipod/ModiPod.h"

void ModiPod::FindAllConnectediPods() {}

void ModiPod::UpdateAllConnectediPods(uint32_t) {}

void ModiPod::CloseAllConnectediPods() {}
