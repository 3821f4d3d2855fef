/*
 * GDAL plumbing: one-time driver registration, a scoped error handler that collects GDAL's
 * messages as single lines, thread-local configuration options restored on scope exit, per-thread
 * reading options counted by their users, and opening and closing of vector datasets. ErrorCapture
 * pushes its handler with itself as user data and pops it when it ends, so captures nest per
 * thread and the innermost live one receives messages. Text and RaiseGdal turn what was kept into
 * the raised error.
 */
#include "platform/geodatabase/GdalSupport.h"

#include <mutex>
#include <string_view>

namespace platform::detail {

void EnsureGdal() {
  // The function-local once_flag makes GDALAllRegister run a single time per process, even when
  // threads call this together.
  static std::once_flag once;
  std::call_once(once, [] { GDALAllRegister(); });
}

namespace {

// Whether a warning's text says that a value or a name was not stored as given.
bool MentionsDataLoss(std::string_view t) {
  // Plain substring tests on the warning's text; "truncated" is matched in both letter cases.
  return t.find("not successfully written") != std::string_view::npos ||
         t.find("truncated") != std::string_view::npos ||
         t.find("Truncated") != std::string_view::npos ||
         t.find("laundered") != std::string_view::npos;
}

bool IsDataLoss(const GdalMessage& m) { return m.level == CE_Warning && MentionsDataLoss(m.text); }

}  // namespace

ErrorCapture::ErrorCapture(Keep keep) : keep_(keep) {
  CPLPushErrorHandlerEx(&ErrorCapture::Handler, this);
}

ErrorCapture::~ErrorCapture() { CPLPopErrorHandler(); }

void CPL_STDCALL ErrorCapture::Handler(CPLErr level, CPLErrorNum number, const char* text) {
  // The capture is found through the user data pushed with this handler; debug messages are never
  // kept.
  auto* self = static_cast<ErrorCapture*>(CPLGetErrorHandlerUserData());
  if (self == nullptr || level == CE_Debug) return;
  // Under FailuresAndDataLoss, other warnings are dropped here before any copying; messages that
  // are not warnings are kept.
  if (self->keep_ == Keep::FailuresAndDataLoss && level == CE_Warning &&
      !MentionsDataLoss(text ? text : ""))
    return;
  // One line per message: GDAL's texts may carry line breaks and trailing blanks.
  std::string line;
  // Each run of blanks, tabs and line breaks becomes one space and leading ones vanish: "Field X\n
  // truncated" becomes "Field X truncated".
  for (const char* c = text ? text : ""; *c != '\0'; ++c) {
    const bool blank = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
    if (blank) {
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else {
      line += *c;
    }
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == ',')) line.pop_back();
  self->messages_.push_back(GdalMessage{level, number, std::move(line)});
}

bool ErrorCapture::HasFailure() const {
  for (const auto& m : messages_)
    if (m.level == CE_Failure || m.level == CE_Fatal) return true;
  return false;
}

bool ErrorCapture::HasDataLoss() const {
  for (const auto& m : messages_)
    if (IsDataLoss(m)) return true;
  return false;
}

std::string ErrorCapture::Text() const {
  std::string text;
  // When a failure or data-loss message exists, only those are joined, so plain warnings do not
  // bury the cause; otherwise every kept message is.
  bool any = HasFailure() || HasDataLoss();
  for (const auto& m : messages_) {
    if (any && !(m.level == CE_Failure || m.level == CE_Fatal || IsDataLoss(m))) continue;
    if (!text.empty()) text += "; ";
    text += m.text;
  }
  return text;
}

ScopedConfig::ScopedConfig(const char* key, const char* value) : key_(key) {
  // The old thread-local value is copied, or its absence is noted, so that the destructor unsets
  // the option rather than leaving it set.
  if (const char* old = CPLGetThreadLocalConfigOption(key, nullptr)) previous_ = old;
  CPLSetThreadLocalConfigOption(key, value);
}

ScopedConfig::~ScopedConfig() {
  CPLSetThreadLocalConfigOption(key_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

namespace {
struct ReadOptionsThreadState {
  int users = 0;
  std::unique_ptr<ScopedConfig> organize;
  std::unique_ptr<ScopedConfig> restoreShx;
};
thread_local ReadOptionsThreadState readOptions;
}  // namespace

ReadOptions::ReadOptions() {
  // Only the thread's first live ReadOptions sets the options; later ones just count, so
  // overlapping objects leave the values in place.
  if (readOptions.users++ == 0) {
    readOptions.organize = std::make_unique<ScopedConfig>("OGR_ORGANIZE_POLYGONS", "SKIP");
    readOptions.restoreShx = std::make_unique<ScopedConfig>("SHAPE_RESTORE_SHX", "NO");
  }
}

ReadOptions::~ReadOptions() {
  // The last one to end restores both options, in the reverse of the order they were set.
  if (--readOptions.users == 0) {
    readOptions.restoreShx.reset();
    readOptions.organize.reset();
  }
}

void RaiseGdal(const std::string& what, const ErrorCapture& capture, std::int32_t number,
               std::source_location where) {
  std::string text = capture.Text();
  Raise(number, text.empty() ? what : what + " (" + text + ")", where);
}

void GdalDatasetCloser::operator()(GDALDataset* dataset) const {
  if (dataset != nullptr) {
    // Messages GDAL reports while closing go to this capture and are dropped with it.
    ErrorCapture quiet;
    GDALClose(dataset);
  }
}

GdalDatasetPtr OpenVector(const std::string& path, bool update, const char* const* drivers,
                          const char* const* options) {
  EnsureGdal();
  unsigned flags = GDAL_OF_VECTOR | (update ? GDAL_OF_UPDATE : GDAL_OF_READONLY);
  return GdalDatasetPtr(
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), flags, drivers, options, nullptr)));
}

}  // namespace platform::detail
