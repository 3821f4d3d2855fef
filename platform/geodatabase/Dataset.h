// Datasets of a workspace: tables, feature classes and feature datasets, with the host's view
// of them (names, category texts, fields, cursors, counts, extents).
//
// Category texts: "Shapefile Feature Class", "dBASE Table", "File Geodatabase Feature Class",
// "File Geodatabase Table", "File Geodatabase Feature Dataset", "Personal Geodatabase Feature
// Class", "Personal Geodatabase Table", "Personal Geodatabase Feature Dataset".
//
// Field view: the OID field first ("FID" for shapefiles, 0-based, equal to the record number;
// the geodatabase's object-ID column, "OBJECTID" or the name it was created with), then the
// shape field (type Geometry: "Shape" for shapefiles, the geometry column's name in a
// geodatabase), then the attribute fields in stored order. OID, shape, Shape_Length and
// Shape_Area are not editable.
//
// Objects of one class opened twice share their state (fields, the open layer), so a field
// added through one is seen through the other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Containers.h"
#include "platform/geodatabase/Cursor.h"
#include "platform/geodatabase/Field.h"
#include "platform/geodatabase/Row.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform {

class Workspace;
class FeatureClass;

namespace detail {
struct ClassEntry;
}

class Dataset {
 public:
  virtual ~Dataset() = default;
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  const std::string& Name() const { return name_; }
  // The name the catalog browses the dataset by. The formats behind this platform keep no
  // browse name apart from the dataset's name (a shapefile's without ".shp"), so it is that.
  const std::string& BrowseName() const { return name_; }
  // The host's category text (see the head of this file).
  virtual std::string Category() const = 0;
  std::shared_ptr<platform::Workspace> Workspace() const { return workspace_; }
  // Dataset properties. File-geodatabase feature classes and tables carry "Datafile Format":
  // 0 for an ordinary class, 1 for a compressed one.
  virtual KeyedCollection<Variant> PropertySet() const;
  // Removes the dataset from its workspace, every sidecar file included (shapefiles: .shp .shx
  // .dbf .prj .cpg .sbn .sbx .qix .shp.xml and the other index files). Refused with a clear
  // error, nothing removed, while a cursor of this process is open on it, and for read-only
  // workspaces. The object is unusable afterwards.
  virtual void Delete() = 0;

 protected:
  Dataset(std::shared_ptr<platform::Workspace> workspace, std::string name)
      : workspace_(std::move(workspace)), name_(std::move(name)) {}

 private:
  std::shared_ptr<platform::Workspace> workspace_;
  std::string name_;
};

class Table : public Dataset, public std::enable_shared_from_this<Table> {
 public:
  Table(std::shared_ptr<platform::Workspace> workspace, std::shared_ptr<detail::ClassEntry> entry);
  ~Table() override;

  std::string Category() const override;
  KeyedCollection<Variant> PropertySet() const override;
  void Delete() override;

  const platform::Fields& Fields() const;
  std::int32_t FindField(std::string_view name) const;
  bool HasOID() const;
  std::string OIDFieldName() const;  // empty when the table has no OID field
  // Adds an attribute field (name checked against the format first; raises on a refused name,
  // a duplicate name, or a type the format cannot store). The field is added under exactly its
  // name or not at all: when the format refuses it, warns that something was not stored as
  // given, or keeps it under another name, a field the attempt left is deleted before raising.
  void AddField(const Field& field);
  // Adds attribute fields after the existing ones, in the order given, each checked as AddField
  // checks it (a name given twice is refused too). A shapefile or dBASE table takes them all in
  // one rewrite of its .dbf, which gives the same file as adding them one at a time and is as
  // safe against a kill, or none of them; a geodatabase adds them one at a time and keeps those
  // added before a field it refuses. Raises naming the field refused.
  void AddFields(const std::vector<Field>& fields);
  // Rows that pass the filter (all rows with no filter); fast where the format keeps a count.
  std::int32_t RowCount(const QueryFilter* filter = nullptr) const;
  CursorPtr Search(const QueryFilter* filter, bool recycling);
  CursorPtr Update(const QueryFilter* filter, bool recycling);
  CursorPtr Insert(bool useBuffering);
  RowPtr CreateRowBuffer();
  // The row with that OID; raises when there is none.
  RowPtr GetRow(std::int32_t oid);

  detail::ClassEntry& Entry() const;
  const std::shared_ptr<detail::ClassEntry>& EntryPtr() const { return entry_; }

 private:
  std::shared_ptr<detail::ClassEntry> entry_;
};

class FeatureClass : public Table {
 public:
  using Table::Table;

  // Point, Multipoint, Polyline or Polygon.
  GeometryType ShapeType() const;
  std::string ShapeFieldName() const;
  std::int32_t FeatureCount(const QueryFilter* filter = nullptr) const { return RowCount(filter); }
  // The bounding box of all features (empty for an empty class), with the class's spatial
  // reference.
  Envelope Extent() const;
  // Never null: an unknown system when the class has none.
  SpatialReferencePtr SpatialReference() const;
  double XYTolerance() const;
  double XYResolution() const;
  std::int32_t FeatureType() const { return 1; }  // simple features
  std::string FeatureDatasetName() const;         // empty when in no feature dataset
  // The class's alias, which a new layer of it is named after. Shapefiles have none and the
  // geodatabase classes this platform writes get none, so it is the class's name.
  const std::string& AliasName() const { return Name(); }
  // Whether the class's shapes carry Z values, and measures.
  bool HasZ() const;
  bool HasM() const;
  bool CanEditWithoutEditSession() const;         // false for read-only workspaces
  bool IsVersioned() const { return false; }
  FeaturePtr GetFeature(std::int32_t oid);
  FeaturePtr CreateFeatureBuffer();
};

using TablePtr = std::shared_ptr<Table>;
using FeatureClassPtr = std::shared_ptr<FeatureClass>;

class FeatureDataset : public Dataset, public std::enable_shared_from_this<FeatureDataset> {
 public:
  FeatureDataset(std::shared_ptr<platform::Workspace> workspace, std::string name,
                 SpatialReferencePtr spatialReference);

  std::string Category() const override;
  void Delete() override;  // deletes the dataset with every class in it
  SpatialReferencePtr SpatialReference() const { return spatialReference_; }
  // Creates a class inside the dataset; the shape field's spatial reference is replaced by
  // the dataset's. Arguments as Workspace::CreateFeatureClass.
  FeatureClassPtr CreateFeatureClass(const std::string& name, const platform::Fields& fields,
                                     std::int32_t featureType, const std::string& shapeFieldName);
  std::vector<std::string> FeatureClassNames() const;

 private:
  SpatialReferencePtr spatialReference_;
};

using FeatureDatasetPtr = std::shared_ptr<FeatureDataset>;

}  // namespace platform
