/*
 * Fills the host application's UI service slots with Qt implementations, and builds a report
 * presenter that hands failure text to the application's error display. The error dialogs and the
 * catalog save dialogs are installed as factories, while the other services are single shared
 * instances. The beep is installed only outside the offscreen platform.
 */
#include "quillon/startup/DesktopStartup.h"

#include <QApplication>
#include <QGuiApplication>
#include <memory>
#include <utility>

#include "platform/framework/Application.h"
#include "platform/ui/QtCatalogSaveDialog.h"
#include "platform/ui/QtClipboardService.h"
#include "platform/ui/QtErrorDialog.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/QtPrinterService.h"
#include "platform/ui/QtShellService.h"
#include "platform/ui/QtSpatialReferenceDialog.h"

namespace quillon {

void InstallUiServices(platform::Application& application) {
  platform::UiServices& services = application.Services();
  // A factory, not an instance: each call makes a new QtErrorDialog, while the message box on the
  // next line is one object shared by every caller.
  services.ErrorDialogs = [] { return std::make_shared<platform::QtErrorDialog>(); };
  services.MessageBox = std::make_shared<platform::QtMessageBox>();
  services.Shell = std::make_shared<platform::QtShellService>();
  services.Clipboard = std::make_shared<platform::QtClipboardService>();
  services.Printer = std::make_shared<platform::QtPrinterService>();
  services.SpatialReferenceDialog = std::make_shared<platform::QtSpatialReferenceDialog>();
  services.CatalogSaveDialogs = [] { return std::make_shared<platform::QtCatalogSaveDialog>(); };
  // The offscreen platform has no speaker: the beep stays silent there.
  if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
    services.BeepSound = [] { QApplication::beep(); };
}

std::unique_ptr<ErrorHandling::ReportPresenter> PresentReports(
    std::shared_ptr<platform::Application> application) {
  // The lambda takes over the shared pointer, so the application stays alive as long as the
  // presenter does; each report's text goes to ShowError.
  return std::make_unique<ErrorHandling::ReportPresenter>(
      [application = std::move(application)](const std::string& text) {
        application->Services().ShowError(text);
      });
}

}  // namespace quillon
