#pragma once
// The one table of the program's own skin pictures: every picture the drawn controls
// show, with its name, its size in pixels and how it is drawn. The generator draws the
// rows at build time; tests read the same rows. Pictures drawn at one position share one
// size (digit and blank, lit and unlit, up and down), because nothing is erased first:
// such rows carry the same `sharedPosition` key.
#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace SkinTable {

// Where a generated picture goes: a file under "ExternalImages" of the resources
// folder, or a picture embedded in the program and fetched by name.
enum class Kind { ExternalFile, Embedded };

struct Row {
    QString name; // embedded: the picture's name; file: its path under ExternalImages
    int width;    // pixels
    int height;   // pixels
    Kind kind;
    QString sharedPosition;            // rows drawn at one position share this key (empty: none)
    std::function<void(QImage&)> draw; // draws into a transparent image of the row's size
};

// Every row, in a fixed order. Needs a QGuiApplication (text is drawn with DejaVu Sans).
const std::vector<Row>& Rows();
// The rack window's rows: device panels, rails, minimise and hide buttons, deck numbers.
void AddRackRows(std::vector<Row>& rows);
// The library grid's rating stars and kind icons.
void AddLibraryGridRows(std::vector<Row>& rows);

// The knob sets: the folder under "twisterknobs" and the set name in the file names.
inline const QString kKnobSets[] = {QStringLiteral("blue_on"), QStringLiteral("grey_on"),
                                    QStringLiteral("grey_off")};
// Knob frame i shows the knob turned to 5i - 180 degrees (0 up, negative to the left).
inline constexpr int kKnobFrames = 73;
inline constexpr int kKnobFrameWidth = 24;
inline constexpr int kKnobFrameHeight = 34;
// The knob's centre within its frame, pixels.
inline constexpr double kKnobCentreX = 12.0;
inline constexpr double kKnobCentreY = 17.0;
// The pointer's colour, which nothing else in a knob frame uses.
inline constexpr QRgb kKnobPointerBlue = qRgb(80, 200, 255);
inline constexpr QRgb kKnobPointerGrey = qRgb(245, 245, 245);
inline constexpr QRgb kKnobPointerInactive = qRgb(150, 150, 150);

// "twisterknobs/<set>/twister_<set>_<code>.png"
QString KnobFramePath(const QString& set, int element);

// The font file text is drawn with, by path so one build gives the same bytes every time.
inline const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

} // namespace SkinTable
