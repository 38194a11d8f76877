#pragma once
// The base of the EQ band knobs (the rack's "ChannelLow", "ChannelMid", "ChannelHi" 1-4,
// index = deck). It owns two backdrops, one for ordinary tracks and one for protected
// tracks, labels them with their dB range, and shows the one that fits the deck's track.
// The band classes (TwisterChannelLow, TwisterChannelMid, TwisterChannelHi) say which
// preferences, pictures and environment call are theirs, and build on the helpers here.
#include "controls/Twister.h"

class AMB_Base;

class TwisterChannelLowMidHi : public Twister, public RackEQKnobScale {
public:
    static constexpr int kWidth = 54; // backdrop size, pixels
    static constexpr int kHeight = 46;
    static constexpr QPoint kBandLabelAt{0, 41};
    static constexpr QPoint kAttenuationLabelAt{0, 33};
    static constexpr QPoint kGainLabelAt{27, 33};
    // The range a protected track's backdrop shows, dB.
    static constexpr int kProtectedAttenuation = -4;
    static constexpr int kProtectedGain = 4;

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

    // The amount the EQ insert takes for a knob angle (degrees, -160..160): the band's gain
    // in dB divided by 20, linear from 0 at the centre to `attenuation` (dB, below 0) fully
    // left and to `gain` (dB, above 0) fully right. Computed in double, held in float.
    static float EQAmount(double angle, int attenuation, int gain);

    // What sets one band apart: its range preferences, its environment call and the
    // pictures of its two backdrops.
    struct Band {
        const int* attenuation; // the range preferences, dB
        const int* gain;
        void (AMB_Base::*send)(int deck, float amount);
        const char* label;         // the band's label on the ordinary backdrop
        const char* protectedBack; // the protected backdrop's knob back and label
        const char* protectedLabel;
        bool protectedRangeActive; // the protected range labels lit or dimmed
    };

protected:
    // Sends the band's amount for the angle when the deck holds a track.
    void SendEQAmount(const Band& band);
    // Paints both backdrops for the band and puts up the one for the deck's track.
    void PaintBackdrops(const Band& band);
    // Whether the deck's track is a protected AAC file (no environment: no track).
    bool DeckTrackIsProtected() const;
};
