#pragma once
// Subsystems for the start-up and shutdown tests: each records every call it receives,
// in order, into one shared trace; a few answers can be set.
#include "subsystems/Subsystems.h"

#include <QStringList>
#include <functional>
#include <memory>

struct StartUpTrace {
    QStringList calls;
    // Called with each call as it is received, before the fake does its work.
    std::function<void(const QString& call)> onCall;
    void Add(const QString& call) {
        calls << call;
        if (onCall)
            onCall(call);
    }
};

struct StartUpAnswers {
    QString audioPlugInFailure; // empty: the audio plug-in library loaded
    bool assistantCompletes = true;
    bool outputDeviceFound = true;
    bool controllersLoad = true;
    bool databaseStarts = true;
    QString lastSuccessfulParse;
    // Calls run by the song loader's handler installation (a refusal shows a fatal box).
    std::function<void()> installSongLoaderHandler;
};

class FakeController : public DJControllerScripts {
public:
    FakeController(StartUpTrace& trace, QString name, QStringList scripts)
        : trace_(trace), name_(std::move(name)), scripts_(std::move(scripts)) {}
    bool HasInterfaceScript(const QString& script) override { return scripts_.contains(script); }
    int CallInterfaceScript(const QString& script, const QVariantList& values) override {
        QStringList shown;
        for (const QVariant& value : values)
            shown << value.toString();
        trace_.Add(name_ + QLatin1Char('.') + script + QLatin1Char('(') + shown.join(u',') +
                   QLatin1Char(')'));
        return 0;
    }

private:
    StartUpTrace& trace_;
    QString name_;
    QStringList scripts_;
};

// Builds the recording subsystems. `controllers` are the controllers that load.
Subsystems RecordingSubsystems(StartUpTrace& trace, const StartUpAnswers& answers,
                               std::vector<std::unique_ptr<FakeController>> controllers);
