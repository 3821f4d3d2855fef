// The shell service: opens a document with the program the desktop associates with its type.
//
// OpenDocument(path, workingFolder): path may be relative; it is then taken relative to
// workingFolder (the folder the opening program starts in). It answers whether a program
// took the document; false when the desktop has no program for its type (no PDF viewer, no
// way to ask the desktop), which UiServices::OpenDocument then tells the user.
//
// The application owns its face (UiServices, Application::Services()): the host puts its Qt
// face there, a test a RecordingShellService.
// Without one, the request goes to standard error.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class ShellService {
 public:
  virtual ~ShellService() = default;
  virtual bool OpenDocument(const std::string& path, const std::string& workingFolder) = 0;
  // Starts the program file at path, detached, without arguments; true when it started.
  virtual bool StartProgram(const std::string& path) = 0;
};

// Keeps every request, opens nothing; answers SetOpenAnswer's value (true at first).
class RecordingShellService : public ShellService {
 public:
  struct Request {
    std::string path;
    std::string workingFolder;
  };
  bool OpenDocument(const std::string& path, const std::string& workingFolder) override {
    requests_.push_back(Request{path, workingFolder});
    return openAnswer_;
  }
  void SetOpenAnswer(bool answer) { openAnswer_ = answer; }
  const std::vector<Request>& Requests() const { return requests_; }

  // Records the program and answers SetStartAnswer's value (true at first).
  bool StartProgram(const std::string& path) override {
    programs_.push_back(path);
    return startAnswer_;
  }
  void SetStartAnswer(bool answer) { startAnswer_ = answer; }
  const std::vector<std::string>& Programs() const { return programs_; }

 private:
  std::vector<Request> requests_;
  std::vector<std::string> programs_;
  bool startAnswer_ = true;
  bool openAnswer_ = true;
};

}  // namespace platform
