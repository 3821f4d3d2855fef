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
#include "platform/desktop/MainWindow.h"
#include "platform/framework/Application.h"
#include "quillon/startup/DesktopStartup.h"
#include "quillon/startup/RegisterClasses.h"
#include "quillon/resources/Resources.h"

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
  quillon::InstallUiServices(window.get());
  const auto reportPresenter = quillon::PresentReportsInErrorDialog();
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
