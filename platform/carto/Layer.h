// Layers of a map: the base Layer and its kinds, tested with dynamic_cast as the host's
// interface queries are.
//
// - FeatureLayer: a feature class reached through its data source (workspace path, workspace
//   kind, class name). The class is opened on first use through OpenFeatureClassFromPath and
//   kept; when it cannot be opened the layer is not Valid and FeatureClass() gives nullptr
//   (the reason is kept in DataSourceError()); nothing raises for that. The outcome of the first
//   attempt is kept until the data source is set again. A layer can also be built around a
//   class that is already open. It keeps its selection (the OIDs of selected features) and
//   the aliases under which it shows fields, and its renderer's symbol (a simple renderer: one
//   marker, line or fill symbol for every feature; none until one is set, when the host's
//   default symbol of the layer's shape type is drawn).
// - ExtendedFeatureLayer: the further kind of feature layer that layer lists test with a bit of
//   its own. It is a FeatureLayer for the host, but it is a plain kind here: a name, a data
//   path and a validity flag, with no feature class behind it.
// - GroupLayer: child layers in order, nested to any depth; a group is always Valid.
// - RasterLayer, TinLayer: plain kinds with a name, a data path and a validity flag.
//
// Extent() is the bounding box of the layer's data in the data's spatial reference, empty when
// the layer is not valid or has no data; a group's is the union of its valid members'.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/carto/Graphics.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/geometry/Geometry.h"

namespace platform {

// Where a feature layer's or standalone table's data live.
struct DataSource {
  std::string workspacePath;  // a shapefile folder, a ".gdb" folder or a ".mdb" file
  WorkspaceType workspaceType = WorkspaceType::Shapefile;
  std::string className;  // the feature class or table in that workspace
};

class Layer {
 public:
  virtual ~Layer() = default;
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // True when the host can reach the layer's data.
  virtual bool Valid() const = 0;
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  virtual Envelope Extent() const { return Envelope(); }

 protected:
  explicit Layer(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
  bool visible_ = true;
};

using LayerPtr = std::shared_ptr<Layer>;

class FeatureLayer : public Layer {
 public:
  // A layer over the class named in dataSource; its name is the class name when name is empty.
  // Nothing is opened yet.
  explicit FeatureLayer(platform::DataSource dataSource, std::string name = {});
  // A layer over a class that is already open (ObjectNotSet for null); the data source is read
  // from the class's workspace. Its name is the class's name when name is empty.
  explicit FeatureLayer(std::shared_ptr<platform::FeatureClass> featureClass,
                        std::string name = {});

  const platform::DataSource& DataSource() const { return dataSource_; }
  // Points the layer at other data; the open class, its selection and the outcome of the
  // last attempt to open are dropped (selected OIDs are kept for the new class).
  void SetDataSource(platform::DataSource dataSource);

  // The feature class, opened on first call; nullptr when it cannot be opened.
  virtual std::shared_ptr<platform::FeatureClass> FeatureClass() const;
  bool Valid() const override { return FeatureClass() != nullptr; }
  // Why the class could not be opened; empty when it opened or was not tried yet.
  const std::string& DataSourceError() const { return openError_; }
  // The shape type of the class; GeometryType::Null when the layer is not valid.
  GeometryType ShapeType() const;
  // The kind of data the layer shows, as the class's category text ("Shapefile Feature Class",
  // "File Geodatabase Feature Class", ...); empty when the layer is not valid.
  std::string DataSourceType() const;
  Envelope Extent() const override;

  // The layer's selection over its class; nullptr when the layer is not valid. Selected OIDs
  // set before the class opened (SetSelectedOIDs) are in it from the start.
  std::shared_ptr<platform::SelectionSet> SelectionSet() const;
  // The selected OIDs, ascending, whether or not the class can be opened.
  std::vector<std::int32_t> SelectedOIDs() const;
  // Replaces the selection by these OIDs (kept even while the layer is not valid).
  void SetSelectedOIDs(const std::vector<std::int32_t>& oids);

  // Field aliases: the name under which the layer shows a field. Field names are matched
  // without regard to letter case; a field with no alias shows under its own name.
  std::string FieldAlias(const std::string& fieldName) const;
  // Sets the alias (an empty alias removes it).
  void SetFieldAlias(const std::string& fieldName, std::string alias);
  // (field name, alias) pairs in the order they were first set.
  const std::vector<std::pair<std::string, std::string>>& FieldAliases() const { return aliases_; }

  // The symbol of the layer's simple renderer: the marker, line or fill symbol every feature is
  // drawn with, by the layer's shape type. None: the host's default symbol.
  const std::optional<platform::Symbol>& RendererSymbol() const { return rendererSymbol_; }
  void SetRendererSymbol(std::optional<platform::Symbol> symbol) {
    rendererSymbol_ = std::move(symbol);
  }

 protected:
  // A feature layer with no data source and no class (for kinds that have no class).
  explicit FeatureLayer(std::string name);

 private:
  platform::DataSource dataSource_;
  bool hasDataSource_ = true;
  mutable std::shared_ptr<platform::FeatureClass> featureClass_;
  mutable bool openTried_ = false;
  mutable std::string openError_;
  mutable std::shared_ptr<platform::SelectionSet> selection_;
  std::set<std::int32_t> pendingSelection_;  // used until selection_ exists
  std::vector<std::pair<std::string, std::string>> aliases_;
  std::optional<platform::Symbol> rendererSymbol_;
};

using FeatureLayerPtr = std::shared_ptr<FeatureLayer>;

// The further kind of feature layer (see the head of this file).
class ExtendedFeatureLayer : public FeatureLayer {
 public:
  ExtendedFeatureLayer(std::string name, std::string dataPath, bool valid)
      : FeatureLayer(std::move(name)), dataPath_(std::move(dataPath)), valid_(valid) {}
  const std::string& DataPath() const { return dataPath_; }
  bool Valid() const override { return valid_; }
  void SetValid(bool valid) { valid_ = valid; }

 private:
  std::string dataPath_;
  bool valid_;
};

class GroupLayer : public Layer {
 public:
  explicit GroupLayer(std::string name) : platform::Layer(std::move(name)) {}

  bool Valid() const override { return true; }
  Envelope Extent() const override;

  std::int32_t LayerCount() const { return static_cast<std::int32_t>(layers_.size()); }
  const LayerPtr& Layer(std::int32_t index) const;  // raises SubscriptOutOfRange
  const std::vector<LayerPtr>& Layers() const { return layers_; }
  // Appends the layer at the end (bottom) of the group; AddAt inserts it at index
  // (0..LayerCount()). Both raise ObjectNotSet for null, InvalidArgument for the group itself
  // or a group that holds it (no cycles) and for a layer the group holds already.
  void Add(LayerPtr layer);
  void AddAt(LayerPtr layer, std::int32_t index);
  // Removes the layer from this group or from a group inside it; false when it is not there.
  bool Delete(const platform::Layer* layer);
  void Clear() { layers_.clear(); }
  // True when the layer is this group or held by it at any depth.
  bool Holds(const platform::Layer* layer) const;

 private:
  std::vector<LayerPtr> layers_;
};

using GroupLayerPtr = std::shared_ptr<GroupLayer>;

// A raster or TIN layer: the plain kinds (see the head of this file).
class PlainLayer : public Layer {
 public:
  const std::string& DataPath() const { return dataPath_; }
  bool Valid() const override { return valid_; }
  void SetValid(bool valid) { valid_ = valid; }

 protected:
  PlainLayer(std::string name, std::string dataPath, bool valid)
      : Layer(std::move(name)), dataPath_(std::move(dataPath)), valid_(valid) {}

 private:
  std::string dataPath_;
  bool valid_;
};

class RasterLayer : public PlainLayer {
 public:
  RasterLayer(std::string name, std::string dataPath, bool valid)
      : PlainLayer(std::move(name), std::move(dataPath), valid) {}
};

class TinLayer : public PlainLayer {
 public:
  TinLayer(std::string name, std::string dataPath, bool valid)
      : PlainLayer(std::move(name), std::move(dataPath), valid) {}
};

// A table shown in the map without a layer: its data source names the table (a feature class
// opens as a table too). The table is opened on first use and kept; when it cannot be opened
// Table() gives nullptr and Valid() is false, without raising.
class StandaloneTable {
 public:
  explicit StandaloneTable(platform::DataSource dataSource, std::string name = {});
  // Around a table that is already open (ObjectNotSet for null).
  explicit StandaloneTable(std::shared_ptr<platform::Table> table, std::string name = {});
  StandaloneTable(const StandaloneTable&) = delete;
  StandaloneTable& operator=(const StandaloneTable&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const platform::DataSource& DataSource() const { return dataSource_; }
  std::shared_ptr<platform::Table> Table() const;
  bool Valid() const { return Table() != nullptr; }
  const std::string& DataSourceError() const { return openError_; }

 private:
  std::string name_;
  platform::DataSource dataSource_;
  mutable std::shared_ptr<platform::Table> table_;
  mutable bool openTried_ = false;
  mutable std::string openError_;
};

using StandaloneTablePtr = std::shared_ptr<StandaloneTable>;

}  // namespace platform
