// The message box service: a modal message with buttons, answered by the user.
//
// The process-wide service is installed by the host (its Qt face) or by a test (the scripted
// one); with none installed, messages go to standard error and are answered with the first
// button (Ok or Yes). An empty title means "no title of its own": the face shows the
// application's name.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageBoxIcon { None, Information, Warning, Critical, Question };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual MessageBoxResult Show(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
};

// Records every message and answers from a queue of scripted answers (the first button when
// the queue is empty).
class ScriptedMessageBox : public MessageBoxService {
 public:
  struct Shown {
    std::string text;
    std::string title;
    MessageBoxButtons buttons;
    MessageBoxIcon icon;
  };
  MessageBoxResult Show(const std::string& text, const std::string& title,
                        MessageBoxButtons buttons, MessageBoxIcon icon) override;
  void QueueAnswer(MessageBoxResult answer) { answers_.push_back(answer); }
  const std::vector<Shown>& Messages() const { return shown_; }

 private:
  std::deque<MessageBoxResult> answers_;
  std::vector<Shown> shown_;
};

void SetMessageBoxService(std::shared_ptr<MessageBoxService> service);
// Shows through the installed service.
MessageBoxResult ShowMessage(const std::string& text, const std::string& title = {},
                             MessageBoxButtons buttons = MessageBoxButtons::Ok,
                             MessageBoxIcon icon = MessageBoxIcon::None);

}  // namespace platform
