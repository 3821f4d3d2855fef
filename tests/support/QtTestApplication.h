// The one QApplication of a test program, made on first use with the offscreen platform
// unless the environment names another. It is never destroyed: a static QApplication would be
// torn down after Qt's own input-device registry and crash at exit once events were sent.
#pragma once

#include <QApplication>

namespace quillon::test {

inline void EnsureQtApplication() {
  if (QApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "quillon_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

// A base to list first among a fixture's bases (or members): the QApplication exists before
// any widget member is made.
struct QtReady {
  QtReady() { EnsureQtApplication(); }
};

}  // namespace quillon::test
