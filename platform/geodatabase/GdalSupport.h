// GDAL plumbing shared by the data layer (internal; not part of Geodatabase.h).
//
// ErrorCapture installs a GDAL error handler for its lifetime (scoped, per thread) that keeps
// every message GDAL reports instead of printing it; the operation then decides whether the
// messages mean failure and raises a platform::Error with them. ScopedConfig sets a GDAL
// configuration option for the current thread and restores the previous value.
#pragma once

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "platform/core/Error.h"

namespace platform::detail {

// Registers GDAL's drivers once per process.
void EnsureGdal();

struct GdalMessage {
  CPLErr level = CE_None;
  CPLErrorNum number = CPLE_None;
  std::string text;
};

class ErrorCapture {
 public:
  // What the capture keeps: every message, or only what can decide an outcome (failures and
  // data-loss warnings), for operations such as reading rows that heed nothing else. The
  // second drops other warnings as they come (a shapefile reader may warn once per row)
  // without storing or reformatting them.
  enum class Keep { Everything, FailuresAndDataLoss };

  explicit ErrorCapture(Keep keep = Keep::Everything);
  ~ErrorCapture();
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  const std::vector<GdalMessage>& Messages() const { return messages_; }
  bool HasFailure() const;
  // A warning that a value or a name was not stored as given (a dBASE value that did not fit,
  // a truncated text, a laundered name).
  bool HasDataLoss() const;
  // The failure and data-loss messages joined by "; " (all messages when there are none).
  std::string Text() const;
  void Clear() { messages_.clear(); }

 private:
  static void CPL_STDCALL Handler(CPLErr level, CPLErrorNum number, const char* text);
  Keep keep_;
  std::vector<GdalMessage> messages_;
};

class ScopedConfig {
 public:
  ScopedConfig(const char* key, const char* value);
  ~ScopedConfig();
  ScopedConfig(const ScopedConfig&) = delete;
  ScopedConfig& operator=(const ScopedConfig&) = delete;

 private:
  std::string key_;
  std::optional<std::string> previous_;
};

// The reading options every read of this layer runs under: polygon rings in stored order
// (OGR_ORGANIZE_POLYGONS=SKIP) and no silent rebuilding of a missing .shx. The options are
// set for the current thread while at least one ReadOptions object of that thread lives
// (objects may end in any order), so a cursor can hold one for its whole life and each row
// read costs nothing.
class ReadOptions {
 public:
  ReadOptions();
  ~ReadOptions();
  ReadOptions(const ReadOptions&) = delete;
  ReadOptions& operator=(const ReadOptions&) = delete;
};

// Raises Automation with "what" followed by GDAL's messages (when there are any).
[[noreturn]] void RaiseGdal(const std::string& what, const ErrorCapture& capture,
                            std::int32_t number = ErrorNumber::Automation,
                            std::source_location where = std::source_location::current());

struct GdalDatasetCloser {
  void operator()(GDALDataset* dataset) const;
};
using GdalDatasetPtr = std::unique_ptr<GDALDataset, GdalDatasetCloser>;

// GDALOpenEx of a vector dataset with the driver list given (nullptr-terminated names) and the
// driver's open options (nullptr-terminated "NAME=VALUE" texts; nullptr for none).
GdalDatasetPtr OpenVector(const std::string& path, bool update, const char* const* drivers,
                          const char* const* options = nullptr);

}  // namespace platform::detail
