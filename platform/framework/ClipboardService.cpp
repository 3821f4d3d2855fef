/*
 * Forwards copy requests to one process-wide service held in a function-local static.
 * SetClipboardService replaces or clears it, and when none is installed each request only reports
 * its size to standard error.
 */
#include "platform/framework/ClipboardService.h"

#include <iostream>
#include <utility>

namespace platform {
namespace {

std::shared_ptr<ClipboardService>& Installed() {
  // Built on first use and shared by all calls.
  static std::shared_ptr<ClipboardService> service;
  return service;
}

}  // namespace

void SetClipboardService(std::shared_ptr<ClipboardService> service) {
  Installed() = std::move(service);
}

void CopyRtfToClipboard(const std::string& rtf, const std::string& plainText) {
  if (auto& service = Installed()) {
    service->CopyRtf(rtf, plainText);
    return;
  }
  // Writes only the length, never the report text.
  std::cerr << "Quillon Tools: no clipboard to copy a report of " << rtf.size() << " characters to"
            << std::endl;
}

void CopyTextToClipboard(const std::string& text) {
  if (auto& service = Installed()) {
    service->CopyText(text);
    return;
  }
  std::cerr << "Quillon Tools: no clipboard to copy a text of " << text.size() << " characters to"
            << std::endl;
}

}  // namespace platform
