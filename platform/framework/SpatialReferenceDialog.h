// The spatial-reference dialog: the user picks the coordinate system of new data, from PROJ's
// database (searched by name or code), from a .prj file, or "Unknown".
//
// UiServices::ChooseSpatialReference(title, current) shows the application's dialog and returns the
// chosen system (SpatialReference::Unknown() when the user chose "Unknown"), or nullptr when the
// user cancelled. `current` is the system shown as selected at first (nullptr: none).
//
// The application owns its face (UiServices, Application::Services()): the host puts its Qt
// face there, a test a ScriptedSpatialReferenceDialog.
// Without one, the request goes to standard error and is cancelled (nullptr): a program
// without a user chooses nothing.
//
// The catalogue of coordinate systems (CoordinateSystemCatalogue) holds every geographic 2D
// and projected system of every authority in PROJ's database that is not deprecated, in the
// database's order (authority, then code). It is read once, on first use; when the database
// cannot be read it is empty. SearchCoordinateSystems keeps the entries whose code equals the
// text exactly ("4326"), or whose "AUTHORITY:CODE" equals it without case ("epsg:4326"), or
// whose name contains it without case ("utm zone 33n"); the text's surrounding blanks are
// ignored, and a blank text keeps every entry.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/spatialref/SpatialReference.h"

namespace platform {

struct CoordinateSystemEntry {
  std::string authority;                                      // "EPSG", "ESRI", "IAU_2015", ...
  std::string code;                                           // as the database writes it ("4326")
  std::string name;                                           // "WGS 84", "WGS 84 / UTM zone 33N"
  SpatialReferenceKind kind = SpatialReferenceKind::Unknown;  // Geographic or Projected
};

const std::vector<CoordinateSystemEntry>& CoordinateSystemCatalogue();
std::vector<CoordinateSystemEntry> SearchCoordinateSystems(
    const std::vector<CoordinateSystemEntry>& entries, const std::string& text);
// The same search over the whole catalogue.
std::vector<CoordinateSystemEntry> SearchCoordinateSystems(const std::string& text);

// The system an entry stands for ("AUTHORITY:CODE" through SpatialReference::FromUserInput);
// raises platform::Error when PROJ cannot build it.
SpatialReferencePtr SpatialReferenceOf(const CoordinateSystemEntry& entry);

class SpatialReferenceDialog {
 public:
  virtual ~SpatialReferenceDialog() = default;
  virtual SpatialReferencePtr Choose(const std::string& title,
                                     const SpatialReferencePtr& current) = 0;
};

// Records every request and answers from a queue (nullptr answers cancel; an empty queue
// cancels).
class ScriptedSpatialReferenceDialog : public SpatialReferenceDialog {
 public:
  struct Shown {
    std::string title;
    SpatialReferencePtr current;
  };
  SpatialReferencePtr Choose(const std::string& title, const SpatialReferencePtr& current) override;
  void QueueAnswer(SpatialReferencePtr answer) { answers_.push_back(std::move(answer)); }
  const std::vector<Shown>& Requests() const { return shown_; }

 private:
  std::deque<SpatialReferencePtr> answers_;
  std::vector<Shown> shown_;
};

}  // namespace platform
