#pragma once
// Shows a page in the desktop's browser (through the desktop's URL handler, xdg-open).
#include <QUrl>

namespace Browser {

// Hands `url` to the desktop. When no program could be started for it, an error box says so
// and names the address (a file's path for a file: URL), so that the user can open it; the
// console alone would leave the click looking ignored.
void Show(const QUrl& url);

} // namespace Browser
