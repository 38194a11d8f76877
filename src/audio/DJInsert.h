#pragma once
// The program's view of Ambiro's plug-in class "DJInsert": one deck EQ on one movie's sound
// track. The object's native record, and the callbacks that read it, live in libAmbiro.so;
// the program registers them on the track by their addresses (QTAudioContextInsert).
// Main thread only.
#include "plugin/PluginObject.h"

#include <cstdint>
#include <memory>

class DJInsert {
public:
    // A new insert made through the plug-in host that loaded libAmbiro.so; null when
    // Ambiro is not loaded or refuses the object.
    static std::shared_ptr<DJInsert> New();

    // The movie whose sound the insert filters (0 until set).
    int64_t inMovieHandle() const;
    void SetInMovieHandle(int64_t movie);

    // Addresses of the native record (the callbacks' user data) and of the three callbacks.
    int64_t GetDJInsertDataRef();
    int64_t GetProcessDataCallbackAddress();
    int64_t GetResetDataCallbackAddress();
    int64_t GetFinalizeDataCallbackAddress();

    // Ambiro's statuses (0 success); gains in dB.
    int32_t Initialise();
    int32_t SetBass(float amountDB);
    int32_t SetMid(float amountDB);
    int32_t SetTreble(float amountDB);

    explicit DJInsert(platform::plugin::PluginObject object) : object_(std::move(object)) {}

private:
    int64_t Address(const char* declaration);
    int32_t SetBand(const char* declaration, float amountDB);

    platform::plugin::PluginObject object_;
};
