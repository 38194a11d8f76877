/*
 * Puts the rack window in front with the wanted controllers loaded, and reads back what those
 * controllers log. Start writes or copies the bundles first, so that they are on disk when the
 * load runs, then initialises the controllers and opens the rack. Keys sent to the window come
 * back as console lines, which Received takes from the capture through a shared read position.
 */
#include "KeyboardHookFixture.h"

#include "ControllerFixture.h"
#include "core/BuildInfo.h"

#include <QApplication>

using namespace controllertest;

namespace keyhook {

FixtureBundle KeyLogger(const char* identity, const char* name) {
    return {.className = "DJControllerKeyboard",
            .identity = identity,
            .name = name,
            .scripts = {{"ReceiveEvent", std::string("DebugLog(\"") + name +
                                             " \" + CStr(inParam1) + \" \" + CStr(inParam2) + \" \" + "
                                             "CStr(inParam3))"}}};
}

void KeysOnTheRack::Start(bool withTwoLoggers, bool withShippedBundles) {
    if (withTwoLoggers) {
        WriteControllerBundle(folders.UserPlugIns() / "One.plugin", KeyLogger("KEY1", "One"));
        WriteControllerBundle(folders.UserPlugIns() / "Two.plugin", KeyLogger("KEY2", "Two"));
    }
    if (withShippedBundles) {
        const std::filesystem::path shipped =
            std::filesystem::path(BuildInfo::ResourcesFolder().toStdString()) / "Controllers";
        for (const char* bundle : {"Keyboard.plugin", "Mouse.plugin"})
            std::filesystem::copy(shipped / bundle, folders.Controllers() / bundle,
                                  std::filesystem::copy_options::recursive);
    }
    auto controllers = std::make_unique<DJControllerSubsystem>(folders.Folders());
    // The raw pointer stays valid after the move below, which hands over ownership but leaves the
    // object where it is.
    subsystem = controllers.get();
    Subsystems::Current().controllers = std::move(controllers);
    console_ = std::make_unique<ConsoleCapture>();
    subsystem->LoadAllDJControllers();
    ASSERT_TRUE(subsystem->InitialiseAllDJControllers());
    Open();
    rack->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(app.FrontmostVisibleWindow(), rack.get());
    // Skips what was logged during start-up, so a test's first call sees its own keys alone.
    Received();
}

void KeysOnTheRack::TearDown() {
    console_.reset();
    RackFixture::TearDown();
}

QStringList KeysOnTheRack::Received() {
    QStringList said;
    const QStringList texts = Texts(*console_);
    // Lines without the mark are passed over but still count as read. The mark is 9 characters
    // long, so "--ssss-- One 126 1 0" gives "One 126 1 0".
    for (qsizetype i = read_; i < texts.size(); ++i)
        if (texts[i].startsWith(QStringLiteral("--ssss-- ")))
            said << texts[i].mid(9);
    read_ = texts.size();
    return said;
}

} // namespace keyhook
