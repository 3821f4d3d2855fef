// The message box service: a modal message with buttons, answered by the user.
//
// The application owns its face (UiServices, Application::Services()): the host puts its Qt
// face there, a test the scripted one.
// Without one, UiServices::ShowMessage writes the message to standard error and answers with
// the first button (Ok or Yes). An empty title means "no title of its own": the face shows the
// application's name.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// SaveDontSaveCancel asks whether to save changes: Save answers Yes, Don't Save No.
enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDontSaveCancel };
// The button Enter presses: the first (Ok, Yes, Save), or the second (Cancel of OkCancel, No,
// Don't Save) for a question whose first answer destroys data, such as whether to overwrite.
enum class MessageBoxDefault { First, Second };
enum class MessageBoxIcon { None, Information, Warning, Critical, Question };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual MessageBoxResult Show(const std::string& text, const std::string& title,
                                MessageBoxButtons buttons, MessageBoxIcon icon,
                                MessageBoxDefault defaultButton) = 0;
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
    MessageBoxDefault defaultButton = MessageBoxDefault::First;
  };
  MessageBoxResult Show(const std::string& text, const std::string& title,
                        MessageBoxButtons buttons, MessageBoxIcon icon,
                        MessageBoxDefault defaultButton) override;
  void QueueAnswer(MessageBoxResult answer) { answers_.push_back(answer); }
  const std::vector<Shown>& Messages() const { return shown_; }

 private:
  std::deque<MessageBoxResult> answers_;
  std::vector<Shown> shown_;
};

// The answer of a user who takes the first button: Yes for a yes/no or save box, OK otherwise.
MessageBoxResult FirstButton(MessageBoxButtons buttons);

}  // namespace platform
