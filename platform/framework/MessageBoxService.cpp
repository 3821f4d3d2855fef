/*
 * Picks the first-button answer for each button set. The scripted box logs each message and then
 * returns a queued answer, or the first button when none is queued.
 */
#include "platform/framework/MessageBoxService.h"

namespace platform {
MessageBoxResult FirstButton(MessageBoxButtons buttons) {
  // For example, OkCancel gives Ok and SaveDontSaveCancel gives Yes.
  return buttons == MessageBoxButtons::YesNo || buttons == MessageBoxButtons::YesNoCancel ||
                 buttons == MessageBoxButtons::SaveDontSaveCancel
             ? MessageBoxResult::Yes
             : MessageBoxResult::Ok;
}

MessageBoxResult ScriptedMessageBox::Show(const std::string& text, const std::string& title,
                                          MessageBoxButtons buttons, MessageBoxIcon icon,
                                          MessageBoxDefault defaultButton) {
  shown_.push_back(Shown{text, title, buttons, icon, defaultButton});
  // The message is recorded before this check, so Messages counts every call.
  if (answers_.empty()) return FirstButton(buttons);
  MessageBoxResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace platform
