#pragma once
// What the auto gain and start point panes share: whether a track loaded into a deck without
// the value gets it analysed, whether a deck uses the value when it has loaded a track, and how
// much of the track the analysis reads (a slider). A press on a caption text inverts its check
// box. Nothing is checked and no follow-up is asked for: values act from the next track load.
#include "prefswindows/general/GeneralPrefsPane.h"

class GeneralPrefsAnalysisPane : public GeneralPrefsPane {
public:
    struct Settings {
        const char* calcOnLoadBox;
        const char* calcOnLoadText;
        bool* calcOnLoad;
        const char* useBox;
        const char* useText;
        bool* use;
        const char* slider;
        int minimum, maximum, madeWith;
        int* count;       // shown clamped into the slider's range; OK stores the slider's value
        int captionIndex; // the caption texts' index: members 0 of arrays, or none
    };

    void LoadPreferencesIntoPane() override;
    bool TestSavePreferencesFromPane(GeneralPrefsChangeFlags& flags) override;
    void SavePreferencesFromPane() override;

protected:
    GeneralPrefsAnalysisPane(GeneralPrefsNeighbours& neighbours,
                             std::span<const GeneralPrefsPaneLayout::Control> layout,
                             const Settings& settings, QWidget* parent);

private:
    Settings settings_;
};

// Pane 3: auto gain, the slider counting one-second samples (5-25).
class GeneralPrefsAutoGainPane : public GeneralPrefsAnalysisPane {
public:
    explicit GeneralPrefsAutoGainPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);
};

// Pane 4: start points, the slider counting the seconds searched from the start (1-10).
class GeneralPrefsStartPointPane : public GeneralPrefsAnalysisPane {
public:
    explicit GeneralPrefsStartPointPane(GeneralPrefsNeighbours& neighbours, QWidget* parent = nullptr);
};
