#pragma once
// The movie and track properties the program reads and writes, each with its value type
// and its conversion between the property's bytes (native byte order) and the movie
// layer's call.
#include <QByteArray>
#include <cstdint>

namespace MovieProperties {

// The old platform's numbers, which callers log.
inline constexpr int32_t kQTPropertyReadOnlyErr = -2191;
inline constexpr int32_t kQTPropertyNotSupportedErr = -2195;
inline constexpr int32_t kQTPropertyBadValueSizeErr = -2196;

struct Property {
    uint32_t propClass;
    uint32_t propID;
    uint32_t valueType;
    // `handle` is the movie for movie properties, the track for track properties.
    int32_t (*get)(int32_t handle, QByteArray* value);
    int32_t (*set)(int32_t handle, const QByteArray& value); // null: read only
};

// Null when the property is not supported.
const Property* FindMovieProperty(uint32_t propClass, uint32_t propID);
const Property* FindTrackProperty(uint32_t propClass, uint32_t propID);

} // namespace MovieProperties
