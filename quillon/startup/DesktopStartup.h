// DesktopStartup: the composition root's Qt wiring of the desktop host.
//
// InstallUiServices fills the application's UI services with the Qt faces: a new QtErrorDialog
// for each failure report, the message box, the shell (open a file or URL with its default
// program), the clipboard, the printer, the spatial-reference dialog and the catalog save
// dialog factory; the clock stays the system clock. Installing again replaces them. The Qt
// faces show real, modal windows, so tests that answer dialogs by script put their scripted
// faces in the application's services afterwards.
//
// PresentReports makes the presenter that shows the extension's failure reports of the calling
// thread in the application's error dialog while it lives; the host keeps one for the
// user-interface thread.
#pragma once

#include <memory>

#include "quillon/errors/ErrorHandling.h"

namespace platform {
class Application;
}

namespace quillon {

void InstallUiServices(platform::Application& application);

std::unique_ptr<ErrorHandling::ReportPresenter> PresentReports(
    std::shared_ptr<platform::Application> application);

}  // namespace quillon
