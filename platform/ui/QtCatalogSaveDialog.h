// The Qt face of the catalog save dialog, and the catalog browsing it is built on.
//
// Browsing (no window needed):
// - CatalogEntries(container) lists what a location holds, sorted by name without case:
//   in a folder, its subfolders, its ".gdb" folders (geodatabases, not folders) and its
//   shapefiles (".shp"); in a geodatabase, its feature datasets; a feature dataset holds
//   nothing to browse. What cannot be read (a folder without permission, a geodatabase GDAL
//   cannot open) is listed as one Unreadable entry carrying the reason; nothing raises.
// - CatalogLocationOf(path) is the location record a chosen path stands for (a trailing "/"
//   ignored): a folder is category "Folder"; a ".gdb" folder "File Geodatabase"; a feature
//   dataset "<gdb>/<dataset>" is "File Geodatabase Feature Dataset", a dataset whose workspace
//   path is "<gdb>" and whose name is the dataset's stored name; a shapefile "<folder>/<n>.shp"
//   is "Shapefile", a dataset (not a feature dataset) of workspace "<folder>" named "<n>"; a
//   dBASE file "<folder>/<n>.dbf" without a shapefile beside it is "dBASE Table", likewise.
//   nullopt for anything else (a missing path, another kind of file, a dataset name the
//   geodatabase does not hold or a geodatabase whose datasets cannot be read). A ".gdb" folder
//   is a geodatabase by its name; whether GDAL can open it shows when it is browsed or used.
//   Hidden entries (names starting with ".") are not listed.
//
// The dialog (QtCatalogSaveDialog) shows the caller's title and button caption, a "Look in:"
// line with an Up button, the entries of the location being browsed, and a "Name:" box.
// Double-clicking a folder, geodatabase or feature dataset opens it; selecting a shapefile puts
// its name in the name box. Saving (allowed once a name is typed) chooses the selected
// shapefile's location when a shapefile is selected, otherwise the location being browsed.
// Browsing starts at the starting location when one is set (BrowseStartFor), else in the folder
// given to the constructor (the home folder by default); the name box starts with the preset
// name, and Save is enabled at once when that name is not blank.
// Filters and multi-selection are recorded and do not change what is listed: a folder, a
// geodatabase or a feature dataset is where a new feature class (kFeatureClassSaveFilterId) or
// table (kTableSaveFilterId) goes alike, and one name is saved at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/framework/CatalogSaveDialog.h"

namespace platform {

enum class CatalogEntryKind { Folder, FileGeodatabase, FeatureDataset, Shapefile, Unreadable };

struct CatalogEntry {
  CatalogEntryKind kind = CatalogEntryKind::Folder;
  std::string name;    // as listed: a folder's or ".gdb" folder's name, "<n>.shp", a dataset name
  std::string path;    // full path; for Unreadable, the location that could not be read
  std::string reason;  // Unreadable only: why
};

std::vector<CatalogEntry> CatalogEntries(const std::string& container);
std::optional<CatalogLocation> CatalogLocationOf(const std::string& path);

// Where browsing starts for a starting-location text: the path itself (a trailing "/" ignored)
// when it is a folder, a geodatabase or a feature dataset; otherwise the nearest of its parents
// that is one (an output path not written yet opens at its folder or feature dataset; a folder
// since removed at the nearest folder still there). nullopt for an empty or relative text and
// for a path none of whose parents exists.
std::optional<std::string> BrowseStartFor(const std::string& startingLocation);

class QtCatalogSaveDialog : public CatalogSaveDialog {
 public:
  explicit QtCatalogSaveDialog(std::string startFolder = {});

  void SetTitle(const std::string& title) override { title_ = title; }
  void SetButtonCaption(const std::string& caption) override { caption_ = caption; }
  void SetAllowMultiSelect(bool allow) override { allowMultiSelect_ = allow; }
  void AddFilter(const std::string& filterId, bool isDefault) override;
  void SetName(const std::string& name) override { presetName_ = name; }
  void SetStartingLocation(const std::string& location) override { startingLocation_ = location; }
  bool DoModalSave(long long parentWindow) override;
  CatalogLocation FinalLocation() const override { return location_; }
  std::string Name() const override { return name_; }

 private:
  std::string startFolder_;
  std::string title_;
  std::string caption_;
  bool allowMultiSelect_ = false;
  std::vector<std::string> filters_;
  std::string presetName_;
  std::string startingLocation_;
  CatalogLocation location_;
  std::string name_;
};

}  // namespace platform
