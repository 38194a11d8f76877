#pragma once
// The library of a connected phone. Its tracks are read from the phone itself, over the file
// service connection the phone connector opened and keeps.
#include "library/sources/iBaseLibrary.h"

#include <cstdint>

class iPhoneFileReadLibrary : public iBaseLibrary {
public:
    explicit iPhoneFileReadLibrary(QString name = {}, std::shared_ptr<TrackRows> database = {})
        : iBaseLibrary(LibrarySourceKind::iPhone, std::move(name), std::move(database)) {}

    // The phone's device id and its open file-service connection (ids of the phone layer).
    uint32_t DevicePtr = 0;
    uint32_t AFCConnectionPtr = 0;
};
