// UiServices: the user-interface services of one application, owned by it
// (Application::Services()) and reached through it, never through process-wide globals.
//
// The composition root fills the faces: the desktop host the Qt ones (quillon/startup), tests
// scripted or recording ones (the Scripted*/Recording* classes beside each interface). A face
// left empty is a service the application does not have: the helpers below then write one line
// to standard error and answer as a user who cancels would (the first button of a message box,
// no catalog location, no spatial reference, nothing copied, opened or printed).
//
// The clock is the "now" every progress and time text reads; empty means the system clock.
// Tests put a clock they move by hand in its place so that timed updates are deterministic.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/framework/CatalogSaveDialog.h"
#include "platform/framework/ClipboardService.h"
#include "platform/framework/ErrorDialog.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/ShellService.h"
#include "platform/framework/SpatialReferenceDialog.h"

namespace platform {

// Prints reports; its interface names Qt's text document, so it lives with the Qt faces
// (platform/ui/PrinterService.h). The application only holds it.
class PrinterService;

// Where "now" comes from.
class Clock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

struct UiServices {
  std::shared_ptr<MessageBoxService> MessageBox;
  // Makes the error dialog of one failure report.
  std::function<std::shared_ptr<ErrorDialog>()> ErrorDialogs;
  CatalogSaveDialogFactory CatalogSaveDialogs;
  std::shared_ptr<platform::SpatialReferenceDialog> SpatialReferenceDialog;
  std::shared_ptr<ClipboardService> Clipboard;
  std::shared_ptr<PrinterService> Printer;
  std::shared_ptr<ShellService> Shell;
  std::shared_ptr<platform::Clock> Clock;
  // Sounds the system beep; empty for a silent application (tests, an offscreen desktop).
  std::function<void()> BeepSound;

  MessageBoxResult ShowMessage(const std::string& text, const std::string& title = {},
                               MessageBoxButtons buttons = MessageBoxButtons::Ok,
                               MessageBoxIcon icon = MessageBoxIcon::None,
                               MessageBoxDefault defaultButton = MessageBoxDefault::First) const;
  // Shows text in a new error dialog, modally.
  void ShowError(const std::string& text) const;
  // A new catalog save dialog; without a face, one that answers every save as a cancel.
  std::shared_ptr<CatalogSaveDialog> NewCatalogSaveDialog() const;
  // The system the user chose; nullptr when cancelled.
  SpatialReferencePtr ChooseSpatialReference(const std::string& title,
                                             const SpatialReferencePtr& current = nullptr) const;
  void CopyRtf(const std::string& rtf, const std::string& plainText) const;
  void CopyText(const std::string& text) const;
  // Opens a file or URL with its default program; when no program takes it, a message box
  // says so and names the file (a relative path joined to the working folder).
  void OpenDocument(const std::string& path, const std::string& workingFolder) const;
  // Starts a program file, detached; false when it did not start (or there is no shell).
  bool StartProgram(const std::string& path) const;
  Clock::TimePoint Now() const;
  // The system beep, when the application has one; nothing otherwise (no line on standard
  // error: a silent host is no fault).
  void Beep() const;
};

}  // namespace platform
