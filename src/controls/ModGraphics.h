#pragma once
// The skin pictures drawn by index: knob frames, LCD digits and the general preferences
// window's toolbar pictures, loaded once at start-up and read by every control that
// draws them. An empty element (a null QImage) is a picture that could not be read; it
// draws nothing. Main thread only.
#include "roles/controls/SkinGraphics.h"

#include <QImage>
#include <QString>

#include <array>

namespace ModGraphics {

// Element i shows the knob turned to 5i - 180 degrees; 0 and 72 are the same picture.
extern std::array<QImage, 73> BlueTwisterArr;
extern std::array<QImage, 73> GreyTwisterArr_On;
extern std::array<QImage, 73> GreyTwisterArr_Off;
// 0-9 digits, 10 blank, 11 minus, 12 thin minus unlit, 13 thin minus lit.
extern std::array<QImage, 14> SmallNumArr;
// 0-9 digits, 10 blank.
extern std::array<QImage, 11> VSmallNumArr;
// Element i: the picture of toolbar item i of the general preferences window.
extern std::array<QImage, 9> GeneralPrefsToolbarItemPictures;

// Fills all six arrays from "<resources>/ExternalImages" and the embedded pictures.
// A missing ExternalImages folder or set folder is a broken installation: the nil-object
// exception. A missing or unreadable single file leaves its element empty, silently.
void LoadAllGraphics(const QString& resourcesFolder);

void LoadBlueTwisterGraphics(const QString& externalImages);
void LoadGreyTwisterGraphics(const QString& externalImages);
void LoadSmallNumGraphics(const QString& externalImages);
void LoadVSmallNumGraphics(const QString& externalImages);
void LoadToolbarItemGraphics();

// The toolbar pictures' names, element by element.
inline const char* const kToolbarPictures[] = {"toolbar_display",     "toolbar_itunes",     "toolbar_ipods",
                                               "toolbar_autogain",    "toolbar_startpoint", "toolbar_bpm",
                                               "toolbar_controllers", "toolbar_pitchlock",  "toolbar_eq"};

} // namespace ModGraphics

// Start-up's skin pictures: ModGraphics from the program's resources folder.
class ModGraphicsLoader : public SkinGraphics {
public:
    // Reads the resources folder the program finds (BuildInfo::ResourcesFolder) at load.
    ModGraphicsLoader() = default;
    explicit ModGraphicsLoader(QString resourcesFolder) : resourcesFolder_(std::move(resourcesFolder)) {}
    void LoadAllGraphics() override;

private:
    QString resourcesFolder_;
};
