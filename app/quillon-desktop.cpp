// quillon-desktop: the desktop host a user runs, and its composition root. Makes the Qt
// application, puts the Qt faces in the application's UI services and shows its failure
// reports there, registers the extension's classes, starts the application with the extension
// and its bars, shows the main window and opens the map document named on the command line
// (if any).
#include <QApplication>
#include <QPixmap>

#include <iostream>
#include <memory>
#include <string>

#include "platform/core/Error.h"
#include "platform/desktop/MainWindow.h"
#include "platform/framework/Application.h"
#include "quillon/resources/Resources.h"
#include "quillon/startup/DesktopStartup.h"
#include "quillon/startup/RegisterClasses.h"

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Quillon Tools");

  auto application = std::make_shared<platform::Application>();
  quillon::InstallUiServices(*application);
  const auto reportPresenter = quillon::PresentReports(application);
  quillon::RegisterClasses();
  try {
    application->Startup(quillon::ExtensionProgIds(), quillon::CommandBarProgIds());
  } catch (const platform::Error& e) {
    std::cerr << "quillon-desktop: the extension could not be started: " << e.Description() << "\n";
  }

  auto window = std::make_unique<platform::MainWindow>(application);
  window->SetBitmapProvider([](int id) { return quillon::CommandBitmap(id); });
  window->show();

  const QStringList arguments = QApplication::arguments();
  // The document shows the extent it was saved with (its full extent when it has none).
  if (arguments.size() > 1) window->OpenDocumentFile(arguments.at(1).toStdString());

  const int result = QApplication::exec();
  window.reset();
  application->Shutdown();
  return result;
}
