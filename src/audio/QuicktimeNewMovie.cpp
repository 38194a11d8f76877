// New movies from property lists, and the audio contexts that bind them to a device.
#include "audio/ModQuicktimeExtensions.h"
#include "audio/MovieProperties.h"
#include "audio/NativeBytes.h"
#include "fourcc/FourCC.h"
#include "media/Movies.h"
#include "platform/audio/AudioContext.h"

#include <array>

namespace ModQuicktimeExtensions {

namespace {

using platform::FourCC;
using platform::media::NewMovieProperties;

// A one-byte Boolean.
template <bool NewMovieProperties::*Field>
int32_t SetFlag(const QByteArray& value, NewMovieProperties* properties) {
    if (value.size() != 1)
        return MovieProperties::kQTPropertyBadValueSizeErr;
    properties->*Field = value[0] != 0;
    return 0;
}

int32_t SetAudioContext(const QByteArray& value, NewMovieProperties* properties) {
    if (value.size() != qsizetype(sizeof(int32_t)))
        return MovieProperties::kQTPropertyBadValueSizeErr;
    properties->audioContext = NativeBytes::ReadOr0<int32_t>(value, 0);
    return 0;
}

struct NewMovieProperty {
    uint32_t propClass;
    uint32_t propID;
    int32_t (*apply)(const QByteArray& value, NewMovieProperties* properties);
};

const std::array kNewMovieProperties{
    NewMovieProperty{FourCC("mprp"), FourCC("actv"), SetFlag<&NewMovieProperties::active>},
    NewMovieProperty{FourCC("mprp"), FourCC("intn"), SetFlag<&NewMovieProperties::dontInteractWithUser>},
    NewMovieProperty{FourCC("mins"), FourCC("amop"), SetFlag<&NewMovieProperties::allowMediaOptimization>},
    NewMovieProperty{FourCC("audi"), FourCC("aucp"), SetFlag<&NewMovieProperties::preservesPitch>},
    NewMovieProperty{FourCC("ctxt"), FourCC("audi"), SetAudioContext},
};

const NewMovieProperty* FindNewMovieProperty(uint32_t propClass, uint32_t propID) {
    for (const NewMovieProperty& property : kNewMovieProperties) {
        if (property.propClass == propClass && property.propID == propID)
            return &property;
    }
    return nullptr;
}

} // namespace

// A property this layer does not know is marked and passed over, as the old platform did;
// a known one with a value of the wrong size fails the whole call, so that no movie is
// made with a setting other than the one asked for.
int32_t QTNewMovieFromProperties(std::vector<QTNewMoviePropertyElement>& properties, int32_t& movie) {
    NewMovieProperties settings;
    settings.active = false;
    for (QTNewMoviePropertyElement& element : properties) {
        const NewMovieProperty* property = FindNewMovieProperty(element.propClass, element.propID);
        element.propStatus = property ? property->apply(element.propValue, &settings)
                                      : MovieProperties::kQTPropertyNotSupportedErr;
        if (property && element.propStatus != 0)
            return element.propStatus;
    }
    int32_t made = 0;
    const int32_t status = platform::media::NewMovieFromProperties(settings, &made);
    if (status == 0)
        movie = made;
    return status;
}

int32_t QTAudioContextCreateForAudioDevice(const QString& deviceUID, int32_t& context) {
    int32_t made = 0;
    const int32_t status = platform::audio::AudioContextCreateForDevice(deviceUID.toStdString(), &made);
    if (status == 0)
        context = made;
    return status;
}

void QTAudioContextRelease(int32_t context) {
    platform::audio::AudioContextRelease(context);
}

} // namespace ModQuicktimeExtensions
