// The shell service: opens a document with the program the desktop associates with its type.
//
// OpenDocument(path, workingFolder): path may be relative; it is then taken relative to
// workingFolder (the folder the opening program starts in). Whether the program could be
// started is not reported: the shell's answer is not examined by any caller.
//
// The process-wide service is installed by the host (its Qt face, QtShellService.h) or by a
// test (RecordingShellService); with none installed, the request goes to standard error.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual void OpenDocument(const std::string& path, const std::string& workingFolder) = 0;
};

// Keeps every request, opens nothing.
class RecordingShellService : public ShellService {
 public:
  struct Request {
    std::string path;
    std::string workingFolder;
  };
  void OpenDocument(const std::string& path, const std::string& workingFolder) override {
    requests_.push_back(Request{path, workingFolder});
  }
  const std::vector<Request>& Requests() const { return requests_; }

 private:
  std::vector<Request> requests_;
};

void SetShellService(std::shared_ptr<ShellService> service);
// Opens through the installed service.
void OpenDocument(const std::string& path, const std::string& workingFolder);

}  // namespace platform
