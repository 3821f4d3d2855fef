#include "platform/framework/MessageBoxService.h"

#include <iostream>
#include <utility>

namespace platform {
namespace {

MessageBoxResult FirstButton(MessageBoxButtons buttons) {
  return buttons == MessageBoxButtons::YesNo || buttons == MessageBoxButtons::YesNoCancel
             ? MessageBoxResult::Yes
             : MessageBoxResult::Ok;
}

std::shared_ptr<MessageBoxService>& Installed() {
  static std::shared_ptr<MessageBoxService> service;
  return service;
}

}  // namespace

MessageBoxResult ScriptedMessageBox::Show(const std::string& text, const std::string& title,
                                          MessageBoxButtons buttons, MessageBoxIcon icon) {
  shown_.push_back(Shown{text, title, buttons, icon});
  if (answers_.empty()) return FirstButton(buttons);
  MessageBoxResult answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void SetMessageBoxService(std::shared_ptr<MessageBoxService> service) {
  Installed() = std::move(service);
}

MessageBoxResult ShowMessage(const std::string& text, const std::string& title,
                             MessageBoxButtons buttons, MessageBoxIcon icon) {
  if (auto& service = Installed()) return service->Show(text, title, buttons, icon);
  std::string plain;
  for (char c : text)
    if (c != '\r') plain.push_back(c);
  std::cerr << (title.empty() ? std::string("Quillon Tools") : title) << ": " << plain << std::endl;
  return FirstButton(buttons);
}

}  // namespace platform
