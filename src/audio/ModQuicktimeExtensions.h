#pragma once
// A thin, typed layer over the movie calls the audio environment makes. Movies, tracks,
// media, media handlers and audio contexts are handles (0 none); the module owns none of
// them. Times are 32-bit values in the movie's time scale; rates 16.16 fixed point (65536
// normal speed); volumes 8.8 fixed point (256 unity). Property classes, IDs and value
// types are four-character codes; property values are blocks of native-order bytes.
// Statuses are the movie layer's (0 success). "The sound track at trackIndex" is the
// trackIndex-th sound track of the movie, from 1. Main thread only.
#include "audio/QTAudioVolumeLevels.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace ModQuicktimeExtensions {

// One property of a new movie: the value is the property's bytes (a Boolean is one byte,
// an audio context four); the status is set for each property by QTNewMovieFromProperties.
struct QTNewMoviePropertyElement {
    uint32_t propClass = 0;
    uint32_t propID = 0;
    QByteArray propValue;
    int32_t propStatus = 0;
};

// The status of the last movie call this module made.
int32_t QTGetMoviesError();
int32_t QTGetMovieTimeScale(int32_t movie);
// The current time, cut to the 32-bit range.
int32_t QTGetMovieTime(int32_t movie);
int32_t QTGetMoviePreferredRate(int32_t movie);
int32_t QTPrerollMovie(int32_t movie, int32_t time, int32_t rate);
// Delivers the movie callbacks that have come due.
void QTMoviesTask();
// Only the low 16 bits of `volume` count, sign-extended: 65536 + 256 sets 256.
void QTSetMovieVolume(int32_t movie, int32_t volume);
int32_t QTGetMovieIndTrackType(int32_t movie, int32_t index, uint32_t trackType, uint32_t flags);
int32_t QTGetTrackMedia(int32_t track);
// The handler of the sound track's media (the media itself stands for its handler); -1
// when a step gives a negative value.
int32_t QTGetMediaHandler(int32_t movie, int32_t trackIndex);
// Bass and treble from -256 to 256, 0 flat. The status is dropped.
void QTMediaSetSoundBassAndTreble(int32_t movie, int32_t trackIndex, int32_t bass, int32_t treble);
void QTSetTrackVolume(int32_t movie, int32_t trackIndex, int32_t volume);
int32_t QTInsertMovieSegment(int32_t sourceMovie, int32_t destinationMovie, int32_t sourceIn,
                             int32_t sourceDuration, int32_t destinationIn);
int32_t QTInsertEmptyMovieSegment(int32_t movie, int32_t destinationIn, int32_t duration);

// The property's value type, size in bytes and flags (1 can be read, 2 can be written);
// written only on success.
int32_t QTGetMoviePropertyInfo(int32_t movie, uint32_t propClass, uint32_t propID, uint32_t& valueType,
                               int& size, double& flags);
// `value` becomes a new block of `size` bytes holding the property and `sizeUsed` the bytes
// it takes, whatever the status.
int32_t QTGetMovieProperty(int32_t movie, uint32_t propClass, uint32_t propID, int size, QByteArray& value,
                           int& sizeUsed);
// Writes the first `size` bytes of `value`; kParamErr when the block is shorter.
int32_t QTSetMovieProperty(int32_t movie, uint32_t propClass, uint32_t propID, int size,
                           const QByteArray& value);
int32_t QTGetTrackPropertyInfo(int32_t movie, int32_t trackIndex, uint32_t propClass, uint32_t propID,
                               uint32_t& valueType, int& size, double& flags);
int32_t QTGetTrackProperty(int32_t movie, int32_t trackIndex, uint32_t propClass, uint32_t propID, int size,
                           QByteArray& value, int& sizeUsed);
int32_t QTSetTrackProperty(int32_t movie, int32_t trackIndex, uint32_t propClass, uint32_t propID, int size,
                           const QByteArray& value);

// A new movie made from the properties; `movie` is set only on success.
int32_t QTNewMovieFromProperties(std::vector<QTNewMoviePropertyElement>& properties, int32_t& movie);

int32_t QTSetMovieAudioVolumeMeteringEnabled(int32_t movie, uint32_t meteringType, bool enable);
int32_t QTSetTrackAudioVolumeMeteringEnabled(int32_t movie, int32_t trackIndex, bool enable);
// Fills both records in place with the levels (dB) of as many channels as they hold and the
// track has, and sets their channel count to that number; on failure nothing changes.
int32_t QTGetTrackAudioVolumeLevels(int32_t movie, int32_t trackIndex, QTAudioVolumeLevels& averageLevels,
                                    QTAudioVolumeLevels& peakLevels);

// A new audio context on the device with that unique ID; `context` is set only on success.
int32_t QTAudioContextCreateForAudioDevice(const QString& deviceUID, int32_t& context);
void QTAudioContextRelease(int32_t context);

// Routes the movie to one channel (from 0) of the device it plays to: the channel gets the
// mono label, every other channel none. kParamErr (-50), the movie left as it was, for a
// channel the device lacks.
int32_t MapMovieToMonoDeviceChannel(int32_t movie, int deviceChannel);
// Routes the movie's left and right to firstDeviceChannel and the channel after it.
// kParamErr (-50), the movie left as it was, unless the device has both channels.
int32_t MapMovieToStereoDeviceChannels(int32_t movie, int firstDeviceChannel);

} // namespace ModQuicktimeExtensions
