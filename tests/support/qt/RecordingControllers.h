#pragma once
// Controllers that write every interface-script call to one list as
// "<name>:<script>(<values>)", and the controllers subsystem that holds them.
#include "roles/controllers/DJControllers.h"

#include <QStringList>

#include <memory>
#include <vector>

class RecordingController : public DJControllerScripts {
public:
    // The list is kept by reference and must outlive the controller.
    RecordingController(QStringList scripts, QStringList& calls, QString name, int result = 0)
        : scripts_(std::move(scripts)), calls_(calls), name_(std::move(name)), result_(result) {}
    // The script names decide this answer alone; CallInterfaceScript records a name outside the
    // list too.
    bool HasInterfaceScript(const QString& script) override { return scripts_.contains(script); }
    int CallInterfaceScript(const QString& script, const QVariantList& values) override {
        QStringList shown;
        for (const QVariant& value : values)
            shown << value.toString();
        // Name "A", script "Play" and the values 1 and 2 give "A:Play(1,2)"; without values it is
        // "A:Play()".
        calls_ << name_ + QLatin1Char(':') + script + QLatin1Char('(') + shown.join(u',') + QLatin1Char(')');
        return result_;
    }

private:
    QStringList scripts_;
    QStringList& calls_;
    QString name_;
    int result_;
};

// A mouse controller that writes each event to the list as "<name>:ReceiveEvent(<values>)".
class RecordingMouseController : public DJMouseController {
public:
    RecordingMouseController(QStringList& calls, QString name) : calls_(calls), name_(std::move(name)) {}
    void ReceiveEvent(const QVariantList& values) override {
        QStringList shown;
        for (const QVariant& value : values)
            shown << value.toString();
        calls_ << name_ + QStringLiteral(":ReceiveEvent(") + shown.join(u',') + QLatin1Char(')');
    }

private:
    QStringList& calls_;
    QString name_;
};

class RecordingControllers : public DJControllers {
public:
    // Held by pointer, so that adding a controller doesn't move those already handed out.
    std::vector<std::unique_ptr<RecordingController>> owned;
    std::vector<std::unique_ptr<RecordingMouseController>> mice;
    void LoadAllDJControllers() override {}
    bool InitialiseAllDJControllers() override { return true; }
    void ShutdownAllDJControllers() override {}
    std::vector<DJControllerScripts*> Controllers() const override {
        std::vector<DJControllerScripts*> all;
        for (const auto& controller : owned)
            all.push_back(controller.get());
        return all;
    }
    std::vector<DJMouseController*> MouseControllers() const override {
        std::vector<DJMouseController*> all;
        for (const auto& mouse : mice)
            all.push_back(mouse.get());
        return all;
    }
    std::vector<ControllerOption*> Options() const override { return {}; }
};
