/*
 * Carries out UiServices' requests through the faces the application set. For most helpers a
 * missing face means one line on standard error and the answer a cancelling user would give: the
 * first button, nullptr, false, or nothing done. A missing clock means the system clock, a missing
 * catalog save dialog factory a cancelling dialog, and a missing beep silence.
 */
#include "platform/framework/UiServices.h"

#include <iostream>

namespace platform {
namespace {

// One line on standard error for a service the application does not have.
void Missing(const std::string& what) { std::cerr << "Quillon Tools: " << what << std::endl; }

// Drops every carriage return, so a "\r\n" break in a message prints as a plain line break on
// standard error.
std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (char c : text)
    if (c != '\r') plain.push_back(c);
  return plain;
}

}  // namespace

MessageBoxResult UiServices::ShowMessage(const std::string& text, const std::string& title,
                                         MessageBoxButtons buttons, MessageBoxIcon icon,
                                         MessageBoxDefault defaultButton) const {
  if (MessageBox) return MessageBox->Show(text, title, buttons, icon, defaultButton);
  // An untitled message is labelled "message", so text "Saved" without a title ends the line with
  // "message: Saved".
  Missing((title.empty() ? std::string("message") : title) + ": " + WithoutCarriageReturns(text));
  return FirstButton(buttons);
}

void UiServices::ShowError(const std::string& text) const {
  // A factory that returns nullptr falls back to standard error just as a missing factory does.
  const std::shared_ptr<ErrorDialog> dialog = ErrorDialogs ? ErrorDialogs() : nullptr;
  if (!dialog) {
    std::cerr << WithoutCarriageReturns(text) << std::endl;
    return;
  }
  dialog->SetText(text);
  dialog->Show(true);
}

std::shared_ptr<CatalogSaveDialog> UiServices::NewCatalogSaveDialog() const {
  if (CatalogSaveDialogs) {
    // A factory that returns nullptr counts as no factory.
    if (auto dialog = CatalogSaveDialogs()) return dialog;
  }
  return NewCancellingCatalogSaveDialog();
}

SpatialReferencePtr UiServices::ChooseSpatialReference(const std::string& title,
                                                       const SpatialReferencePtr& current) const {
  if (SpatialReferenceDialog) return SpatialReferenceDialog->Choose(title, current);
  Missing("no spatial reference dialog to show (" + title + "); cancelled");
  return nullptr;
}

void UiServices::CopyRtf(const std::string& rtf, const std::string& plainText) const {
  if (Clipboard) {
    Clipboard->CopyRtf(rtf, plainText);
    return;
  }
  Missing("no clipboard to copy a report of " + std::to_string(rtf.size()) + " characters to");
}

void UiServices::CopyText(const std::string& text) const {
  if (Clipboard) {
    Clipboard->CopyText(text);
    return;
  }
  Missing("no clipboard to copy a text of " + std::to_string(text.size()) + " characters to");
}

void UiServices::OpenDocument(const std::string& path, const std::string& workingFolder) const {
  if (Shell) {
    if (Shell->OpenDocument(path, workingFolder)) return;
    // A path is joined only when it is non-empty, does not start with '/' and a folder is given;
    // e.g. "a.pdf" in "/tmp/out" names "/tmp/out/a.pdf", and a folder ending in '/' gets no second
    // slash.
    const bool relative = !path.empty() && path.front() != '/' && !workingFolder.empty();
    const std::string file =
        relative ? (workingFolder.back() == '/' ? workingFolder : workingFolder + "/") + path
                 : path;
    ShowMessage("No program on this computer opens the file\n\n" + file +
                    "\n\nInstall a viewer for it, or open the file yourself.",
                "Cannot Open File", MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    return;
  }
  Missing("no shell service to open " + path + " (in " + workingFolder + ")");
}

bool UiServices::StartProgram(const std::string& path) const {
  if (Shell) return Shell->StartProgram(path);
  Missing("no shell service to start " + path);
  return false;
}

Clock::TimePoint UiServices::Now() const {
  return Clock ? Clock->Now() : std::chrono::system_clock::now();
}

void UiServices::Beep() const {
  if (BeepSound) BeepSound();
}

}  // namespace platform
