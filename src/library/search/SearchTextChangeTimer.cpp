/*
 * Passes the timer's stored text to the library grid when the pause has run out.
 */
#include "library/search/SearchTextChangeTimer.h"

#include "roles/rack/LibraryBrowserControls.h"
#include "roles/rack/Rack.h"

#include <QScopedValueRollback>

void SearchTextChangeTimer::Event_Action() {
    Rack* rack = ModPrefs::myRack();
    if (rack == nullptr)
        return;
    // Resets the flag on an exception too; otherwise the field would keep this timer as still
    // running.
    const QScopedValueRollback firing(firing_, true);
    rack->Checked<LibrarySearchControl>("RackLibraryDataGrid").ChangeSearchText(SearchText);
}
