// Test support for the two spheroid dialogs: a running host with the extension, a library
// folder holding a small custom "spheroids.dat", the recording shell, and helpers that type
// into an axis box and read the dialog's controls by name.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/framework/ShellService.h"
#include "quillon/calc_geometry_ui/frmSpheroidOptions.h"
#include "quillon/dialogs/DialogTestSupport.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/geodesy/Orvik_Functions.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/QtTestApplication.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"

namespace quillon::test {

// Names in file order: lower case before upper case in the file, a repeated name, CRLF and
// CR line ends, one malformed line; "Zeta" sorts before "alpha" by character codes.
inline constexpr const char* kCustomFile =
    "alpha,3396190,3376200,Mars IAU\r\n"
    "Zeta,1000.5,999.25,test\r"
    "bad line without fields\n"
    "Moon,1737400,1737400,IAU 2000\n"
    "Moon,1738100,1736000,older\n"
    "Earth fine,6378137,6356752.314245179,WGS 84\n";

// A running host with the extension, the library folder in a temporary folder and the
// recording shell: what the Calculate Geometry dialogs need around them.
class ExtensionHostTest : public RecordingServicesTest {
 protected:
  void SetUp() override {
    RecordingServicesTest::SetUp();
    EnsureQtApplication();
    RegisterClasses();
    shell_ = std::make_shared<platform::RecordingShellService>();
    Services().Shell = shell_;
    application_ = std::make_shared<platform::Application>();
    application_->Services() = Services();
    application_->Startup(ExtensionProgIds(), {});
    extension_ = FindQuillonExtension(*application_);
    ASSERT_NE(extension_, nullptr);
    extension_->SetLibraryFolder(folder_.Path());
  }
  void TearDown() override {
    extension_.reset();
    application_->Shutdown();
    application_.reset();
    RecordingServicesTest::TearDown();
  }

  TempFolder folder_;
  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<clsExtension> extension_;
  std::shared_ptr<platform::RecordingShellService> shell_;
};

class SpheroidOptionsTest : public ExtensionHostTest {
 protected:
  void SetUp() override {
    ExtensionHostTest::SetUp();
    WriteCustomFile(kCustomFile);
  }

  void WriteCustomFile(const std::string& content) {
    std::ofstream(folder_ / "spheroids.dat", std::ios::binary) << content;
  }
  void RemoveCustomFile() { std::remove((folder_ / "spheroids.dat").c_str()); }

  SpheroidDialogParams Params(const std::string& name = "WGS 1984", double a = 6378137.0,
                              double b = 6356752.314245179) {
    return SpheroidDialogParams{application_, extension_, name, a, b};
  }

  static std::vector<std::string> Sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  // Types one character into box with the caret at its end, as a key press.
  static void Type(QLineEdit& box, const QString& character) {
    box.setCursorPosition(static_cast<int>(box.text().size()));
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
    QApplication::sendEvent(&box, &press);
  }

  static std::string Text(QWidget& dialog, const char* name) {
    if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
      return label->text().toStdString();
    if (auto* box = dialog.findChild<QLineEdit*>(QString::fromLatin1(name)))
      return box->text().toStdString();
    if (auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name)))
      return button->text().toStdString();
    ADD_FAILURE() << "no control " << name;
    return {};
  }
};

}  // namespace quillon::test
