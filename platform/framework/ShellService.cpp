/*
 * Holds one process-wide shell service in a function-local static that SetShellService replaces,
 * and forwards OpenDocument to it, or writes the request to standard error when none is set.
 */
#include "platform/framework/ShellService.h"

#include <iostream>
#include <utility>

namespace platform {
namespace {

std::shared_ptr<ShellService>& Installed() {
  static std::shared_ptr<ShellService> service;
  return service;
}

}  // namespace

void SetShellService(std::shared_ptr<ShellService> service) { Installed() = std::move(service); }

void OpenDocument(const std::string& path, const std::string& workingFolder) {
  if (auto& service = Installed()) {
    service->OpenDocument(path, workingFolder);
    return;
  }
  std::cerr << "Quillon Tools: no shell service to open " << path << " (in " << workingFolder
            << ")" << std::endl;
}

}  // namespace platform
