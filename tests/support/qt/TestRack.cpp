/*
 * Builds a rack mostly from the program's own control classes in a plain window, with fakes for
 * the devices, hide buttons and title boxes. The constructor makes and registers the controls,
 * then publishes the registry and the rack, and lastly opens the drawn controls. Lookups by name
 * and index try the movie players first and the registry after them. Close withdraws what was
 * published.
 */
#include "support/qt/TestRack.h"

#include "audio/environment/MoviePlayerControl.h"
#include "controls/CrossfadeSlider.h"
#include "controls/CueSwitch.h"
#include "controls/JogWheel.h"
#include "controls/SkinPictures.h"
#include "controls/TempoSlider.h"
#include "controls/TwisterChannelHi.h"
#include "controls/TwisterChannelLow.h"
#include "controls/TwisterChannelMid.h"
#include "controls/TwisterCue.h"
#include "controls/TwisterGain.h"
#include "controls/VUCanvas.h"
#include "controls/VolumeSlider.h"
#include "deck/SoundTimer.h"
#include "deck/TrackPositionSlider.h"
#include "rack/VUTimer.h"

namespace {

// One row stands for a run of controls of the same size: 1 to 4 makes four of them. A single
// control has kNoIndex at both ends, so the loops over a row run once for it.
struct Layout {
    const char* name;
    int firstIndex; // ControlRegistry::kNoIndex for a single control
    int lastIndex;
    int width;
    int height;
    const char* backdrop; // empty: none
};

// The rack's drawn controls with their sizes and the backdrops the rack gives them.
const Layout kControls[] = {
    {"CDPlayer", 1, 4, 446, 174, "cdplayerback_nofocus_pitchlockon"},
    {"CDTrackPositionSlider", 1, 4, 144, 16, ""},
    {"CDTempoSlider", 1, 4, 45, 162, "pitchback"},
    {"CDJogWheel", 1, 4, 101, 101, "JogWheelRC_Backdrop"},
    {"ChannelCueSwitch", 1, 4, 39, 31, "cueswitchback"},
    {"ChannelVU", 1, 4, 10, 100, "VUCanvasRC_Backdrop"},
    {"MasterVULeft", ControlRegistry::kNoIndex, ControlRegistry::kNoIndex, 10, 100, "VUCanvasRC_Backdrop"},
    {"MasterVURight", ControlRegistry::kNoIndex, ControlRegistry::kNoIndex, 10, 100, "VUCanvasRC_Backdrop"},
    {"ChannelGain", 1, 4, 54, 46, "gainback"},
    {"CueLevelTwister", ControlRegistry::kNoIndex, ControlRegistry::kNoIndex, 54, 46, "cuelevelback"},
    {"ChannelLow", 1, 4, 54, 46, "eqtwister_on_back"},
    {"ChannelMid", 1, 4, 54, 46, "eqtwister_on_back"},
    {"ChannelHi", 1, 4, 54, 46, "eqtwister_on_back"},
    {"ChannelVolSlider", 0, 4, 51, 119, "volumesliderback"},
    {"CrossFader", ControlRegistry::kNoIndex, ControlRegistry::kNoIndex, 119, 55, "crossfadeback"},
    {"CrossfaderSelecter", 1, 8, 42, 32, "crossfadeselect"}, // left 1-4, right 5-8
};

// Name and index together tell devices apart, which is why one name may appear twice.
const std::pair<const char*, int> kDevices[] = {
    {"RackDeviceInternalMixers", 1},
    {"RackDeviceCrossfaders", 1},
    {"RackDeviceCDPlayerPairs", 1},
    {"RackDeviceCDPlayerPairs", 2},
};

// Just the selecter's picture depends on the index: 4 gives "crossfadeselectleft" and 5 gives
// "crossfadeselectright". Other names come back as they are in the table.
QString Backdrop(const Layout& row, int index) {
    const QString name = QString::fromLatin1(row.backdrop);
    if (name == QLatin1String("crossfadeselect"))
        return name + (index <= 4 ? QStringLiteral("left") : QStringLiteral("right"));
    return name;
}

// The control the rack window makes under that name.
DrawnCanvas* MakeControl(const QString& name) {
    // Each name in kControls has a branch here. A new row without one would get the plain canvas
    // at the end, which draws but has none of the special behaviour.
    if (name == QLatin1String("CDPlayer"))
        return new TestDeck;
    if (name == QLatin1String("ChannelCueSwitch"))
        return new CueSwitch;
    if (name == QLatin1String("CrossfaderSelecter"))
        return new PressButtonCanvas;
    if (name == QLatin1String("ChannelVU") || name == QLatin1String("MasterVULeft") ||
        name == QLatin1String("MasterVURight"))
        return new VUCanvas;
    if (name == QLatin1String("ChannelGain"))
        return new TwisterGain;
    if (name == QLatin1String("CueLevelTwister"))
        return new TwisterCue;
    if (name == QLatin1String("ChannelLow"))
        return new TwisterChannelLow;
    if (name == QLatin1String("ChannelMid"))
        return new TwisterChannelMid;
    if (name == QLatin1String("ChannelHi"))
        return new TwisterChannelHi;
    if (name == QLatin1String("ChannelVolSlider"))
        return new VolumeSlider;
    if (name == QLatin1String("CDTempoSlider"))
        return new TempoSlider;
    if (name == QLatin1String("CrossFader"))
        return new CrossfadeSlider;
    if (name == QLatin1String("CDJogWheel"))
        return new JogWheel;
    if (name == QLatin1String("CDTrackPositionSlider"))
        return new TrackPositionSlider;
    return new DrawnCanvas;
}

} // namespace

TestRack::TestRack(const Make& make) : window_(std::make_unique<QWidget>()) {
    window_->setObjectName(QStringLiteral("Rack"));
    window_->resize(1040, 620);
    for (const auto& [name, index] : kDevices) {
        // Made with plain new and given to the window as its child: Qt deletes children with their
        // parent, so nothing here frees them. The other widgets and the timers are handled alike.
        auto* device = new FakeRackDevice;
        device->setParent(window_.get());
        registry_.Add(*device, QString::fromLatin1(name), index);
    }
    for (const Layout& row : kControls) {
        const QString name = QString::fromLatin1(row.name);
        for (int index = row.firstIndex; index <= row.lastIndex; ++index) {
            // A test can supply its own control through make; an empty make or a null result falls
            // back to the usual one. A supplied control must be given its parent by make, since
            // setParent is called just for the fallback. Name, size and backdrop are applied to
            // both.
            DrawnCanvas* control = make ? make(name, index, window_.get()) : nullptr;
            if (!control) {
                control = MakeControl(name);
                control->setParent(window_.get());
            }
            control->SetControl(name, index);
            control->resize(row.width, row.height);
            // Looks at the first character, as the table marks "no backdrop" with an empty string
            // and not with null. The track position slider is the row that uses this.
            if (*row.backdrop)
                control->SetBackdrop(SkinPictures::Named(Backdrop(row, index)));
            registry_.Add(*control, name, index);
        }
    }
    for (int index = 1; index <= 5; ++index) {
        auto* hider = new FakeHideButton;
        hider->setParent(window_.get());
        registry_.Add(*hider, QStringLiteral("RackHider"), index);
    }
    for (int deck = 1; deck <= 4; ++deck) {
        auto* title = new CurrentTrackText(window_.get());
        registry_.Add(*title, QStringLiteral("CDCurrentTrackText"), deck);
    }
    for (int deck = 1; deck <= 4; ++deck) {
        auto* box = new CountingTitleBox;
        box->setParent(window_.get());
        registry_.Add(*box, QStringLiteral("CDCurrentTrackBox"), deck);
    }
    for (const auto& [name, period] : {std::pair{"CDSoundTimer", 30}, std::pair{"MultiVUTimer", 100}}) {
        // The two timer classes are different pointer types, so one branch is cast to the shared
        // base to give the expression a type. The string_view makes the comparison look at the
        // text and not at the pointers.
        StartStopTimer* timer = name == std::string_view("CDSoundTimer")
                                    ? static_cast<StartStopTimer*>(new SoundTimer(window_.get()))
                                    : new VUTimer(window_.get());
        timer->setObjectName(QString::fromLatin1(name));
        timer->SetPeriod(period);
        registry_.Add(*timer, QString::fromLatin1(name));
    }
    for (int deck = 1; deck <= 4; ++deck) {
        // Three players for each of four decks, kept by the rack itself and outside the registry.
        // The key has the same name and index that Control receives.
        players_[{std::string(RackControls::MasterCDSoundPlayer), deck}] =
            std::make_unique<MasterMoviePlayer>();
        players_[{std::string(RackControls::SlaveCDSoundPlayer), deck}] =
            std::make_unique<SlaveMoviePlayer>();
        players_[{std::string(RackControls::StutterCDSoundPlayer), deck}] =
            std::make_unique<StutterMoviePlayer>();
    }
    // Published after the last control is registered and before the first one opens, so code run
    // by Event_Open can find any other control of this rack.
    ControlRegistry::SetRack(&registry_);
    ModPrefs::SetMyRack(this);
    // Controls open once the rack is there, as in the window.
    for (const Layout& row : kControls)
        for (int index = row.firstIndex; index <= row.lastIndex; ++index)
            registry_.Get<DrawnCanvas>(QString::fromLatin1(row.name), index).Event_Open();
}

TestRack::~TestRack() {
    Close();
}

// May be called by a test and again by the destructor. Each global is cleared only while it still
// points to this rack, so a second call changes nothing and a rack installed since then stays in
// use.
void TestRack::Close() {
    if (ControlRegistry::Rack() == &registry_)
        ControlRegistry::SetRack(nullptr);
    if (ModPrefs::myRack() == this)
        ModPrefs::SetMyRack(nullptr);
}

RackControl* TestRack::Control(std::string_view name, int index) const {
    // The players must be tried here because the registry doesn't know them.
    if (const auto player = players_.find({std::string(name), index}); player != players_.end())
        return player->second.get();
    // The length is passed along since a string_view need not end in a null character.
    const QString control = QString::fromUtf8(name.data(), qsizetype(name.size()));
    // Gives null both for a name that isn't registered and for an object that is registered but
    // isn't a RackControl.
    return dynamic_cast<RackControl*>(registry_.Find(control, index));
}

void TestRack::SetCurrentTabbableControl(int deck) {
    const int old = currentCDPlayer_;
    // Choosing the current deck again repeats its GotTabFocus without a LostTabFocus.
    if (old == deck) {
        Deck(deck).GotTabFocus();
        return;
    }
    // Changed before the decks are told, so a deck that asks for the current one while handling
    // its focus gets the new answer. Going from deck 1 to 3, deck 1 loses the focus first and then
    // deck 3 gains it.
    currentCDPlayer_ = deck;
    Deck(old).LostTabFocus();
    Deck(deck).GotTabFocus();
}

FakeRackDevice& TestRack::Device(const QString& name, int index) {
    return registry_.Get<FakeRackDevice>(name, index);
}
