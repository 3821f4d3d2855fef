// The Qt face of the shell service: QDesktopServices::openUrl on the document's file URL, and
// QProcess::startDetached for a program.
//
// A local file is handed over only when the desktop can open it: xdg-open is on the PATH and,
// where xdg-mime is there to ask, a default program is registered for the file's type;
// otherwise OpenDocument answers false without trying.
#pragma once

#include <QUrl>

#include "platform/framework/ShellService.h"

namespace platform {

class QtShellService : public ShellService {
 public:
  bool OpenDocument(const std::string& path, const std::string& workingFolder) override;
  bool StartProgram(const std::string& path) override;
  // The file URL opened for (path, workingFolder): a relative path is resolved against the
  // working folder (against the process's current folder when that is empty too).
  static QUrl DocumentUrl(const std::string& path, const std::string& workingFolder);
};

}  // namespace platform
