/*
 * Draws the mixer's backdrop and places its controls from one calculation, MixerStrips::ForWidth,
 * so labels, separators and controls agree for a given width. Strip 1 holds the cue level, strips
 * 2 to 5 the channels and strip 6 the master. Minimising hides the controls where they are;
 * maximising lays them out again before showing them.
 */
#include "rack/devices/RackDeviceInternalMixer.h"

#include "controls/RackGeometry.h"
#include "controls/SkinPictures.h"
#include "rack/RackMainWindow.h"
#include "rack/devices/MixerStrips.h"

namespace {

// One control's place within a channel strip. The same table serves all four channels, each adding
// its own strip's content x.
struct Placement {
    const char* name;
    int dx;  // from the strip's content x
    int top; // below the device's top
};

// A channel strip, in the order its controls are placed.
const Placement kChannel[] = {
    {"ChannelGain", 0, 9}, {"ChannelCueSwitch", 64, 8}, {"ChannelVU", 131, 86}, {"ChannelVolSlider", 67, 76},
    {"ChannelHi", 0, 58},  {"ChannelMid", 0, 107},      {"ChannelLow", 0, 156}};

} // namespace

void RackDeviceInternalMixer::Open() {
    MaximisedHeight = 209;
    MinimisedHeight = 28;
}

void RackDeviceInternalMixer::PaintBackground() {
    DrawPanel(QStringLiteral("rack_mixer_max"));
    if (Minimised())
        return;
    const int h = height();
    const MixerStrips strips = MixerStrips::ForWidth(width());
    // Strip 1 gets neither a label picture nor a separator from this loop. Strip i carries the
    // picture of channel i - 1, so strip 2 shows "rack_mixer_max_1".
    for (size_t i = 2; i <= 6; ++i) {
        if (i <= 5)
            DrawPicture(SkinPictures::Named(QStringLiteral("rack_mixer_max_%1").arg(i - 1)),
                        strips.content[i], 2);
        else
            DrawPicture(SkinPictures::Named(QStringLiteral("rack_mixer_max_master")), strips.content[i] - 30,
                        2);
        // The two-pixel separator straddles the boundary: with a strip starting at 199 it covers
        // columns 198 and 199. At the full height of 209 it runs from row 50 to row 195.
        const int x = strips.left[i] - 1;
        DrawInto(QRect(x, 50, 2, h - 63),
                 [&](QPainter& g) { g.fillRect(x, 50, 2, h - 63, QColor(102, 102, 102)); });
    }
}

void RackDeviceInternalMixer::SetControlPositions() {
    const RackMainWindow* rack = RackMainWindow::Current();
    if (!rack || Minimised())
        return;
    using namespace RackGeometry;
    // At a width of 1038 each strip is 160 wide, so strip 2 starts at 199 and its content, 154
    // wide, at 202. The meter of channel 1 then goes to 202 + 131 = 333.
    const MixerStrips strips = MixerStrips::ForWidth(width());
    const int t = Top(*this);
    auto place = [&](const QString& name, int index, int left, int top) {
        QWidget& control = rack->Get<QWidget>(name, index);
        SetLeft(control, left);
        SetTop(control, t + top);
    };
    place(QStringLiteral("CueLevelTwister"), ControlRegistry::kNoIndex, strips.content[1], 107);
    // Channel k sits in strip k + 1, because the cue level takes the first strip.
    for (int k = 1; k <= 4; ++k)
        for (const Placement& p : kChannel)
            place(QString::fromLatin1(p.name), k, strips.content[size_t(k) + 1] + p.dx, p.top);
    // Index 0 of the volume sliders belongs to the master strip; 1 to 4 are the channels.
    place(QStringLiteral("ChannelVolSlider"), 0, strips.content[6], 76);
    place(QStringLiteral("MasterVULeft"), ControlRegistry::kNoIndex, strips.content[6] + 76, 86);
    place(QStringLiteral("MasterVURight"), ControlRegistry::kNoIndex, strips.content[6] + 88, 86);
}

// Shows or hides everything that SetControlPositions places. The channel names repeat those in
// kChannel, so a control added there must be added here too, or it would stay visible over the
// minimised panel.
void RackDeviceInternalMixer::ShowStripControls(bool visible) {
    const RackMainWindow* rack = RackMainWindow::Current();
    for (int k = 1; k <= 4; ++k)
        for (const char* name : {"ChannelGain", "ChannelCueSwitch", "ChannelVU", "ChannelVolSlider",
                                 "ChannelHi", "ChannelMid", "ChannelLow"})
            rack->Get<QWidget>(QString::fromLatin1(name), k).setVisible(visible);
    rack->Get<QWidget>(QStringLiteral("CueLevelTwister")).setVisible(visible);
    rack->Get<QWidget>(QStringLiteral("ChannelVolSlider"), 0).setVisible(visible);
    rack->Get<QWidget>(QStringLiteral("MasterVULeft")).setVisible(visible);
    rack->Get<QWidget>(QStringLiteral("MasterVURight")).setVisible(visible);
}

void RackDeviceInternalMixer::MinimiseWork() {
    ShowStripControls(false);
}

void RackDeviceInternalMixer::MaximiseWork() {
    // Laid out for the width in force: the width may have changed while minimised.
    SetControlPositions();
    ShowStripControls(true);
}
