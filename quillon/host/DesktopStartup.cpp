/*
 * Installs the Qt implementations of the platform's UI services: error-dialog factories for the
 * error handler and, when a main window exists, for that window, plus the message box, shell,
 * clipboard, printer, spatial-reference dialog and catalog save dialog services.
 */
#include "quillon/host/DesktopStartup.h"

#include <memory>

#include "platform/core/MessageBoxService.h"
#include "platform/desktop/MainWindow.h"
#include "platform/ui/CatalogSaveDialog.h"
#include "platform/ui/ClipboardService.h"
#include "platform/ui/PrinterService.h"
#include "platform/ui/QtCatalogSaveDialog.h"
#include "platform/ui/QtClipboardService.h"
#include "platform/ui/QtErrorDialog.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/QtPrinterService.h"
#include "platform/ui/QtShellService.h"
#include "platform/ui/QtSpatialReferenceDialog.h"
#include "platform/ui/ShellService.h"
#include "platform/ui/SpatialReferenceDialog.h"
#include "quillon/host/ErrorHandling.h"

namespace quillon {

void InstallUiServices(platform::MainWindow* window) {
  ErrorHandling::SetErrorDialogFactory([] { return std::make_shared<platform::QtErrorDialog>(); });
  // Both error factories and the save-dialog factory build a new dialog on each call, while the
  // other services are each installed as one shared instance.
  if (window != nullptr)
    window->SetErrorDialogFactory([] { return std::make_shared<platform::QtErrorDialog>(); });
  platform::SetMessageBoxService(std::make_shared<platform::QtMessageBox>());
  platform::SetShellService(std::make_shared<platform::QtShellService>());
  platform::SetClipboardService(std::make_shared<platform::QtClipboardService>());
  platform::SetPrinterService(std::make_shared<platform::QtPrinterService>());
  platform::SetSpatialReferenceDialog(std::make_shared<platform::QtSpatialReferenceDialog>());
  platform::SetCatalogSaveDialogFactory([] { return std::make_shared<platform::QtCatalogSaveDialog>(); });
}

}  // namespace quillon
