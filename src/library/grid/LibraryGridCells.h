#pragma once
// What a cell of the library grid shows of a stored value, by the column's display type.
// Pure functions: the grid's row filler reads the values and hands them here.
#include <QFontMetrics>
#include <QString>

namespace LibraryGridCells {

// A time in seconds as the grid shows it: "0:59", "1:00:00", "1:01:01:01" (days); with
// hundredths "1:23.25", the separator given. Negative: empty. The fraction of a second is
// dropped without hundredths; with them, hundredths that round to 100 carry into the seconds
// (59.996 s is "1:00.00").
QString LibrarySecondsToString(double seconds, bool showHundredths, QChar decimalSeparator);

// The number of stars (0 to 5) of a stored rating (a byte, 20 a star): 0-19 none, 100 five;
// ratings above 100 stay at five, the most there is.
int RatingStars(int rating);

// "3 of 12" with a count above 0 (also "0 of 12"), "3" with none, empty for neither.
QString TrackNumberText(int number, int count);

// A comment on one line: each line feed shown as "⌦" (carriage returns stay).
QString CommentText(const QString& comment);

// The text as a cell `widthPixels` wide shows it, cut at the right with "…" when it does not
// fit. No more of the text is measured than could show: a character that moves the pen moves it
// a pixel at least, so a text of any length costs what a cell's width of it costs.
QString ElidedCellText(const QFontMetrics& metrics, const QString& text, int widthPixels);

// The picture of the kind column: a track that is no file on this computer (`notAFile`: an
// iTunes stream or cloud track) and a protected video cannot be played, a video shows as one,
// protected audio shows the lock.
enum class KindPicture { None, Unusable, Video, Lock };
KindPicture KindPictureFor(const QString& kind, bool hasVideo, bool notAFile = false);

} // namespace LibraryGridCells
