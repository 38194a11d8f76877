#include "controllers/ModDJControllers.h"
#include "core/Subsystems.h"

#include <gtest/gtest.h>

namespace {

class RecordingController : public DJControllerScripts {
public:
    RecordingController(QStringList scripts, QStringList& calls, QString name, int result)
        : scripts_(std::move(scripts)), calls_(calls), name_(std::move(name)), result_(result) {}
    bool HasInterfaceScript(const QString& script) const override { return scripts_.contains(script); }
    int CallInterfaceScript(const QString& script, const QVariantList& values) override {
        QStringList shown;
        for (const QVariant& value : values)
            shown << value.toString();
        calls_ << name_ + QLatin1Char(':') + script + QLatin1Char('(') + shown.join(u',') + QLatin1Char(')');
        return result_;
    }

private:
    QStringList scripts_;
    QStringList& calls_;
    QString name_;
    int result_;
};

class RecordingControllers : public DJControllers {
public:
    std::vector<std::unique_ptr<RecordingController>> owned;
    void LoadAllDJControllers() override {}
    bool InitialiseAllDJControllers() override { return true; }
    void ShutdownAllDJControllers() override {}
    std::vector<DJControllerScripts*> Controllers() const override {
        std::vector<DJControllerScripts*> all;
        for (const auto& controller : owned)
            all.push_back(controller.get());
        return all;
    }
    std::vector<ControllerOption*> Options() const override { return {}; }
};

TEST(NotifyControllers, CallsTheScriptOfEveryControllerThatHasItInOrder) {
    QStringList calls;
    auto controllers = std::make_unique<RecordingControllers>();
    const QStringList cue{QStringLiteral("SetCueLight")};
    controllers->owned.push_back(
        std::make_unique<RecordingController>(cue, calls, QStringLiteral("first"), -5));
    controllers->owned.push_back(
        std::make_unique<RecordingController>(QStringList{}, calls, QStringLiteral("none"), 0));
    controllers->owned.push_back(
        std::make_unique<RecordingController>(cue, calls, QStringLiteral("last"), 0));
    Subsystems subsystems = Subsystems::Standard();
    subsystems.controllers = std::move(controllers);
    Subsystems::Install(std::move(subsystems));

    ModDJControllers::NotifyControllers(QStringLiteral("SetCueLight"),
                                        {QStringLiteral("inPlayer"), 2, QStringLiteral("inState"), true});
    ModDJControllers::NotifyControllers(QStringLiteral("DrawTempo"), {QStringLiteral("inPlayer"), 1});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first:SetCueLight(inPlayer,2,inState,true)"),
                                  QStringLiteral("last:SetCueLight(inPlayer,2,inState,true)")}));
    Subsystems::Install(Subsystems::Standard());
}

} // namespace
