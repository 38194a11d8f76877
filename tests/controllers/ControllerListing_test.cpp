// The loaded controllers as the preferences list them, read from the real registries.
#include "ControllerFixture.h"

#include "controllers/DJControllerSubsystem.h"

#include <gtest/gtest.h>

using namespace controllertest;
using platform::script::TypeKind;

namespace {

// An unset optional makes value() throw, so a list that was never created fails the test instead
// of reading as an empty one. The names keep the order of the list, which is what the comparisons
// below check.
QStringList Names(const std::optional<ListedDJControllers>& listed) {
    QStringList names;
    for (const auto& controller : listed.value())
        names << controller->ControllerName();
    return names;
}

TEST(ControllerListing, ListsEachRegistryInItsOrderAndAnswersFromTheController) {
    DJControllerSubsystem subsystem;
    EXPECT_FALSE(subsystem.ControllersInUse()) << "no registry before the first controller";
    EXPECT_FALSE(subsystem.AllLoadedControllers());

    const auto pad = MakeController(subsystem.Registry(), "PADS");
    pad->ControllerName = QStringLiteral("Pad");
    pad->ControllerGetInfoString = QStringLiteral("Sixteen pads");
    pad->ControllerVersionString = QStringLiteral("3.1");
    pad->ControllerMoreInfoURL = QStringLiteral("https://example.com/pad");
    pad->ThumbnailPic = QImage(64, 64, QImage::Format_ARGB32);
    pad->ThumbnailPic.fill(Qt::blue);
    // The script stores its argument under "told", so a call made through the listing leaves a
    // trace that can be read back on the controller itself.
    AddScript(*pad, "PreferenceValueHasChanged", {{"inPreferenceName", TypeKind::String}},
              {"SetProperty(\"told\", inPreferenceName)"});
    const auto failed = MakeController(subsystem.Registry(), "FAIL");
    failed->ControllerName = QStringLiteral("Failed");
    // Both controllers register before one is taken out again. The removed one has to vanish from
    // the controllers in use and stay, in second place, among all the loaded ones.
    pad->AddToDictionaries();
    failed->AddToDictionaries();
    failed->RemoveFromDictionaries();

    EXPECT_EQ(Names(subsystem.ControllersInUse()), QStringList{"Pad"});
    EXPECT_EQ(Names(subsystem.AllLoadedControllers()), (QStringList{"Pad", "Failed"}));

    // The shared_ptr is copied out, so the entry stays usable whatever becomes of the list it was
    // taken from.
    const std::shared_ptr<ListedDJController> listed = subsystem.ControllersInUse()->front();
    EXPECT_EQ(listed->GetUniqueID(), pad->GetUniqueID());
    EXPECT_EQ(listed->ControllerGetInfoString(), QStringLiteral("Sixteen pads"));
    EXPECT_EQ(listed->ControllerVersionString(), QStringLiteral("3.1"));
    EXPECT_EQ(listed->ControllerMoreInfoURL(), QStringLiteral("https://example.com/pad"));
    EXPECT_EQ(listed->ThumbnailPic(), pad->ThumbnailPic);
    EXPECT_TRUE(listed->HasInterfaceScript(QStringLiteral("PreferenceValueHasChanged")));
    // Parameters travel as a flat list that alternates name and value. The 0 is the code of a
    // script that ran without an error.
    EXPECT_EQ(listed->CallInterfaceScript(QStringLiteral("PreferenceValueHasChanged"),
                                          {QStringLiteral("inPreferenceName"), QStringLiteral("Lights")}),
              0);
    EXPECT_EQ(pad->GetProperty("told").Text(), "Lights");

    // No options until a script asks for one; then an empty list, told apart from none.
    const std::shared_ptr<ListedDJController> listedFailed = subsystem.AllLoadedControllers()->back();
    EXPECT_FALSE(listedFailed->ControllerPreferenceValues());
    // The entry was fetched before this request and still shows its effect, so it has to read the
    // live controller and not a snapshot.
    failed->GetPreferenceOption("Lights");
    ASSERT_TRUE(listedFailed->ControllerPreferenceValues());
    EXPECT_TRUE(listedFailed->ControllerPreferenceValues()->empty());
}

} // namespace
