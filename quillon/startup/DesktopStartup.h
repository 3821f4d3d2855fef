// DesktopStartup: the Qt faces of the UI services the desktop host installs at start-up.
//
// InstallUiServices puts the Qt implementations in place of the process-wide services: the
// error dialog of the extension's failure reporter and of the given main window (a new
// QtErrorDialog for each failure report), the message box, the shell (open a file or URL
// with its default program), the clipboard, the printer, the spatial-reference dialog and
// the catalog save dialog factory. Installing again replaces them; a null window installs
// everything but the window's own error dialog. The host calls it once, after making its main
// window; the Qt faces show real, modal windows, so tests that answer dialogs by script
// install their scripted services afterwards.
#pragma once

#include <memory>

#include "quillon/errors/ErrorHandling.h"

namespace platform {
class MainWindow;
}

namespace quillon {

void InstallUiServices(platform::MainWindow* window);

// Shows the extension's failure reports of the calling thread in a Qt error dialog while the
// presenter lives; the host keeps one for the user-interface thread.
std::unique_ptr<ErrorHandling::ReportPresenter> PresentReportsInErrorDialog();

}  // namespace quillon
