// quillon-desktop: the desktop host a user runs. Makes the Qt application, installs the Qt
// faces of the UI services, registers the extension's classes, starts the application with
// the extension and its bars, shows the main window and opens the map document named on the
// command line (if any).
#include <QApplication>
#include <QPixmap>

#include <iostream>
#include <memory>
#include <string>

#include "platform/core/Error.h"
#include "platform/core/MessageBoxService.h"
#include "platform/desktop/MainWindow.h"
#include "platform/framework/Application.h"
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
#include "quillon/host/RegisterClasses.h"
#include "quillon/resources/Resources.h"

namespace {

// The one place where the Qt faces of the UI services are installed.
void InstallUiServices(platform::MainWindow* window) {
  quillon::ErrorHandling::SetErrorDialogFactory([] { return std::make_shared<platform::QtErrorDialog>(); });
  window->SetErrorDialogFactory([] { return std::make_shared<platform::QtErrorDialog>(); });
  platform::SetMessageBoxService(std::make_shared<platform::QtMessageBox>());
  platform::SetShellService(std::make_shared<platform::QtShellService>());
  platform::SetClipboardService(std::make_shared<platform::QtClipboardService>());
  platform::SetPrinterService(std::make_shared<platform::QtPrinterService>());
  platform::SetSpatialReferenceDialog(std::make_shared<platform::QtSpatialReferenceDialog>());
  platform::SetCatalogSaveDialogFactory([] { return std::make_shared<platform::QtCatalogSaveDialog>(); });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Quillon Tools");

  auto application = std::make_shared<platform::Application>();
  quillon::RegisterClasses();
  try {
    application->Startup(quillon::ExtensionProgIds(), quillon::CommandBarProgIds());
  } catch (const platform::Error& e) {
    std::cerr << "quillon-desktop: the extension could not be started: " << e.Description() << "\n";
  }

  auto window = std::make_unique<platform::MainWindow>(application);
  InstallUiServices(window.get());
  window->SetBitmapProvider([](int id) { return quillon::CommandBitmap(id); });
  window->show();

  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    if (window->OpenDocumentFile(arguments.at(1).toStdString())) window->View()->ZoomToFullExtent();
  }

  const int result = QApplication::exec();
  window.reset();
  application->Shutdown();
  return result;
}
