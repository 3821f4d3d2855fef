// Layers of a map (see Layer.h): lazy opening of feature classes and tables, selections,
// field aliases and the group layer's tree of members.
#include "platform/carto/Layer.h"

#include <algorithm>
#include <string>

#include "platform/core/Containers.h"
#include "platform/core/Error.h"

namespace platform {

namespace {

// Builds the data source of a dataset that is already open: the class name always comes from the
// dataset, while the workspace path and type are filled in only when the dataset has a workspace
// and otherwise keep DataSource's defaults.
platform::DataSource DataSourceOf(const Dataset& dataset) {
  platform::DataSource source;
  source.className = dataset.Name();
  if (auto workspace = dataset.Workspace()) {
    source.workspacePath = workspace->PathName();
    source.workspaceType = workspace->Type();
  }
  return source;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FeatureLayer

FeatureLayer::FeatureLayer(platform::DataSource dataSource, std::string name)
    : platform::Layer(name.empty() ? dataSource.className : std::move(name)),
      dataSource_(std::move(dataSource)) {}

FeatureLayer::FeatureLayer(std::shared_ptr<platform::FeatureClass> featureClass, std::string name)
    : platform::Layer(std::move(name)) {
  // The null check comes before any use of featureClass; the base Layer was already built with the
  // given name, so an empty name is replaced by the class's name only after the check.
  RequireObject(featureClass, "the feature class of a new feature layer");
  if (Name().empty()) SetName(featureClass->Name());
  dataSource_ = DataSourceOf(*featureClass);
  featureClass_ = std::move(featureClass);
  // Marking the open as tried means FeatureClass() returns this class and never reopens it from
  // the data source read back from its workspace.
  openTried_ = true;
}

// With no data source and the open marked as tried, FeatureClass() never tries to open anything
// and returns nullptr.
FeatureLayer::FeatureLayer(std::string name)
    : platform::Layer(std::move(name)), hasDataSource_(false) {
  openTried_ = true;
}

void FeatureLayer::SetDataSource(platform::DataSource dataSource) {
  // The OIDs are read before selection_ is dropped, because SelectedOIDs() reads them from
  // selection_ once it exists; pendingSelection_ then carries them into the next SelectionSet().
  const std::vector<std::int32_t> selected = SelectedOIDs();
  pendingSelection_ = std::set<std::int32_t>(selected.begin(), selected.end());
  dataSource_ = std::move(dataSource);
  // Setting this flag also lets a layer made with the protected constructor open a class from now
  // on.
  hasDataSource_ = true;
  featureClass_.reset();
  selection_.reset();
  // Clearing the tried flag makes the next FeatureClass() call attempt the new data source once.
  openTried_ = false;
  openError_.clear();
}

std::shared_ptr<platform::FeatureClass> FeatureLayer::FeatureClass() const {
  if (!openTried_ && hasDataSource_) {
    // The flag is set before the attempt, so an open that throws is not repeated on later calls;
    // any exception is caught and only its description is kept.
    openTried_ = true;
    try {
      featureClass_ = OpenFeatureClassFromPath(dataSource_.workspacePath, dataSource_.workspaceType,
                                               dataSource_.className);
    } catch (...) {
      featureClass_.reset();
      openError_ = CurrentExceptionAsError().Description();
    }
  }
  return featureClass_;
}

GeometryType FeatureLayer::ShapeType() const {
  auto featureClass = FeatureClass();
  return featureClass ? featureClass->ShapeType() : GeometryType::Null;
}

std::string FeatureLayer::DataSourceType() const {
  auto featureClass = FeatureClass();
  return featureClass ? featureClass->Category() : std::string();
}

Envelope FeatureLayer::Extent() const {
  auto featureClass = FeatureClass();
  if (!featureClass) return Envelope();
  // Only Error exceptions from the class's Extent() turn into an empty envelope; other exception
  // types pass through to the caller.
  try {
    return featureClass->Extent();
  } catch (const Error&) {
    return Envelope();
  }
}

std::shared_ptr<platform::SelectionSet> FeatureLayer::SelectionSet() const {
  // The set is built lazily on the first call after the class opens and is seeded from
  // pendingSelection_; while the layer is invalid nothing is cached and each call gives nullptr.
  if (!selection_) {
    auto featureClass = FeatureClass();
    if (!featureClass) return nullptr;
    selection_ = std::make_shared<platform::SelectionSet>(featureClass);
    for (std::int32_t oid : pendingSelection_) selection_->Add(oid);
  }
  return selection_;
}

std::vector<std::int32_t> FeatureLayer::SelectedOIDs() const {
  if (selection_) return selection_->IDs();
  // Before a SelectionSet exists, the OIDs come from the std::set, so they are ascending and
  // without duplicates.
  return {pendingSelection_.begin(), pendingSelection_.end()};
}

void FeatureLayer::SetSelectedOIDs(const std::vector<std::int32_t>& oids) {
  // Duplicates collapse here: {5, 3, 5} is kept as {3, 5}; the pending set is updated even when
  // selection_ exists, and a live set is cleared and refilled.
  pendingSelection_ = std::set<std::int32_t>(oids.begin(), oids.end());
  if (selection_) {
    selection_->Clear();
    for (std::int32_t oid : pendingSelection_) selection_->Add(oid);
  }
}

std::string FeatureLayer::FieldAlias(const std::string& fieldName) const {
  // A linear scan with case-insensitive matching; the first match wins, and the name is returned
  // as given when no alias matches.
  for (const auto& [field, alias] : aliases_) {
    if (EqualsIgnoreCase(field, fieldName)) return alias;
  }
  return fieldName;
}

void FeatureLayer::SetFieldAlias(const std::string& fieldName, std::string alias) {
  // An existing entry keeps its first spelling and position: setting "NAME" to "Label" and then
  // "name" to "Title" leaves the single entry ("NAME", "Title"). An empty alias for a field
  // without one changes nothing.
  auto it = std::find_if(aliases_.begin(), aliases_.end(), [&fieldName](const auto& entry) {
    return EqualsIgnoreCase(entry.first, fieldName);
  });
  if (alias.empty()) {
    if (it != aliases_.end()) aliases_.erase(it);
  } else if (it != aliases_.end()) {
    it->second = std::move(alias);
  } else {
    aliases_.emplace_back(fieldName, std::move(alias));
  }
}

// ---------------------------------------------------------------------------------------------
// GroupLayer

Envelope GroupLayer::Extent() const {
  Envelope extent;
  for (const auto& layer : layers_) {
    // Members that are not valid are skipped; nested groups add their own valid members' extents.
    if (layer->Valid()) extent.Union(layer->Extent());
  }
  return extent;
}

const LayerPtr& GroupLayer::Layer(std::int32_t index) const {
  if (index < 0 || index >= LayerCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Layer index " + std::to_string(index) +
                                                " is out of range: the group layer holds " +
                                                std::to_string(LayerCount()) + " layers");
  }
  return layers_[static_cast<std::size_t>(index)];
}

void GroupLayer::Add(LayerPtr layer) { AddAt(std::move(layer), LayerCount()); }

void GroupLayer::AddAt(LayerPtr layer, std::int32_t index) {
  RequireObject(layer, "the layer to add to a group layer");
  // Checks run in order: null, cycle, duplicate, index. Only group layers can form a cycle, and
  // Holds(this) is also true when the layer is this group itself.
  if (auto group = dynamic_cast<const GroupLayer*>(layer.get()); group && group->Holds(this)) {
    Raise(ErrorNumber::InvalidArgument,
          "A group layer cannot hold itself or a group that holds it");
  }
  // The duplicate test compares pointers among direct members only, so the same layer may still
  // sit in a nested group.
  if (std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) {
    Raise(ErrorNumber::InvalidArgument,
          "The layer '" + layer->Name() + "' is already in this group layer");
  }
  // An index equal to LayerCount() appends, which is how Add works.
  if (index < 0 || index > LayerCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Layer index " + std::to_string(index) +
                                                " is out of range: a layer can be added at 0 to " +
                                                std::to_string(LayerCount()));
  }
  layers_.insert(layers_.begin() + index, std::move(layer));
}

bool GroupLayer::Delete(const platform::Layer* layer) {
  // Direct members are searched first, then nested groups depth-first; only the first match is
  // removed.
  auto it = std::find_if(layers_.begin(), layers_.end(),
                         [layer](const LayerPtr& member) { return member.get() == layer; });
  if (it != layers_.end()) {
    layers_.erase(it);
    return true;
  }
  for (const auto& member : layers_) {
    if (auto group = dynamic_cast<GroupLayer*>(member.get()); group && group->Delete(layer))
      return true;
  }
  return false;
}

bool GroupLayer::Holds(const platform::Layer* layer) const {
  // The recursion ends because AddAt refuses every addition that would make a group hold itself.
  if (layer == this) return true;
  return std::any_of(layers_.begin(), layers_.end(), [layer](const LayerPtr& member) {
    if (member.get() == layer) return true;
    auto group = dynamic_cast<const GroupLayer*>(member.get());
    return group && group->Holds(layer);
  });
}

// ---------------------------------------------------------------------------------------------
// StandaloneTable

StandaloneTable::StandaloneTable(platform::DataSource dataSource, std::string name)
    : name_(name.empty() ? dataSource.className : std::move(name)),
      dataSource_(std::move(dataSource)) {}

StandaloneTable::StandaloneTable(std::shared_ptr<platform::Table> table, std::string name)
    : name_(std::move(name)) {
  // As with FeatureLayer, the name falls back to the table's name only after the null check, and
  // marking the open as tried keeps Table() from reopening it.
  RequireObject(table, "the table of a new standalone table");
  if (name_.empty()) name_ = table->Name();
  dataSource_ = DataSourceOf(*table);
  table_ = std::move(table);
  openTried_ = true;
}

std::shared_ptr<platform::Table> StandaloneTable::Table() const {
  // Unlike FeatureLayer there is no no-data-source flag; the first call always tries the data
  // source once, through the workspace factory of its type, and keeps either the table or the
  // error text.
  if (!openTried_) {
    openTried_ = true;
    try {
      auto factory = WorkspaceFactory::ForType(dataSource_.workspaceType);
      table_ = factory->OpenFromFile(dataSource_.workspacePath)->OpenTable(dataSource_.className);
    } catch (...) {
      table_.reset();
      openError_ = CurrentExceptionAsError().Description();
    }
  }
  return table_;
}

}  // namespace platform
