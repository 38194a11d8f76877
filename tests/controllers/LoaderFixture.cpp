/*
 * Writes controller bundles to disk, lays out the folders a load searches, and turns the outcome
 * of a load into lists a test can compare. A bundle description becomes a property list plus
 * script files; Load then runs the real loader over the same folder layout and returns its log,
 * while Names shows what a dictionary ended up holding.
 */
#include "LoaderFixture.h"

#include "ControllerFixture.h"
#include "controllers/DJController.h"

using namespace testsupport;

namespace controllertest {

std::filesystem::path WriteControllerBundle(const std::filesystem::path& folder,
                                            const FixtureBundle& bundle) {
    InfoEntries info = RequiredInfo();
    info = With(info, "CFBundleName", PlistString(bundle.name));
    info = With(info, "ControllerUniqueID", PlistString(bundle.identity));
    info = With(info, "ControllerSuperClass", PlistString(bundle.className));
    info = With(info, "ControllerWriteDebugMessages", PlistBoolean(bundle.debugMessages));
    for (const auto& [key, value] : bundle.classInfo)
        info = With(info, key, value);
    const std::filesystem::path resources = WriteBundle(folder, Dictionary(info), PlistFormat::Xml);
    // The key is a path, so "Timers/Blink/Action" becomes Timers/Blink/Action.ctlscript below
    // Resources.
    for (const auto& [path, body] : bundle.scripts)
        WriteFile(resources / (path + ".ctlscript"), body);
    return resources;
}

LoaderFolders::LoaderFolders() {
    // SubclassCode lies inside Controllers, so this call creates both.
    std::filesystem::create_directories(SubclassCode());
    std::filesystem::create_directories(root_.path() / "data/Quendal");
    std::filesystem::create_directories(root_.path() / "lib");
}

ModDJControllers::ControllerFolders LoaderFolders::Folders() const {
    return {root_.path() / "resources", root_.path() / "data/Quendal", root_.path() / "lib"};
}

QStringList LoaderFolders::Load(DJControllerRegistry& registry) const {
    // The capture has to exist before the load starts, or the loader's lines would be missed.
    ConsoleCapture console;
    ModDJControllers::LoadAllDJControllers(registry, Folders());
    return Texts(console);
}

QStringList Names(const std::optional<ControllerDictionary>& dictionary) {
    QStringList names;
    // A missing dictionary and an empty one both give an empty list.
    if (dictionary)
        for (size_t i = 0; i < dictionary->Count(); ++i)
            names << dictionary->ValueAt(i).ControllerName + QStringLiteral("@") +
                         QString::number(dictionary->ValueAt(i).LocationType);
    return names;
}

} // namespace controllertest
