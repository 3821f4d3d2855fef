// The state behind the public data-layer objects (internal; not part of Geodatabase.h).
//
// A WorkspaceState owns the GDAL dataset of a geodatabase (shapefile folders open one dataset
// per shapefile) and one ClassEntry per opened class. A ClassEntry holds the OGR layer, the
// host field view built from the layer's definition (Column maps each host field to its OGR
// source) and who currently drives the layer's reading: OGR keeps one read position and one
// set of filters per layer, so a cursor that finds another user's filters on the layer puts its
// own back and repositions before it reads on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/Field.h"
#include "platform/geodatabase/GdalSupport.h"
#include "platform/geodatabase/Workspace.h"

namespace platform::detail {

struct WorkspaceState;
class DbaseCellWriter;
class WorkingCopy;
class ShapefileAppender;

// Gives back a reference taken on a layer definition.
struct FeatureDefnReleaser {
  void operator()(OGRFeatureDefn* defn) const { defn->Release(); }
};

struct Column {
  enum class Kind { Oid, Shape, Attribute };
  Kind kind = Kind::Attribute;
  int ogrIndex = -1;
  OGRFieldType ogrType = OFTString;
  bool dbase = false;    // a dBASE field: values are limited by width and decimals
  int width = 0;         // dBASE width / text length
  int decimals = 0;      // dBASE decimals
  double fastLimit = 0;  // dBASE reals: magnitudes below this always fit
};

// Which file a path named when it was looked at (device and inode): a file deleted or replaced
// since has another identity, or none.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of the file or folder at path; nullopt when there is none.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A shapefile's files as they stood whole when OGR's own writer began adding rows to them: the
// rows they held, the .shp's length and its header's box (the eight values in the header's
// order), and the rows OGR has taken since. A write of OGR's that fails is cut back to what
// the files then hold whole (CutBackOgrInserts, ShapefileAppender.h).
struct ShapefileMark {
  std::uint32_t records = 0;
  std::uint64_t shpSize = 0;
  double box[8] = {};
  std::uint32_t added = 0;
};

struct ClassEntry {
  WorkspaceState* workspace = nullptr;
  std::string name;           // as the host shows it
  std::string filePath;       // shapefile workspaces: the .shp or .dbf path
  GdalDatasetPtr ownDataset;  // shapefile workspaces: the file's own dataset
  GDALDataset* dataset = nullptr;
  OGRLayer* layer = nullptr;
  bool isFeatureClass = false;
  bool readOnly = false;
  GeometryType shapeType = GeometryType::Null;
  bool hasZ = false;
  bool hasM = false;
  bool curves = false;  // the format stores true curves
  SpatialReferencePtr spatialReference;
  std::string featureDataset;
  Fields fields;
  std::vector<Column> columns;
  std::int32_t oidIndex = -1;
  std::int32_t shapeIndex = -1;
  int ogrFieldCount = 0;

  // Reading state of the layer.
  const void* iterationOwner = nullptr;
  std::string appliedWhere;
  bool whereValid = true;
  bool spatialApplied = false;
  int openCursors = 0;
  bool deleted = false;
  // Shapefile workspaces: the files the dataset holds open, as they were when it was opened.
  std::vector<std::pair<std::string, FileIdentity>> openFiles;

  // Shapefile classes: cells or rows were written into the files behind OGR's handle since it
  // was opened (see DbaseCells.h, ShapefileAppender.h), so OGR may hold bytes that are no longer
  // the stored ones.
  bool dbaseWrittenBehindOgr = false;
  // OGR wrote rows of the class (stored, inserted, deleted) that it has not yet synced; until it
  // has, attribute updates go through OGR too, so that the two writers never cross.
  bool ogrWritesPending = false;
  // Shapefile feature classes whose pending OGR writes are all new rows: where they began.
  std::optional<ShapefileMark> ogrInsertMark;
  // Definitions of layers opened anew while cursors were open: rows and queries of those cursors
  // may still point at them; given back when no cursor is open.
  std::vector<std::unique_ptr<OGRFeatureDefn, FeatureDefnReleaser>> retiredDefinitions;
  // File-geodatabase classes: what was written to the class since its last publish, in a
  // working copy whose layer is `layer` until it is published (GeodatabaseWrites.h), and how
  // many times such writes were dropped after a failure.
  std::shared_ptr<WorkingCopy> work;
  std::uint64_t droppedWrites = 0;
  // Shapefile classes: the rows insert cursors are adding behind OGR's handle, not yet all
  // written (ShapefileAppender.h). Last member, so that it is written before the dataset closes.
  std::shared_ptr<ShapefileAppender> appender;

  // Rebuilds the host field view from the layer definition.
  void BuildSchema();
  // Forgets the filters and the reader of the layer: a layer opened anew has none.
  void ForgetLayerState();
  // Closes the shapefile's dataset and opens its files anew (the old handle first: closing may
  // write the files anew). Open cursors keep the old layer definition for their rows until
  // none is open. When the files cannot be opened the class is gone (deleted) and `failure`
  // is raised with GDAL's reason. whileClosed runs between the two, when no handle is open. The
  // class keeps the M it has (hasM) whatever the records now on disk suggest to OGR.
  void ReopenShapefile(const std::string& failure, const std::function<void()>& whileClosed = {});
  // Puts the filters on the layer (only what changed) and makes `owner` the layer's reader.
  // Raises a clear error for a where clause OGR refuses.
  void ApplyFilters(const std::string& where, const OGRGeometry* spatial, const void* owner);
  void RequireAlive() const;
  void RequireWritable() const;
  // Raises, before anything is written, when the files the class was opened from were deleted
  // or replaced on disk since (writes would go to unlinked files or to the wrong ones); the
  // class is then dropped from its workspace's cache so that opening it again reads the files
  // now on disk.
  void RequireSameFiles();
  // Records the identity of the shapefile's files as they are now.
  void RememberOpenFiles();
  std::string Describe() const;  // "'name' in path"
};

struct WorkspaceState {
  WorkspaceType type = WorkspaceType::Shapefile;
  std::string path;
  bool readOnly = false;
  GdalDatasetPtr dataset;                      // geodatabases; null for shapefile folders
  std::optional<FileIdentity> folderIdentity;  // geodatabases: the folder or file opened
  std::map<std::string, std::shared_ptr<ClassEntry>> classes;  // by folded name
  // The driver's groups are read when the geodatabase is opened; feature datasets and classes
  // in them created since are kept here (folded name -> name / dataset name).
  std::map<std::string, std::pair<std::string, SpatialReferencePtr>> createdDatasets;
  std::map<std::string, std::string> createdClassDatasets;

  ~WorkspaceState();
  // Closes the GDAL dataset and opens it again, then looks every cached class up anew: after a
  // layer is deleted the driver may have destroyed or renumbered layer objects it still lists
  // (its feature-dataset groups), so no layer pointer taken before may be used. Classes gone
  // from the file are marked deleted; open cursors reposition on the new layers. Raises when
  // the dataset does not open again.
  // Classes with a working copy (GeodatabaseWrites.h) keep reading it.
  void ReopenDataset();
  // The dataset's layer of the class named name (letter case ignored); nullptr when none.
  OGRLayer* FindLayer(const std::string& name) const;
  // The entry of a class, opened on first use; nullptr when there is none (no raise).
  std::shared_ptr<ClassEntry> FindEntry(const std::string& name, std::string* problem);
  std::shared_ptr<ClassEntry> OpenShapefileEntry(const std::string& name, std::string* problem);
  std::shared_ptr<ClassEntry> OpenGeodatabaseEntry(const std::string& name, std::string* problem);
  // Feature dataset of each geodatabase class (folded class name -> dataset name) and the
  // feature dataset names, from the driver's groups.
  std::map<std::string, std::string> ClassDatasets() const;
  std::vector<std::string> DatasetNames() const;
  SpatialReferencePtr DatasetSpatialReference(const std::string& name) const;
  std::string KindText() const;  // "shapefile folder", "file geodatabase", ...
};

// Removes a shapefile (mainExt "shp") or dBASE table ("dbf") named base in folder with every
// file that belongs to it, the main file first.
void RemoveShapefileFiles(const std::string& folder, const std::string& base,
                          const std::string& mainExt);
bool IsFile(const std::string& path);
bool CanWrite(const std::string& path);
// Flushes a file (or a folder's entries) to the disk; false when it cannot.
bool SyncPath(const std::string& path, bool folder);

// Converts a host field to an OGR field definition for the workspace kind (name checked).
std::unique_ptr<OGRFieldDefn> MakeOgrField(const Field& field, WorkspaceType type);
// Raises when the format refuses the name.
void CheckClassName(const std::string& name, WorkspaceType type);
void CheckFieldName(const std::string& name, WorkspaceType type);

// Builds the OGR spatial filter geometry for a host geometry (projected to the class's
// system when both are known and differ). nullptr for none.
OGRGeometryUniquePtr SpatialFilterGeometry(const Geometry* geometry,
                                           const SpatialReferencePtr& classReference);

// The OGRSpatialReference of a host spatial reference (nullptr for unknown).
const OGRSpatialReference* NativeReference(const SpatialReferencePtr& reference);
SpatialReferencePtr ReferenceFromOgr(const OGRSpatialReference* reference);

}  // namespace platform::detail

namespace platform::detail {

struct RowState {
  std::shared_ptr<Table> table;  // keeps the class and its workspace alive
  ClassEntry* entry = nullptr;
  OGRFeatureUniquePtr feature;
  int fieldCount = 0;  // OGR fields when the row was made
  mutable GeometryPtr shape;
  mutable bool shapeLoaded = false;
  bool shapeDirty = false;
  // The OGR feature already holds the dirty shape (StoreTransformedShape): nothing to convert.
  bool shapeOnFeature = false;
  // Rows of file-geodatabase update cursors: the attribute bytes the row held when it was read
  // (see AttributeWeight), so that an update can tell whether the row grew.
  std::size_t readWeight = 0;
  // The OGR indices of the fields SetValue wrote since the row was read (each once).
  std::vector<int> written;

  void Reset(OGRFeature* raw);
  void MarkWritten(int ogrIndex);
  // Puts a shape set through SetShape on the OGR feature; raises when the row no longer
  // matches the class's fields.
  void PrepareForWrite();
};

// The bytes a feature's attribute values take as a file geodatabase stores them, near enough to
// tell growth: 0 for a null, the length of a text or binary value, the fixed size of a number or
// date. A row whose weight rose (a null given a value, a longer text) is stored anew.
std::size_t AttributeWeight(const OGRFeature& feature);

struct CursorState {
  enum class Kind { Search, Update, Insert };
  Kind kind = Kind::Search;
  std::shared_ptr<Table> table;
  ClassEntry* entry = nullptr;
  std::string where;
  OGRGeometryUniquePtr spatial;
  bool recycling = false;
  RowPtr recycled;
  bool useIds = false;
  std::vector<std::int32_t> ids;
  std::size_t idPosition = 0;
  std::unique_ptr<OGRFeatureQuery> query;  // selection-set cursors with a where clause
  std::int64_t position = 0;               // rows the layer has handed out (less deleted ones)
  std::int64_t lastFid = -1;               // the current row (-1 once deleted)
  std::int64_t lastReadFid = -1;           // the last row handed out
  bool finished = false;
  bool buffering = false;
  bool wrote = false;
  ReadOptions readOptions;  // held for the cursor's life
  // Shapefile cursors, from their first update, or their first row OGR writes (to check it).
  std::shared_ptr<DbaseCellWriter> cells;
  std::vector<char> record;  // the checked record of a row OGR writes
  // File-geodatabase classes: the count of dropped writes when the cursor last synced (a Flush
  // raises when writes were dropped since, see DroppedSince).
  std::uint64_t droppedSeen = 0;
  // Shapefile insert cursors: the class's files are not ones the appender writes, so every row
  // goes through OGR.
  bool appendDeclined = false;

  void Sync(bool quiet);
};

std::shared_ptr<Row> MakeRow(const std::shared_ptr<Table>& table, OGRFeature* raw);

}  // namespace platform::detail
