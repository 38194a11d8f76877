#pragma once
// The phone backend for real phones: libimobiledevice over the USB mux daemon (usbmuxd).
#include "phone/PhoneBackend.h"

#include <memory>

namespace platform {

std::unique_ptr<PhoneBackend> MakeImobiledeviceBackend();

} // namespace platform
