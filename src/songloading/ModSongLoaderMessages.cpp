#include "core/ModMsgBox.h"
#include "fourcc/FourCC.h"
#include "prefs/ModPrefs.h"
#include "roles/rack/Rack.h"
#include "songloading/ModSongLoader.h"
#include "subsystems/ModDJControllers.h"
#include "tasks/EventQueue.h"
#include "tasks/TaskStatus.h"
#include "texts/ModLocalisation.h"

#include <new>

namespace ModSongLoader {

namespace {

using platform::FourCC;
using platform::tasks::Event;

constexpr uint32_t kEventClass = FourCC("QTTH");
constexpr uint32_t kEventKind = FourCC("DJtm");

// Message types and the statuses acted on.
constexpr int32_t kStage = 1;
constexpr int32_t kProgress = 2;
constexpr int32_t kFatalError = 3;
constexpr int32_t kStagePhoneCopyBegins = 25;
constexpr int32_t kStageStartPointBegins = 8;
constexpr int32_t kStageAutoGainBegins = 10;
constexpr int32_t kStageBPMBegins = 12;
constexpr int32_t kStageFinished = 14;
constexpr int32_t kProgressAutoGainWindow = 2; // progress: the window's number from 1
constexpr int32_t kProgressPhoneCopy = 4;      // progress: percent copied

QString InParentheses(qint64 number, const char* after = "") {
    return QStringLiteral(" (%1%2)").arg(number).arg(QLatin1String(after));
}

struct ProgressTexts {
    QString deck;
    QString controllers;
};

// The progress shown for a message: its texts, in the order of the handler's table.
struct ProgressRow {
    int32_t type;
    int32_t status;
    ProgressTexts (*texts)(uint32_t progress);
};

const ProgressRow kProgressRows[] = {
    // Only the deck shows the phone copy's first percentage.
    {kStage, kStagePhoneCopyBegins,
     [](uint32_t) {
         const QString text = ModLocalisation::Text_LoadingTrackFromiPod();
         return ProgressTexts{text + InParentheses(0, "%"), text};
     }},
    {kStage, kStageStartPointBegins,
     [](uint32_t) {
         return ProgressTexts{ModLocalisation::Text_FindingStartPoint(),
                              ModLocalisation::Text_FindingStartPoint()};
     }},
    {kStage, kStageAutoGainBegins,
     [](uint32_t) {
         return ProgressTexts{ModLocalisation::Text_FindingAutoGain(),
                              ModLocalisation::Text_FindingAutoGain()};
     }},
    {kStage, kStageBPMBegins,
     [](uint32_t) {
         return ProgressTexts{ModLocalisation::Text_FindingBPM(), ModLocalisation::Text_FindingBPM()};
     }},
    // Counts down the windows still to measure.
    {kProgress, kProgressAutoGainWindow,
     [](uint32_t progress) {
         const QString text = ModLocalisation::Text_FindingAutoGain() +
                              InParentheses(qint64(ModPrefs::PrefsAutoGainImportSampleCount) - progress + 1);
         return ProgressTexts{text, text};
     }},
    {kProgress, kProgressPhoneCopy,
     [](uint32_t progress) {
         const QString text = ModLocalisation::Text_LoadingTrackFromiPod() + InParentheses(progress, "%");
         return ProgressTexts{text, text};
     }},
};

void ShowProgress(const Rack& rack, int deck, const ProgressTexts& texts) {
    rack.Checked<RackText>(RackControls::CDCurrentTrackText, deck).SetText(texts.deck);
    rack.Checked<RackRefreshable>(RackControls::CDCurrentTrackBox, deck).Refresh();
    ModDJControllers::NotifyControllers(
        QStringLiteral("DrawTrackLoadProgressMessage"),
        {QStringLiteral("inPlayer"), deck, QStringLiteral("inMessage"), texts.controllers});
}

// A parameter the event lacks reads as 0.
int64_t Int64Of(const Event& event, uint32_t name) {
    int64_t value = 0;
    event.getInt64(name, &value);
    return value;
}

int32_t Int32Of(const Event& event, uint32_t name) {
    int32_t value = 0;
    event.getInt32(name, &value);
    return value;
}

int32_t SongLoaderThreadMessageProc(const Event& event) {
    // 'DJpr' is unsigned: its 32-bit pattern travels in an Int32.
    return ProcessSongLoaderMessage(Int64Of(event, FourCC("DJpa")), Int32Of(event, FourCC("DJch")),
                                    Int32Of(event, FourCC("DJty")), Int32Of(event, FourCC("DJst")),
                                    uint32_t(Int32Of(event, FourCC("DJpr"))),
                                    platform::tasks::QueueId(Int64Of(event, FourCC("DJqu"))));
}

platform::tasks::EventQueue::HandlerId installedHandler = 0;

} // namespace

void InstallSongLoaderThreadMessageProc() {
    if (installedHandler != 0)
        return;
    try {
        installedHandler = platform::tasks::MainEventQueue().installHandler(kEventClass, kEventKind,
                                                                            SongLoaderThreadMessageProc);
    } catch (const std::bad_alloc&) {
        ModMsgBox::FatalErrorMessageBox(
            QStringLiteral("InstallApplicationEventHandler error %1").arg(platform::tasks::kStatusNoMemory));
    }
}

int32_t ProcessSongLoaderMessage(int64_t record, int deck, int32_t type, int32_t status, uint32_t progress,
                                 platform::tasks::QueueId queue) {
    const Rack* rack = ModPrefs::myRack();
    if (!rack || deck < 1 || deck > 4)
        return 0;
    // A message of a loader the deck has since replaced would be taken for the new load's.
    if (record == 0 || record != myLoaderParametersRef[size_t(deck)])
        return 0;
    if (type == kFatalError) {
        rack->Checked<RackDeckLoading>(RackControls::CDPlayer, deck).LoadNewTrack_Failed();
        return 0;
    }
    if (type == kStage && status == kStageFinished) {
        // A load is taken over once; its task's end notice has been taken with it.
        if (myLoaderResultsTakenOver[size_t(deck)])
            return 0;
        WaitUntilThreadHasCompleted(queue);
        // The movies were serviced during the wait: if anything replaced the load meanwhile,
        // this message is no longer the deck's.
        if (record == myLoaderParametersRef[size_t(deck)])
            CleanUpAfterSuccessfulThreadCompletion(deck);
        return 0;
    }
    for (const ProgressRow& row : kProgressRows) {
        if (row.type == type && row.status == status) {
            ShowProgress(*rack, deck, row.texts(progress));
            break;
        }
    }
    return 0;
}

} // namespace ModSongLoader
