#include "quillon/startup/DesktopStartup.h"

#include <memory>

#include "platform/framework/MessageBoxService.h"
#include "platform/desktop/MainWindow.h"
#include "platform/framework/CatalogSaveDialog.h"
#include "platform/framework/ClipboardService.h"
#include "platform/ui/PrinterService.h"
#include "platform/ui/QtCatalogSaveDialog.h"
#include "platform/ui/QtClipboardService.h"
#include "platform/ui/QtErrorDialog.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/QtPrinterService.h"
#include "platform/ui/QtShellService.h"
#include "platform/ui/QtSpatialReferenceDialog.h"
#include "platform/framework/ShellService.h"
#include "platform/framework/SpatialReferenceDialog.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon {

void InstallUiServices(platform::MainWindow* window) {
  if (window != nullptr)
    window->SetErrorDialogFactory([] { return std::make_shared<platform::QtErrorDialog>(); });
  platform::SetMessageBoxService(std::make_shared<platform::QtMessageBox>());
  platform::SetShellService(std::make_shared<platform::QtShellService>());
  platform::SetClipboardService(std::make_shared<platform::QtClipboardService>());
  platform::SetPrinterService(std::make_shared<platform::QtPrinterService>());
  platform::SetSpatialReferenceDialog(std::make_shared<platform::QtSpatialReferenceDialog>());
  platform::SetCatalogSaveDialogFactory([] { return std::make_shared<platform::QtCatalogSaveDialog>(); });
}

std::unique_ptr<ErrorHandling::ReportPresenter> PresentReportsInErrorDialog() {
  return std::make_unique<ErrorHandling::ReportPresenter>([](const std::string& text) {
    platform::QtErrorDialog dialog;
    dialog.SetText(text);
    dialog.Show(true);
  });
}

}  // namespace quillon
