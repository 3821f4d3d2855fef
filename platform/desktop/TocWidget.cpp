/*
 * Builds the table-of-contents tree from a MapDocument and turns check boxes, the current item and
 * context-menu choices back into document changes or calls to handlers set from outside. Each item
 * stores an index into entries_, which Rebuild clears and refills together with the tree, so
 * EntryOf resolves an item to the map, layer or table it shows. building_ is raised while the
 * widget changes items itself, so the itemChanged and currentItemChanged slots ignore those
 * changes. changesEnabled_ gates visibility changes, Remove and Activate, while the handlers do
 * the actual opening, zooming, removing and activating.
 */
#include "platform/desktop/TocWidget.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "platform/desktop/SymbolPainter.h"

namespace platform {

namespace {

// Role under which each item keeps its index into entries_.
constexpr int kEntryRole = Qt::UserRole + 1;

// A red disc with a white "!" for layers whose data cannot be reached.
QIcon InvalidMark() {
  // The function-local static draws the icon once, on first use, and every later call returns that
  // same icon.
  static const QIcon icon = [] {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(210, 20, 20));
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawLine(QPointF(8, 4), QPointF(8, 9.5));
    painter.drawPoint(QPointF(8, 12));
    return QIcon(pixmap);
  }();
  return icon;
}

}  // namespace

TocWidget::TocWidget(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setIconSize(QSize(kSwatchSize, kSwatchSize));
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Signals are connected with this as context, so the connections end with the widget.
  connect(this, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item, int column) { OnItemChanged(item, column); });
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnCurrentItemChanged(current); });
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowContextMenu(p); });
}

// The tree is rebuilt at once; a null document leaves it empty.
void TocWidget::SetDocument(std::shared_ptr<MapDocument> document) {
  document_ = std::move(document);
  Rebuild();
}

void TocWidget::SetEnabledForChanges(bool enabled) {
  // setEnabled greys the whole tree, and the flag is still checked in the slots and menu actions.
  changesEnabled_ = enabled;
  setEnabled(enabled);
}

QTreeWidgetItem* TocWidget::NewItem(QTreeWidgetItem* parent, Entry entry) {
  // Items without a parent go to the top level. The entry's position in entries_ becomes the
  // stored index, so entries_ may only grow between rebuilds, or stored indices would point at
  // other entries.
  auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  entries_.push_back(std::move(entry));
  item->setData(0, kEntryRole, static_cast<qulonglong>(entries_.size() - 1));
  return item;
}

void TocWidget::Rebuild() {
  // building_ mutes the slots while clear() and the new items raise signals; otherwise clearing
  // could pass a null selection to the document and setCheckState could reach layer visibility.
  building_ = true;
  clear();
  // entries_ is emptied only after clear() has removed every item holding an index into it.
  entries_.clear();
  if (document_) {
    for (const MapPtr& map : document_->Maps()) {
      QTreeWidgetItem* mapItem = NewItem(nullptr, Entry{map, nullptr, nullptr});
      mapItem->setText(0, QString::fromStdString(map->Name()));
      QFont font = mapItem->font(0);
      // Only the focus map's name is bold.
      font.setBold(map == document_->FocusMap());
      mapItem->setFont(0, font);
      for (std::int32_t i = 0; i < map->LayerCount(); ++i)
        AddLayerItem(mapItem, map, map->Layer(i));
      for (std::int32_t i = 0; i < map->StandaloneTableCount(); ++i) {
        const StandaloneTablePtr& table = map->StandaloneTable(i);
        // Table items carry no layer, so they get no check box and making one current selects
        // nothing in the document.
        QTreeWidgetItem* item = NewItem(mapItem, Entry{map, nullptr, table});
        QString text = QString::fromStdString(table->Name());
        if (!table->Valid()) {
          text += " (data source not found)";
          item->setIcon(0, InvalidMark());
          item->setForeground(0, QColor(190, 0, 0));
        }
        item->setText(0, text);
      }
      mapItem->setExpanded(true);
    }
    // The document's selected layer becomes current again; building_ is still set, so this is not
    // sent back to the document.
    if (const LayerPtr& selected = document_->SelectedItem()) {
      if (QTreeWidgetItem* item = ItemFor(selected.get())) setCurrentItem(item);
    }
  }
  building_ = false;
}

void TocWidget::AddLayerItem(QTreeWidgetItem* parent, const MapPtr& map, const LayerPtr& layer) {
  if (!layer) return;
  QTreeWidgetItem* item = NewItem(parent, Entry{map, layer, nullptr});
  // Every layer item, group layers included, gets a check box that mirrors Visible.
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, layer->Visible() ? Qt::Checked : Qt::Unchecked);
  QString text = QString::fromStdString(layer->Name());
  if (!layer->Valid()) {
    text += " (data source not found)";
    item->setIcon(0, InvalidMark());
    item->setForeground(0, QColor(190, 0, 0));
    // Only a feature layer with error text gets a tooltip.
    if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer);
        feature && !feature->DataSourceError().empty())
      item->setToolTip(0, QString::fromStdString(feature->DataSourceError()));
  }
  // A swatch is set only for a valid feature layer with a renderer symbol, so an unreachable layer
  // keeps the red mark set above.
  if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer);
      feature && layer->Valid() && feature->RendererSymbol())
    item->setIcon(0, SymbolSwatch(*feature->RendererSymbol(), feature->ShapeType(), kSwatchSize));
  item->setText(0, text);
  // Members are added under the group's item with the same map, as deep as the groups go.
  if (auto group = std::dynamic_pointer_cast<GroupLayer>(layer)) {
    for (const LayerPtr& member : group->Layers()) AddLayerItem(item, map, member);
    item->setExpanded(true);
  }
}

const TocWidget::Entry* TocWidget::EntryOf(const QTreeWidgetItem* item) const {
  if (item == nullptr) return nullptr;
  bool ok = false;
  // An item without this role's data, or whose index lies past entries_, gives nullptr.
  const qulonglong index = item->data(0, kEntryRole).toULongLong(&ok);
  if (!ok || index >= entries_.size()) return nullptr;
  return &entries_[index];
}

QTreeWidgetItem* TocWidget::ItemFor(const Layer* layer) const {
  // Walks items at every depth, first match wins. The const_cast is needed because the iterator
  // takes a non-const tree; a null layer matches nothing, so map and table items are never
  // returned.
  for (QTreeWidgetItemIterator it(const_cast<TocWidget*>(this)); *it; ++it) {
    const Entry* entry = EntryOf(*it);
    if (entry && entry->layer.get() == layer && layer != nullptr) return *it;
  }
  return nullptr;
}

QTreeWidgetItem* TocWidget::ItemFor(const Map* map) const {
  // Only top-level items are searched, since map items are the only ones placed there.
  for (int i = 0; i < topLevelItemCount(); ++i) {
    const Entry* entry = EntryOf(topLevelItem(i));
    if (entry && entry->map.get() == map) return topLevelItem(i);
  }
  return nullptr;
}

void TocWidget::OnItemChanged(QTreeWidgetItem* item, int column) {
  // itemChanged also fires for text, font and icon changes; column 0 of layer items is the only
  // place a check box lives.
  if (building_ || column != 0) return;
  const Entry* entry = EntryOf(item);
  if (!entry || !entry->layer) return;
  const bool visible = item->checkState(0) == Qt::Checked;
  // An unchanged state (e.g. itemChanged raised by a text change) leaves the layer and document
  // alone.
  if (visible == entry->layer->Visible()) return;
  if (!changesEnabled_) {
    // No map changes while a job runs: put the box back.
    building_ = true;
    item->setCheckState(0, entry->layer->Visible() ? Qt::Checked : Qt::Unchecked);
    building_ = false;
    return;
  }
  // The layer is changed first and the document marked changed before the listener runs, so the
  // listener sees the new state.
  entry->layer->SetVisible(visible);
  if (document_) document_->SetChanged();
  if (visibilityListener_) visibilityListener_();
}

void TocWidget::OnCurrentItemChanged(QTreeWidgetItem* current) {
  if (building_ || !document_) return;
  const Entry* entry = EntryOf(current);
  // A map or table item, or no current item, clears the document's selection.
  document_->SetSelectedItem(entry ? entry->layer : nullptr);
}

void TocWidget::OpenAttributeTable(const QTreeWidgetItem* item) {
  const Entry* entry = EntryOf(item);
  if (!entry || !openTable_) return;
  // A table item opens its table with no layer; if Table() gives nothing, nothing opens.
  if (entry->table) {
    if (auto table = entry->table->Table()) openTable_(table, nullptr);
    return;
  }
  auto feature = std::dynamic_pointer_cast<FeatureLayer>(entry->layer);
  if (!feature) return;
  // A feature layer passes its feature class and itself; other layer kinds open nothing.
  if (auto featureClass = feature->FeatureClass()) openTable_(featureClass, feature);
}

std::unique_ptr<QMenu> TocWidget::ContextMenuFor(QTreeWidgetItem* item) {
  const Entry* entry = EntryOf(item);
  if (!entry) return nullptr;
  // The menu is parented to the widget but returned as unique_ptr, so the caller decides when it
  // is deleted.
  auto menu = std::make_unique<QMenu>(this);
  const auto feature = std::dynamic_pointer_cast<FeatureLayer>(entry->layer);
  // hasTable only enables or disables the action; the action is added for every layer and table
  // item.
  const bool hasTable = (feature && feature->Valid() && feature->FeatureClass()) ||
                        (entry->table && entry->table->Valid());
  if (entry->layer || entry->table) {
    QAction* open = menu->addAction(tr("Open Attribute Table"));
    open->setEnabled(hasTable);
    connect(open, &QAction::triggered, this, [this, item] { OpenAttributeTable(item); });
  }
  if (entry->layer) {
    const LayerPtr layer = entry->layer;
    const MapPtr map = entry->map;
    // Zoom To Layer needs a layer of the focus map whose data is reachable.
    const bool focus = document_ && map == document_->FocusMap();
    QAction* zoom = menu->addAction(tr("Zoom To Layer"));
    zoom->setEnabled(focus && layer->Valid());
    connect(zoom, &QAction::triggered, this, [this, layer] {
      if (zoomToLayer_) zoomToLayer_(layer);
    });
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("Remove"));
    remove->setEnabled(changesEnabled_);
    connect(remove, &QAction::triggered, this, [this, map, layer] {
      // changesEnabled_ is checked again when triggered, since it can change while the menu is
      // open.
      if (removeLayer_ && changesEnabled_) removeLayer_(map, layer);
    });
  } else if (!entry->table && entry->map && document_) {
    QAction* activate = menu->addAction(tr("Activate"));
    activate->setEnabled(changesEnabled_ && entry->map != document_->FocusMap());
    MapPtr map = entry->map;
    connect(activate, &QAction::triggered, this, [this, map] {
      if (activateMap_) activateMap_(map);
    });
  }
  return menu;
}

void TocWidget::ShowContextMenu(const QPoint& position) {
  std::unique_ptr<QMenu> menu = ContextMenuFor(itemAt(position));
  // itemAt gives nullptr off the items, which gives no menu; exec blocks until the menu closes,
  // then the unique_ptr deletes it.
  if (menu) menu->exec(viewport()->mapToGlobal(position));
}

}  // namespace platform
