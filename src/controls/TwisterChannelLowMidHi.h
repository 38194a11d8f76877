#pragma once
// The base of the EQ band knobs (the rack's "ChannelLow", "ChannelMid", "ChannelHi" 1-4,
// index = deck). It owns two backdrops, one for ordinary tracks and one for protected
// tracks, labels them with their dB range, and shows the one that fits the deck's track.
// The band classes paint the artwork and supply MovedAction.
#include "controls/Twister.h"

class TwisterChannelLowMidHi : public Twister, public RackEQKnobScale {
public:
    static constexpr int kWidth = 54; // backdrop size, pixels
    static constexpr int kHeight = 46;
    static constexpr QPoint kAttenuationLabelAt{0, 33};
    static constexpr QPoint kGainLabelAt{27, 33};

    using Twister::Twister;

    QImage UnprotectedBackgroundImage; // backdrop for ordinary tracks
    QImage ProtectedBackgroundImage;   // backdrop while the deck plays a protected AAC file

    // The centre, then both backdrops made again.
    void ResetValues() override;
    // Two new blank backdrops of the knob's size.
    void RecreateBackgroundImages() override;
    // Draws the label of an attenuation (dB, below 0) and of a gain (dB, above 0), lit when
    // active; a value without a label leaves its side as it was.
    virtual void DrawEQRangeValues(QPainter& g, int attenuation, int gain, bool active);
    // Shows the backdrop for the deck's track and draws the frame again over it.
    void CurrentMovieHasChanged() override;
};
