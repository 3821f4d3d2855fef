// The clipboard service: puts a report or a text on the system clipboard.
//
// CopyRtf puts an RTF text (as the system writes it: 7-bit text with escapes) together with
// its plain-text form, so that programs that cannot read RTF paste the plain text. CopyText
// puts a plain text.
//
// The application owns its face (UiServices, Application::Services()): the host puts its Qt
// face there, a test a RecordingClipboard.
// Without one, the request goes to standard error and nothing is copied.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual void CopyRtf(const std::string& rtf, const std::string& plainText) = 0;
  virtual void CopyText(const std::string& text) = 0;
};

// Keeps every copy, in order; touches no clipboard.
class RecordingClipboard : public ClipboardService {
 public:
  struct Copy {
    std::string rtf;  // empty for a plain-text copy
    std::string plainText;
  };
  void CopyRtf(const std::string& rtf, const std::string& plainText) override {
    copies_.push_back(Copy{rtf, plainText});
  }
  void CopyText(const std::string& text) override { copies_.push_back(Copy{{}, text}); }
  const std::vector<Copy>& Copies() const { return copies_; }

 private:
  std::vector<Copy> copies_;
};

}  // namespace platform
