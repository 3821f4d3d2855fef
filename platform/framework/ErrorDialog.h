// The error dialog service: the window that shows a failure report to the user.
//
// The reporter creates one instance on its first report and reuses it; before every show it
// hands over the whole report text (several CRLF-separated lines with tab characters). The Qt
// face lives in platform/ui; `RecordingErrorDialog` keeps what was shown for tests, and
// `StreamErrorDialog` writes reports to standard error for command-line programs.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

class ErrorDialog {
 public:
  virtual ~ErrorDialog() = default;
  virtual void SetText(const std::string& text) = 0;
  // Shows the text handed over last. `modal` True waits for the user where the face can.
  virtual void Show(bool modal) = 0;
};

class RecordingErrorDialog : public ErrorDialog {
 public:
  void SetText(const std::string& text) override { text_ = text; }
  void Show(bool modal) override;
  const std::vector<std::string>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }

 private:
  std::string text_;
  std::vector<std::string> shown_;
};

class StreamErrorDialog : public ErrorDialog {
 public:
  explicit StreamErrorDialog(std::ostream& out) : out_(out) {}
  void SetText(const std::string& text) override { text_ = text; }
  void Show(bool modal) override;

 private:
  std::ostream& out_;
  std::string text_;
};

}  // namespace platform
