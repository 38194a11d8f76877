/*
 * Walks a folder tree for plug-in bundles and builds a controller from each. The folder walk hands
 * a bundle to the bundle load, which starts another walk for the plug-ins nested inside it; both
 * share the visited set and the depth counter, so the recursion ends. A bundle passes its checks
 * in a fixed order, from opening to identity, before its scripts are loaded. Registration comes
 * last, so a bundle refused on the way is never registered.
 */
#include "controllers/DJControllerBundleLoader.h"

#include "bundle/Bundle.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerKeyboard.h"
#include "controllers/DJControllerMouse.h"
#include "controllers/DJControllerRegistry.h"
#include "controllers/DJControllerWithExternalLibrary.h"
#include "controllers/FolderListing.h"
#include "controllers/InterfaceScriptCatalogue.h"
#include "controllers/ScriptLoading.h"
#include "controllers/ScriptTimerLoading.h"
#include "controllers/ThumbnailLoading.h"
#include "controllers/hid/DJControllerHID.h"
#include "controllers/midi/DJControllerMIDI.h"
#include "core/ModLogging.h"

#include <sys/stat.h>

#include <memory>
#include <typeinfo>

using platform::bundle::Bundle;

namespace {

constexpr std::string_view kBundleEnding = ".plugin";
constexpr std::string_view kSubversionFolder = ".svn";
constexpr char kCR = '\r';

// Gives the constructors of different classes one function signature, so that the class table can
// hold them as plain pointers.
template <typename Class>
std::shared_ptr<DJController> Make(DJControllerRegistry& registry) {
    return std::make_shared<Class>(registry);
}

struct ControllerClassRow {
    std::string_view name; // the Info.plist's ControllerSuperClass text
    std::shared_ptr<DJController> (*make)(DJControllerRegistry&);
};

// Compared in this order; the first equal name decides.
constexpr ControllerClassRow kControllerClasses[] = {
    {"DJControllerKeyboard", &Make<DJControllerKeyboard>},
    {"DJControllerMouse", &Make<DJControllerMouse>},
    {"DJControllerHID", &Make<DJControllerHID>},
    {"DJControllerMIDI", &Make<DJControllerMIDI>},
    {"DJControllerWithExternalLibrary", &Make<DJControllerWithExternalLibrary>},
    {"DJController", &Make<DJController>},
};

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// For refusals made before a controller exists to log through. It returns nothing, so a caller can
// log and leave in one return statement.
void Refused(const char* why) {
    ModLogging::LogInfoEvent(QStringLiteral("--!!!!-- ") + QLatin1String(why));
}

// A control character in the identity would end up in preference keys, which are lines of
// the preferences file.
bool HoldsControlCharacter(const std::string& text) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // wrongly count as below 0x20.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

// The composed generic code: the base class's fragments outermost, the bundle's class's
// inside them, the bundle's own GenericCode innermost.
void ComposeGenericCode(DJController& controller, const std::string& className,
                        const std::filesystem::path& resources) {
    std::string baseBefore, baseAfter, classBefore, classAfter;
    ModDJControllers::LoadSuperClassScripts(ModDJControllers::kBaseClassName, "GenericCode", baseBefore,
                                            baseAfter, controller);
    // A bundle that names the base class has its fragments already; loading them again would wrap
    // the script in the same code twice. The class strings then stay empty.
    if (className != ModDJControllers::kBaseClassName)
        ModDJControllers::LoadSuperClassScripts(className, "GenericCode", classBefore, classAfter,
                                                controller);
    const std::string own = ModDJControllers::ReadScriptIntoString(resources, "GenericCode");
    // The separators keep the last line of one fragment from joining the first line of the next. A
    // script ends up between base before, class before, own code and class after, base after, so
    // what the base opens first it closes last.
    controller.SetGenericCodeBefore(baseBefore + kCR + classBefore + kCR + own + kCR);
    controller.SetGenericCodeAfter(classAfter + kCR + baseAfter + kCR);
}

void CompileInterfaceScripts(DJController& controller, const std::string& className,
                             const std::filesystem::path& resources) {
    // The controller runs these scripts on its own account, so each also gets a slot that needs no
    // search by name. Pointers to members let one loop fill them. A null result leaves its slot
    // empty, which the event and button methods test for.
    const std::pair<std::string_view, std::shared_ptr<DJControllerScript> DJController::*> inputScripts[] = {
        {"Initialise", &DJController::InitialiseScript},
        {"ShutDown", &DJController::ShutDownScript},
        {"ReceiveEvent", &DJController::ReceiveEventScript},
        {"ButtonIsDownGetter", &DJController::ButtonIsDownGetterScript},
        {"ButtonIsDownSetter", &DJController::ButtonIsDownSetterScript},
    };
    for (const InterfaceScriptEntry& entry : InterfaceScripts::Catalogue()) {
        std::shared_ptr<DJControllerScript> script = ModDJControllers::LoadAndCompileScript(
            controller, controller, className, resources, std::string(entry.name), entry.parameters);
        for (const auto& [name, slot] : inputScripts)
            if (entry.name == name)
                controller.*slot = script;
    }
}

// Registers the controller unless one of its identity from an equal or higher priority is
// registered already.
void Register(DJController& controller) {
    DJControllerRegistry& registry = controller.Registry();
    if (!registry.AllControllers)
        registry.AllControllers.emplace();
    DJController* registered = registry.AllControllers->Find(controller.GetUniqueID());
    // Equality refuses too, which makes the first found win within one priority. A bundle of
    // priority 3 replaces one of priority 1, because 1 >= 3 is false; a second one of priority 3
    // is turned away.
    if (registered && registered->LocationType >= controller.LocationType) {
        controller.Log(
            QStringLiteral("--!!!!-- A controller with the same UniqueID and a higher location priority "
                           "has already been added to the list of available controllers"));
        return;
    }
    // A replaced controller of another class would stay in its class's dictionary and get
    // that class's input without ever being initialised.
    if (registered && typeid(*registered) != typeid(controller))
        registered->RemoveFromDictionaries();
    controller.AddToDictionaries();
}

} // namespace

bool DJControllerBundleLoader::FirstVisit(const std::filesystem::path& folder) {
    struct stat status {};
    // stat follows symbolic links, so a link and its target yield the same device and inode pair.
    // A path that fails here is not remembered.
    if (::stat(folder.c_str(), &status) != 0)
        return false;
    return visited_.emplace(status.st_dev, status.st_ino).second;
}

void DJControllerBundleLoader::LoadAllDJControllersInFolderItem(const std::filesystem::path& folder,
                                                                int priority) {
    ModLogging::LogInfoEvent(QStringLiteral("--cccc-- in LoadAllDJControllersInFolderItem"));
    ModLogging::LogInfoEvent(QStringLiteral("--cccc-- ") + PathText(folder));
    // Depth is tested first, so a folder refused for being too deep is not marked as visited and
    // can still be entered by a shorter path.
    if (depth_ >= kMaxDepth || !FirstVisit(folder))
        return;
    // Nested bundles come back through this method, so the counter spans both kinds of nesting: a
    // searched folder raises it to 1, the PlugIns folder of a bundle directly inside it to 2.
    ++depth_;
    for (const ModDJControllers::FolderEntry& item : ModDJControllers::ListFolder(folder)) {
        const std::string name = item.path.filename().string();
        // The ending is tested before the folder flag, so a bundle found here is handed over whole
        // and not searched as an ordinary folder. A plain file with this ending goes the same way
        // and is refused there.
        if (name.ends_with(kBundleEnding))
            LoadDJController(item.path, priority);
        else if (item.isFolder && name != kSubversionFolder)
            LoadAllDJControllersInFolderItem(item.path, priority);
    }
    --depth_;
}

void DJControllerBundleLoader::LoadDJController(const std::filesystem::path& bundleFolder, int priority) {
    ModLogging::LogInfoEvent(QStringLiteral("--cccc-- in LoadDJController"));
    ModLogging::LogInfoEvent(QStringLiteral("--cccc-- ") + PathText(bundleFolder));
    // With an error code passed in, the filesystem queries report a failure as false instead of
    // throwing, so one unreadable path does not end the whole search.
    std::error_code error;
    if (!std::filesystem::exists(bundleFolder, error))
        return;
    // Only a folder can be a bundle; a plain file named like one is refused as no bundle.
    const bool isFolder = std::filesystem::is_directory(bundleFolder, error);
    if (isFolder && !FirstVisit(bundleFolder))
        return; // reached again through a link: loaded, or refused, once already
    const std::optional<Bundle> bundle = isFolder ? Bundle::Open(bundleFolder) : std::nullopt;
    if (!bundle)
        return Refused("Unable to open the controller as a valid bundle");
    if (!bundle->InfoDictionary())
        return Refused("Unable to open the controller's Info.plist file as a Dictionary");
    // A missing key and a value that is not a string both become an empty string, so the one test
    // below covers both.
    const std::string className =
        DJController::GetStringFromCFObject(bundle->ValueForInfoDictionaryKey("ControllerSuperClass"))
            .toStdString();
    if (className.empty())
        return Refused("Couldn't find a value for ControllerSuperClass in the controller's Info.plist file");
    const ControllerClassRow* row = nullptr;
    for (const ControllerClassRow& candidate : kControllerClasses)
        if (candidate.name == className) {
            row = &candidate;
            break;
        }
    if (!row)
        return Refused("ControllerSuperClass is not recognised (should be DJControllerWithExternalLibrary, "
                       "DJControllerHID, DJControllerMIDI, DJControllerKeyboard or DJControllerMouse)");

    // From here on there is a controller, so refusals go through its own Log.
    std::shared_ptr<DJController> controller = row->make(registry_);
    if (!controller->LoadValuesFromBundleInfoPlist(*bundle)) {
        controller->Log(QStringLiteral("--!!!!-- Unable to load all required values from the controller's "
                                       "Info.plist file"));
        return;
    }
    if (!controller->LoadControllerPreferenceOptionsFromBundleInfoPlist(*bundle)) {
        controller->Log(QStringLiteral("--!!!!-- Unable to load the controller's preference options from the "
                                       "Info.plist file"));
        return;
    }
    const std::string identity = controller->ControllerUniqueID.toStdString();
    // The size counts UTF-8 bytes, not letters: three ASCII letters and one accented letter that
    // takes two bytes make 5 and are refused.
    if (identity.size() != 4) {
        controller->Log(QStringLiteral("--!!!!-- ControllerUniqueID is not 4 characters long"));
        return;
    }
    if (HoldsControlCharacter(identity)) {
        controller->Log(QStringLiteral("--!!!!-- ControllerUniqueID holds a control character"));
        return;
    }
    // Register compares by identity and priority, so both must be set before it is called.
    controller->SetUniqueID(identity);
    controller->LocationType = priority;

    // Nested bundles register before this one and stay registered if it is refused below. A nested
    // bundle with this one's identity also wins: it holds priority 4, so for an outer bundle of
    // priority 3 the test 4 >= 3 turns the outer one away.
    if (const auto plugIns = bundle->BuiltInPlugInsDirectory())
        LoadAllDJControllersInFolderItem(*plugIns, kNested);
    const std::optional<std::filesystem::path> resources = bundle->ResourceDirectory();
    if (!resources) {
        controller->Log(QStringLiteral("--!!!!-- Unable to find the controller's Resources directory"));
        return;
    }
    controller->ThumbnailPic = ModDJControllers::LoadThumbnail(*resources, *controller);
    // Composed ahead of the interface scripts and timers, so both loaders are handed a controller
    // that already carries its generic code.
    ComposeGenericCode(*controller, className, *resources);
    CompileInterfaceScripts(*controller, className, *resources);
    // The Timers folder is optional; a bundle without one is registered all the same.
    if (std::filesystem::is_directory(*resources / "Timers", error))
        ModDJControllers::LoadAllScriptTimersInFolderItem(*resources / "Timers", *controller, className);
    Register(*controller);
}
