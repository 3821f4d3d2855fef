// Workspaces and workspace factories: shapefile folders (GDAL's ESRI Shapefile driver), file
// geodatabases (".gdb" folders, GDAL's OpenFileGDB driver, read and write, feature datasets
// included) and personal geodatabases (".mdb", read-only through GDAL's PGeo driver where the
// machine has an MDB ODBC driver; never created).
//
// Opening the same path twice gives the same Workspace object while it is alive, so that one
// file is never written through two handles.
//
// Creating a class (CreateFeatureClass) takes the host field list:
// - the field of type Geometry gives the shape type and spatial reference (GeometryDef; grid
//   count, grid size and average point count are accepted and ignored), its name the geometry
//   column of a geodatabase class (shapefiles always call it "Shape");
// - a field of type OID gives a geodatabase class's object-ID column name ("OBJECTID" when
//   there is none); shapefiles have no OID field of their own (FID is the record number);
// - every other field becomes an attribute field. A shapefile writes its spatial reference to
//   a .prj (ESRI WKT) and its texts in UTF-8 (a .cpg says so).
// Numeric field widths hold every value of their type: dBASE (shapefile) Integer fields are 11
// characters wide (any 32-bit value, sign included), SmallInteger 6, or the precision when
// larger; Double and Single fields keep Scale decimals (11 when Scale is 0) in a width of
// max(Precision + 2, decimals + 17), so that every value below 1e15 in magnitude is stored at
// its scale (precision 16 with scale 8: width 25; scale 12: width 29). Geodatabase numbers are
// binary and store every value. A value that would not be stored exactly at the field's width
// and scale (too wide a number, NaN or infinity in a dBASE field, too long a text) is refused
// with a platform::Error before anything is written.
// Names are checked before anything is written: dBASE field names of at most 10 characters,
// geodatabase names of letters, digits and "_" not starting with a digit, at most 64 (fields)
// or 160 (classes) characters, and not a reserved word of the geodatabase.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/Field.h"

namespace platform {

enum class WorkspaceType : std::int32_t {
  Shapefile = 1,
  FileGeodatabase = 2,
  PersonalGeodatabase = 4,
};

namespace detail {
struct WorkspaceState;
}

class Workspace : public std::enable_shared_from_this<Workspace> {
 public:
  explicit Workspace(std::unique_ptr<detail::WorkspaceState> state);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  WorkspaceType Type() const;
  // The path as opened (a folder for shapefiles, the ".gdb" folder or ".mdb" file).
  const std::string& PathName() const;
  bool IsReadOnly() const;

  // Each raises a clear platform::Error naming the class and the workspace when absent or
  // unreadable. Names are matched without regard to letter case; a shapefile's name may be
  // given with or without ".shp". OpenTable also opens feature classes (as tables).
  std::shared_ptr<FeatureClass> OpenFeatureClass(const std::string& name);
  std::shared_ptr<Table> OpenTable(const std::string& name);
  std::shared_ptr<FeatureDataset> OpenFeatureDataset(const std::string& name);

  // Creates a feature class (see the head of this file); featureType 1 (simple) only;
  // shapeFieldName names the Geometry field.
  std::shared_ptr<FeatureClass> CreateFeatureClass(const std::string& name, const Fields& fields,
                                                   std::int32_t featureType,
                                                   const std::string& shapeFieldName);
  // A new, empty feature dataset of a file geodatabase.
  std::shared_ptr<FeatureDataset> CreateFeatureDataset(const std::string& name,
                                                       SpatialReferencePtr spatialReference);

  // Names in stored order; file-geodatabase classes inside feature datasets included.
  std::vector<std::string> FeatureClassNames() const;
  std::vector<std::string> TableNames() const;  // tables without a shape
  std::vector<std::string> FeatureDatasetNames() const;
  // Whether a class / table of that name opens here; never raise, never print.
  bool FeatureClassExists(const std::string& name) const noexcept;
  bool TableExists(const std::string& name) const noexcept;

  detail::WorkspaceState& State() const { return *state_; }

 private:
  std::unique_ptr<detail::WorkspaceState> state_;
};

using WorkspacePtr = std::shared_ptr<Workspace>;

class WorkspaceFactory {
 public:
  explicit WorkspaceFactory(WorkspaceType type) : type_(type) {}
  static std::shared_ptr<WorkspaceFactory> ForType(WorkspaceType type);

  WorkspaceType Type() const { return type_; }
  // Opens the workspace at path (trailing "/" ignored). Raises a clear platform::Error naming
  // the path when it is not a workspace of this kind or cannot be read. A file geodatabase that
  // can be written is first cleared of what interrupted writes left in it: working copies of
  // processes that no longer run, and the backup folder of GDAL's emulated transactions, from
  // which a class that cannot be read is restored (GeodatabaseWrites.h, RemoveAbandonedWork).
  std::shared_ptr<Workspace> OpenFromFile(const std::string& path);
  // Whether path is a workspace of this kind (never raises).
  bool IsWorkspace(const std::string& path) const noexcept;
  // A new workspace named `name` in folder: a file geodatabase ("name.gdb"; ".gdb" appended
  // when missing) or a shapefile folder (a new subfolder). Raises when it exists already or
  // the folder is not writable; personal geodatabases are refused.
  std::shared_ptr<Workspace> Create(const std::string& folder, const std::string& name);

 private:
  WorkspaceType type_;
};

// Opens the workspace at workspacePath and the feature class className in it; raises clearly.
std::shared_ptr<FeatureClass> OpenFeatureClassFromPath(const std::string& workspacePath,
                                                       WorkspaceType type,
                                                       const std::string& className);

}  // namespace platform
