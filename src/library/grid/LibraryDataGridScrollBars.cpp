// The library grid's scroll bars: each is on (always shown) or off (never), switched only when
// the rows or the columns stop or start fitting. A policy change lays the view out at once.
#include "core/ModLogging.h"
#include "library/grid/LibraryDataGrid.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {

void TraceState(const char* method, const char* bar, bool on) {
    ModLogging::LogInfoEvent(QStringLiteral("LibraryDataGrid.%1: %2 Scrollbar is %3")
                                 .arg(QLatin1String(method), QLatin1String(bar),
                                      on ? QStringLiteral("on") : QStringLiteral("off")));
}

} // namespace

// The height left below GetMeasure(0) is divided by the row height: with 190 pixels left and rows
// of 20 it gives 9.5, so 9. The floor matters below zero, where -5 / 20 gives -1 and a plain cast
// would give 0.
int LibraryDataGrid::FullRowsOnScreen() const {
    // A partly shown row does not count; a grid lower than its header gives a negative count.
    return int(std::floor(double(height() - GetMeasure(0)) / double(DefaultRowHeight())));
}

// ScrollBarAsNeeded is never set, so Qt does not show or hide a bar by its own reckoning and the
// two methods below decide alone.
void LibraryDataGrid::SwitchScrollBar(Qt::Orientation orientation, bool on) {
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (orientation == Qt::Vertical)
        setVerticalScrollBarPolicy(policy);
    else
        setHorizontalScrollBarPolicy(policy);
}

// Settle this bar before the horizontal one, whose content width depends on whether the vertical
// bar is on.
void LibraryDataGrid::ShowVerticalScrollbarIfNeeded() {
    static const char* const method = "ShowVerticalScrollbarIfNeeded";
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid.ShowVerticalScrollbarIfNeeded"));
    TraceState(method, "Vertical", VerticalScrollbar());
    const int fullRows = FullRowsOnScreen();
    // Rows that fit exactly need no bar: with 9 full rows on screen, 9 rows leave it off and 10
    // turn it on.
    const bool wanted = fullRows < Rows();
    if (wanted != VerticalScrollbar()) {
        ModLogging::LogInfoEvent(
            QStringLiteral("LibraryDataGrid.ShowVerticalScrollbarIfNeeded: Need to turn %1 "
                           "scrollbar: Rows=%2, FullRowsOnScreen=%3")
                .arg(wanted ? QStringLiteral("on") : QStringLiteral("off"))
                .arg(Rows())
                .arg(fullRows));
        // Drawing is locked around the switch because the view lays itself out inside it; the
        // unlock must follow on the same path.
        SetLockDrawing(true);
        SwitchScrollBar(Qt::Vertical, wanted);
        SetLockDrawing(false);
    }
    // The state is read again rather than taken from wanted, so the log shows what the switch
    // really left.
    TraceState(method, "Vertical", VerticalScrollbar());
}

// With lockDrawing false neither SetLockDrawing call runs, so the caller's own drawing state stays
// as it was.
void LibraryDataGrid::ShowHorizontalScrollbarIfNeeded(bool lockDrawing) {
    static const char* const method = "ShowHorizontalScrollbarIfNeeded";
    ModLogging::LogInfoEvent(QStringLiteral("In LibraryDataGrid.ShowHorizontalScrollbarIfNeeded"));
    TraceState(method, "Horizontal", HorizontalScrollbar());
    const int total = GetMeasure(2);
    // The style's real scroll-bar width.
    const int contentWidth =
        width() - (VerticalScrollbar()
                       ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar())
                       : 0);
    // A grid 800 pixels wide with a 17-pixel vertical bar has 783 for its columns: a total of 783
    // fits, 784 turns the bar on.
    const bool wanted = total > contentWidth;
    if (wanted != HorizontalScrollbar()) {
        ModLogging::LogInfoEvent(
            QStringLiteral("LibraryDataGrid.ShowHorizontalScrollbarIfNeeded: Need to turn %1 scrollbar: "
                           "totalColWidth=%2, ContentAreaWidth=%3")
                .arg(wanted ? QStringLiteral("on") : QStringLiteral("off"))
                .arg(total)
                .arg(contentWidth));
        if (lockDrawing)
            SetLockDrawing(true);
        SwitchScrollBar(Qt::Horizontal, wanted);
        if (lockDrawing)
            SetLockDrawing(false);
    }
    TraceState(method, "Horizontal", HorizontalScrollbar());
}
