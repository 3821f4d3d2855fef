/*
 * Shows the last text set, either by keeping a copy or by writing it to a stream without carriage
 * returns.
 */
#include "platform/framework/ErrorDialog.h"

namespace platform {

void RecordingErrorDialog::Show(bool) { shown_.push_back(text_); }

void StreamErrorDialog::Show(bool) {
  std::string plain;
  plain.reserve(text_.size());
  for (char c : text_)
    if (c != '\r') plain.push_back(c);
  out_ << plain << std::flush;
}

}  // namespace platform
