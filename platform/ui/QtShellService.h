// The Qt face of the shell service: QDesktopServices::openUrl on the document's file URL, and
// QProcess::startDetached for a program.
#pragma once

#include <QUrl>

#include "platform/framework/ShellService.h"

namespace platform {

class QtShellService : public ShellService {
 public:
  void OpenDocument(const std::string& path, const std::string& workingFolder) override;
  bool StartProgram(const std::string& path) override;
  // The file URL opened for (path, workingFolder): a relative path is resolved against the
  // working folder (against the process's current folder when that is empty too).
  static QUrl DocumentUrl(const std::string& path, const std::string& workingFolder);
};

}  // namespace platform
