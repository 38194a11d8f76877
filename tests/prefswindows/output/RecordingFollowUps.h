#pragma once
// What OK of the output preferences window reaches, recorded into one trace in order: the
// rack window's follow-ups and the rebuild of the audio environment. The environment's
// answers can be set; after a rebuild it mixes on screen in modes 1 and 3 and holds no track.
#include "audio/ModOutputs.h"
#include "roles/audio/AudioEnvironment.h"
#include "roles/rack/RackFollowUps.h"

#include <QString>
#include <QStringList>
#include <array>

class RecordingFollowUps : public RackFollowUps {
public:
    explicit RecordingFollowUps(QStringList& trace) : trace_(trace) {}
    void EmptyCDPlayer(int deck) override { trace_ << QStringLiteral("EmptyCDPlayer(%1)").arg(deck); }
    void SuggestVUTimerStop() override { trace_ << QStringLiteral("SuggestStop"); }
    void ShowRackDevice(std::string_view name, int index) override { Device("Show", name, index); }
    void HideRackDevice(std::string_view name, int index) override { Device("Hide", name, index); }
    void RefreshRack() override { trace_ << QStringLiteral("Refresh"); }

private:
    void Device(const char* what, std::string_view name, int index) {
        trace_ << QStringLiteral("%1 %2(%3)")
                      .arg(QLatin1String(what), QString::fromUtf8(name.data(), qsizetype(name.size())))
                      .arg(index);
    }
    QStringList& trace_;
};

class RecordingEnvironment : public AudioEnvironment {
public:
    explicit RecordingEnvironment(QStringList& trace) : trace_(trace) {}

    std::array<bool, 5> loaded{}; // by deck 1-4
    bool usesInternalMixer = false;

    void InitialiseAmbiro(bool initialiseMoviePlayers) override {
        trace_ << QStringLiteral("InitialiseAmbiro(%1)").arg(initialiseMoviePlayers ? "true" : "false");
        usesInternalMixer = ModOutputs::OutputMode == 1 || ModOutputs::OutputMode == 3;
        loaded.fill(false);
    }
    bool Exists() const override { return true; }
    void InstallSongLoaderThreadMessageProc() override {}
    void MasterMovieStop_RemoveAllCallbacks() override {}
    void ReleaseDeckMovies(int) override {}
    void ReleaseAmbiro() override {}
    void TaskAllChannels() override {}
    bool MovieIsLoaded(int deck) override { return loaded.at(size_t(deck)); }
    bool UsesInternalMixerAndCrossfader() override { return usesInternalMixer; }

private:
    QStringList& trace_;
};
