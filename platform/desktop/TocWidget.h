// The table of contents of the desktop host: a tree of the document's maps (the focus map
// first, shown in bold), their layers in map order with group layers holding their members,
// and their standalone tables.
//
// Layers carry a check box that shows or hides them (the document is then changed and the
// visibility listener told). The current item becomes the document's SelectedItem (a layer;
// nothing for a map or a table). A layer whose data cannot be reached is shown with a red
// mark and "(data source not found)" after its name; a feature layer with data shows its
// symbol as a swatch (SymbolPainter.h) before its name. The context menu of a layer offers Open
// Attribute Table (feature layers and tables with data), Zoom To Layer and Remove (layers of
// the focus map; Remove not while a job runs); that of a table opens its attribute table; that
// of a map other than the focus map activates it.
#pragma once

#include <QMenu>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/carto/MapDocument.h"

namespace platform {

class TocWidget : public QTreeWidget {
 public:
  // What an item of the tree stands for (exactly one of map, layer and table is set for a
  // layer or table item; only map for a map item).
  struct Entry {
    MapPtr map;
    LayerPtr layer;
    StandaloneTablePtr table;
  };

  // Width and height of a layer's swatch, in pixels (also the tree's icon size).
  static constexpr int kSwatchSize = 16;

  explicit TocWidget(QWidget* parent = nullptr);

  void SetDocument(std::shared_ptr<MapDocument> document);
  // Builds the tree again from the document.
  void Rebuild();
  void SetEnabledForChanges(bool enabled);

  // The entry of an item; nullptr for an item of no entry.
  const Entry* EntryOf(const QTreeWidgetItem* item) const;
  // The item that shows the layer; nullptr when none does.
  QTreeWidgetItem* ItemFor(const Layer* layer) const;
  QTreeWidgetItem* ItemFor(const Map* map) const;

  // Opens the attribute table of the item's layer or table through the open-table handler.
  void OpenAttributeTable(const QTreeWidgetItem* item);

  void SetVisibilityListener(std::function<void()> listener) {
    visibilityListener_ = std::move(listener);
  }
  // Called with the table and, for a feature layer, the layer.
  void SetOpenTableHandler(std::function<void(TablePtr, FeatureLayerPtr)> handler) {
    openTable_ = std::move(handler);
  }
  void SetActivateMapHandler(std::function<void(MapPtr)> handler) {
    activateMap_ = std::move(handler);
  }
  void SetZoomToLayerHandler(std::function<void(LayerPtr)> handler) {
    zoomToLayer_ = std::move(handler);
  }
  void SetRemoveLayerHandler(std::function<void(MapPtr, LayerPtr)> handler) {
    removeLayer_ = std::move(handler);
  }
  // The context menu of the item (see the head of this file); nullptr for none.
  std::unique_ptr<QMenu> ContextMenuFor(QTreeWidgetItem* item);

 private:
  void AddLayerItem(QTreeWidgetItem* parent, const MapPtr& map, const LayerPtr& layer);
  QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, Entry entry);
  void OnItemChanged(QTreeWidgetItem* item, int column);
  void OnCurrentItemChanged(QTreeWidgetItem* current);
  void ShowContextMenu(const QPoint& position);

  std::shared_ptr<MapDocument> document_;
  std::vector<Entry> entries_;
  bool building_ = false;
  bool changesEnabled_ = true;
  std::function<void()> visibilityListener_;
  std::function<void(TablePtr, FeatureLayerPtr)> openTable_;
  std::function<void(MapPtr)> activateMap_;
  std::function<void(LayerPtr)> zoomToLayer_;
  std::function<void(MapPtr, LayerPtr)> removeLayer_;
};

}  // namespace platform
