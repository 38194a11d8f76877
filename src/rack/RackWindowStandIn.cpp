/*
 * Shows a plain main window that carries the shared menu, and ties the About item and the two
 * preferences items to handlers that open their windows. The window also enables those items, and
 * FileQuit, when the menu asks it to.
 */
#include "rack/RackWindowStandIn.h"

#include "core/AboutWindow.h"
#include "core/Menu.h"
#include "core/ModalHost.h"
#include "core/Subsystems.h"

void RackWindowStandIn::CreateAndShowRack() {
    rack_ = new Window();
    rack_->show();
}

RackWindowStandIn::Window::Window() {
    // Closing the window deletes it, and the QPointer rack_ then becomes null by itself, so Rack()
    // gives null afterwards and not a dangling pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Rack"));
    setWindowTitle(QStringLiteral("Quendal"));
    resize(800, 600);
    setMenuBar(Menu::Instance());
    Menu::Instance()->AddMenuHandler(this, QStringLiteral("AboutMenuItem"), [](int) {
        ModalHost::ShowModalWindow(*AboutWindow::Instance());
        return false;
    });
    Menu::Instance()->AddMenuHandler(this, QStringLiteral("OutputPreferencesMenuItem"), [](int) {
        Subsystems::Current().preferenceWindows->ShowOutputPreferences();
        return true;
    });
    Menu::Instance()->AddMenuHandler(this, QStringLiteral("GeneralPreferencesMenuItem"), [](int) {
        Subsystems::Current().preferenceWindows->ShowGeneralPreferences();
        return true;
    });
}

void RackWindowStandIn::Window::Event_EnableMenuItems(Menu& menu) {
    menu.Item(QStringLiteral("AboutMenuItem"))->setEnabled(true);
    menu.Item(QStringLiteral("OutputPreferencesMenuItem"))->setEnabled(true);
    menu.Item(QStringLiteral("GeneralPreferencesMenuItem"))->setEnabled(true);
    menu.Item(QStringLiteral("FileQuit"))->setEnabled(true);
}
