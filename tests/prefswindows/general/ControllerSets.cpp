/*
 * Builds the same three test controllers in two ways and hands out either set behind
 * ControllerSet. Fake fills FakeController objects by hand and keeps them in plain lists, while
 * Bundles writes property lists, scripts and thumbnails to a temporary folder and has
 * DJControllerSubsystem load and initialise them. Both then reset the check box and popup options
 * to their defaults and keep a raw pointer to Alpha Pad, whose record of script calls Told()
 * reads. Names, identities, colours and options are spelled out in both constructors, so a change
 * to one must be repeated in the other.
 */
#include "prefswindows/general/ControllerSets.h"

#include "controllerprefs/DJControllerIdentity.h"
#include "controllerprefs/DJControllerPreferenceCheckbox.h"
#include "controllerprefs/DJControllerPreferencePopupMenu.h"
#include "controllers/DJController.h"
#include "controllers/DJControllerSubsystem.h"
#include "core/BuildInfo.h"

#include "fourcc/FourCC.h"
#include "support/PlistFixtures.h"
#include "support/TempDir.h"

#include <QImage>

#include <stdexcept>

namespace controllerpane {

namespace {

using namespace testsupport;

const QString kScript = QStringLiteral("PreferenceValueHasChanged");

// Every option at its default.
void SetDefaults(const ListedDJController& controller) {
    // Beta Keys has no option list at all: the fake returns nullopt for it, and the loop is
    // skipped.
    if (const auto options = controller.ControllerPreferenceValues())
        for (DJControllerPreference* option : *options) {
            // The value and its default belong to the concrete option types, so the type is found
            // by cast. An option of another type keeps the value it has.
            if (auto* checkBox = dynamic_cast<DJControllerPreferenceCheckbox*>(option))
                checkBox->CurrentValue = checkBox->DefaultValue;
            else if (auto* popupMenu = dynamic_cast<DJControllerPreferencePopupMenu*>(option))
                popupMenu->CurrentValue = popupMenu->DefaultValue;
        }
}

QImage Filled(int side, const QColor& colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

// --- The fake ----------------------------------------------------------------------------------

bool FakeController::HasInterfaceScript(const QString& script) {
    return hasScript && script == kScript;
}

// Each refusal has its own code: -1 for no such script, -2 for anything but a name and a value, -3
// for another parameter name. A refused call leaves no entry in `told`.
int FakeController::CallInterfaceScript(const QString& script, const QVariantList& values) {
    // Only its one parameter, by name, is accepted, as by the bundle's script.
    if (!HasInterfaceScript(script))
        return -1;
    if (values.size() != 2)
        return -2;
    if (values.at(0).toString() != u"inPreferenceName")
        return -3;
    // Recorded before the result is chosen, so a failing call is listed too: with failsFor "Pads",
    // calls for Lights and then Pads return 0 and -5 and leave both names in `told`.
    told << values.at(1).toString();
    return values.at(1).toString() == failsFor ? -5 : 0;
}

void FakeController::AddCheckBox(const char* prefName, bool defaultValue) {
    // `options` must already hold a vector, since the optional is dereferenced unchecked; call
    // options.emplace() first. The PrefName serves as the caption as well.
    options->push_back(std::make_unique<DJControllerPreferenceCheckbox>(
        *this, QString::fromLatin1(prefName), QString::fromLatin1(prefName), defaultValue));
}

namespace {

class Fake : public ControllerSet {
public:
    Fake() {
        auto alpha = std::make_shared<FakeController>();
        alpha->id = platform::FourCCFromText("AAAA");
        alpha->name = QStringLiteral("Alpha Pad");
        alpha->description = QStringLiteral("Four decks and a crossfader");
        alpha->version = QStringLiteral("1.2");
        alpha->address = QStringLiteral("https://example.com/alpha");
        alpha->thumbnail = Filled(64, kAlphaThumbnail);
        // Creates an empty list, which AddCheckBox needs and which also turns
        // ControllerPreferenceValues() from nullopt into a list.
        alpha->options.emplace();
        alpha->AddCheckBox("Lights", false);
        alpha->AddCheckBox("Pads", true);
        auto mode = std::make_unique<DJControllerPreferencePopupMenu>(
            *alpha, DJControllerPreference::kTextPopupMenu, QStringLiteral("Mode"), QStringLiteral("Mode"),
            QStringLiteral("Deck"));
        // The rows go in before the popup is moved into the options, because `mode` is null after
        // the move.
        mode->AddMenuItem(QStringLiteral("Deck"), QStringLiteral("Deck"));
        mode->AddMenuItem(QStringLiteral("Mixer"), QStringLiteral("Mixer"));
        alpha->options->push_back(std::move(mode));
        alpha->hasScript = true;
        alpha->failsFor = QStringLiteral("Pads");

        // Address, thumbnail, options and script are left at their initial values, which is how a
        // controller without them looks to the pane.
        auto beta = std::make_shared<FakeController>();
        beta->id = platform::FourCCFromText("BBBB");
        beta->name = QStringLiteral("Beta Keys");
        beta->description = QStringLiteral("Keys only");
        beta->version = QStringLiteral("2.0");

        auto gamma = std::make_shared<FakeController>();
        gamma->id = platform::FourCCFromText("CCCC");
        gamma->name = QStringLiteral("Gamma Fail");
        gamma->description = QStringLiteral("Never starts");
        gamma->version = QStringLiteral("0.9");
        gamma->address = QStringLiteral("file:///usr/bin/xterm");
        gamma->thumbnail = Filled(96, kGammaThumbnail);
        gamma->options.emplace();
        gamma->AddCheckBox("Flash", false);

        // Kept as a FakeController because the lists hold the base type, which doesn't give access
        // to `told`. The shared pointers in controllers_ keep the object alive as long as this
        // pointer.
        alpha_ = alpha.get();
        controllers_.inUse = {alpha, beta};
        // Gamma Fail is loaded but not in use. Alpha and Beta are the same objects in both lists,
        // so setting the defaults through this one covers both.
        controllers_.loaded = {gamma, alpha, beta};
        for (const auto& controller : controllers_.loaded)
            SetDefaults(*controller);
    }
    const DJControllers& Controllers() const override { return controllers_; }
    QStringList Told() const override { return alpha_->told; }

private:
    FakeControllers controllers_;
    FakeController* alpha_ = nullptr;
};

// --- The bundles -------------------------------------------------------------------------------

struct Bundle {
    // The leading digit in the names used below fixes the order in which the bundles are found.
    const char* folder;
    const char* identity;
    const char* name;
    const char* description;
    const char* version;
    const char* address; // null: none
    int thumbnailSide;   // 0: none
    QColor thumbnailColour;
    // Written into the Initialise script as True or False.
    bool initialises;
    // When empty, the property list gets no options key at all, rather than an empty array.
    std::vector<PlistValue> options;
    const char* script; // null: none
};

PlistValue CheckBox(const char* prefName, bool defaultValue) {
    // PrefType 0 makes a check box here, as 2 makes the popup Mode in the Bundles constructor.
    return PlistDictionary({{"PrefType", PlistInteger(0)},
                            {"PrefName", PlistString(prefName)},
                            {"Name", PlistString(prefName)},
                            {"DefaultValue", PlistBoolean(defaultValue)}});
}

void Write(const std::filesystem::path& plugIns, const Bundle& bundle) {
    // The minimum version is the running build's own, so the bundles keep meeting it when the
    // build's version changes.
    PlistValue info = PlistDictionary({
        {"CFBundleName", PlistString(bundle.name)},
        {"ControllerMinimumQuendalVersion", PlistString(BuildInfo::Version().toStdString())},
        {"ControllerUniqueID", PlistString(bundle.identity)},
        {"ControllerSuperClass", PlistString("DJController")},
        {"CFBundleVersion", PlistString(bundle.version)},
        {"CFBundleGetInfoString", PlistString(bundle.description)},
    });
    if (bundle.address != nullptr)
        info.entries.push_back({"ControllerMoreInfoURL", PlistString(bundle.address)});
    if (!bundle.options.empty()) {
        PlistValue options = PlistArray({});
        options.elements = bundle.options;
        info.entries.push_back({"ControllerPrefsOptions", options});
    }
    // The property list must be complete by now, as it is written here. The returned folder takes
    // the scripts and the thumbnail.
    const std::filesystem::path resources = WriteBundle(plugIns / bundle.folder, info, PlistFormat::Xml);
    // For Gamma Fail the text is "Initialised = False" and a carriage return, the line ending
    // kRecordingScript uses too.
    WriteFile(resources / "Initialise.ctlscript",
              std::string("Initialised = ") + (bundle.initialises ? "True" : "False") + "\r");
    if (bundle.script != nullptr)
        WriteFile(resources / "PreferenceValueHasChanged.ctlscript", bundle.script);
    if (bundle.thumbnailSide > 0) {
        // The file name stays 64x64.tif whatever the side, so Gamma Fail's picture of 96 x 96 is
        // stored under it as well.
        const QString file = QString::fromStdString((resources / "64x64.tif").string());
        // save() reports failure only by its result, for example when Qt has no TIFF writer.
        // Throwing stops the set from being built without its picture.
        if (!Filled(bundle.thumbnailSide, bundle.thumbnailColour)
                 .convertToFormat(QImage::Format_RGB32)
                 .save(file, "TIFF"))
            throw std::runtime_error("the thumbnail was not written");
    }
}

// Records each argument, then fails for Pads with an index past its array's end.
constexpr const char* kRecordingScript =
    "Dim past(0) As Integer\r"
    "Dim index As Integer = 3\r"
    "SetProperty(\"told\", GetProperty(\"told\") & inPreferenceName & \";\")\r"
    "If inPreferenceName = \"Pads\" Then\r"
    "past(index) = 1\r"
    "End If\r";

class Bundles : public ControllerSet {
public:
    Bundles() {
        const std::filesystem::path root = temp_.path();
        std::filesystem::create_directories(root / "resources/Controllers/SubclassCode");
        std::filesystem::create_directories(root / "lib");
        const std::filesystem::path plugIns = root / "data/Quendal/Plug-Ins";
        // The default has to match one of the StringsList texts, here the first.
        PlistValue mode =
            PlistDictionary({{"PrefType", PlistInteger(2)},
                             {"PrefName", PlistString("Mode")},
                             {"Name", PlistString("Mode")},
                             {"DefaultValue", PlistString("Deck")},
                             {"StringsList", PlistArray({PlistString("Deck"), PlistString("Mixer")})}});
        // Found in name order: Gamma Fail first.
        Write(plugIns, {"1 Gamma.plugin",
                        "CCCC",
                        "Gamma Fail",
                        "Never starts",
                        "0.9",
                        "file:///usr/bin/xterm",
                        96,
                        kGammaThumbnail,
                        false,
                        {CheckBox("Flash", false)},
                        nullptr});
        Write(plugIns, {"2 Alpha.plugin",
                        "AAAA",
                        "Alpha Pad",
                        "Four decks and a crossfader",
                        "1.2",
                        "https://example.com/alpha",
                        64,
                        kAlphaThumbnail,
                        true,
                        {CheckBox("Lights", false), CheckBox("Pads", true), mode},
                        kRecordingScript});
        Write(plugIns,
              {"3 Beta.plugin", "BBBB", "Beta Keys", "Keys only", "2.0", nullptr, 0, {}, true, {}, nullptr});
        // The subsystem is held in an optional so that it can be constructed here, after the
        // bundles are on disk.
        subsystem_.emplace(
            ModDJControllers::ControllerFolders{root / "resources", root / "data/Quendal", root / "lib"});
        // Loading comes first, since initialising works on the controllers that were loaded.
        subsystem_->LoadAllDJControllers();
        subsystem_->InitialiseAllDJControllers();
        if (const auto loaded = subsystem_->AllLoadedControllers())
            for (const auto& controller : *loaded)
                SetDefaults(*controller);
        const auto& all = subsystem_->Registry().AllControllers;
        // Stays null if Alpha Pad is not in the registry; Told() checks for that.
        alpha_ = all ? all->Find(platform::FourCCFromText("AAAA")) : nullptr;
    }
    const DJControllers& Controllers() const override { return *subsystem_; }
    QStringList Told() const override {
        // A readable text in place of the list, so a comparison in a test fails with the cause in
        // its message.
        if (alpha_ == nullptr)
            return {QStringLiteral("Alpha Pad was not loaded")};
        // The script ends each name with a semicolon: "Lights;Pads;" splits into "Lights", "Pads"
        // and an empty text, which is dropped. With no calls the split still gives one empty text,
        // so removeLast() has something to remove and the list ends up empty.
        QStringList told = QString::fromStdString(alpha_->GetProperty("told").Text()).split(u';');
        told.removeLast();
        return told;
    }

private:
    // Declared before subsystem_ and so destroyed after it, as members go in reverse order; the
    // subsystem never outlives its folder object.
    TempDir temp_;
    std::optional<DJControllerSubsystem> subsystem_;
    DJController* alpha_ = nullptr;
};

} // namespace

std::unique_ptr<ControllerSet> FakeSet() {
    return std::make_unique<Fake>();
}

// Each call writes its bundles to a folder of its own and loads them anew, so sets share no state.
std::unique_ptr<ControllerSet> BundleSet() {
    return std::make_unique<Bundles>();
}

} // namespace controllerpane
