/*
 * A widget that shows the document's active view: the page layout with its graphics, or the focus
 * map, whose feature layers are read on the window's thread in timed slices into cached
 * LayerShapes and drawn by a MapRenderer worker into an image that is painted under the map's
 * graphics and the sketch. The ViewTransform follows the active view's extent: SyncTransform reads
 * the extent into the transform only when it differs from the last one seen, and StoreExtent
 * writes the transform's visible box back to the view. Refresh listeners on every map's view and
 * the layout's view drop the cache and bump content_, which changes the RenderKey so that the next
 * paint asks for a new render. A render result is kept only when its id is that of the newest
 * request. Mouse, wheel and key events drive panning, zooming, selecting and drawing graphics
 * through the current tool.
 */
#include "platform/desktop/MapView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <thread>

#include "platform/carto/LayerExtent.h"
#include "platform/core/Error.h"
#include "platform/desktop/CurveSketch.h"
#include "platform/desktop/SymbolPainter.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform {

// The display of one view of the document (nullptr: whatever view this window shows).
class MapView::WindowDisplay : public ScreenDisplay {
 public:
  // window_ turns null on Detach; view_ is null for the display that measures whatever view the
  // window shows, and then Estimate gives an empty box.
  WindowDisplay(MapView* window, const ActiveView* view) : window_(window), view_(view) {}
  // Measures text with the window's own fonts and transform, but only while the window shows this
  // display's view; otherwise, or once detached, it falls back to the view's estimate.
  Envelope TextBounds(const GraphicElement& text) const override {
    if (window_ == nullptr || window_->document_ == nullptr) return Estimate(text);
    if (view_ != nullptr) {
      if (&window_->document_->ActiveView() != view_) return Estimate(text);
      // Brings the transform to the view's present extent first, so that the screen box converts
      // back at the scale the view is drawn at.
      window_->SyncTransform();  // the scale the view's extent is drawn at
    }
    const QRectF box = window_->TextScreenBox(text);
    if (box.isEmpty()) return Envelope();
    // Screen y grows downward, so the bottom-left corner gives the smaller world y; the min and
    // max below keep the envelope ordered either way.
    const Coordinate a = window_->transform_.ToWorld(box.bottomLeft());
    const Coordinate b = window_->transform_.ToWorld(box.topRight());
    return Envelope(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
  }
  // After this the display never touches the window again; views may still hold it once the window
  // has dropped them or been destroyed.
  void Detach() { window_ = nullptr; }

 private:
  Envelope Estimate(const GraphicElement& text) const {
    return view_ ? EstimatedScreenDisplay(*view_).TextBounds(text) : Envelope();
  }
  MapView* window_;
  const ActiveView* view_;
};

namespace {

// In pixels: a drag shorter than this on both axes counts as a click, and it is also the hit
// margin and the half-size of a click's selection box.
constexpr double kClickTolerance = 3;  // pixels

QColor ToQColor(const Color& color) {
  return QColor(color.red, color.green, color.blue, color.alpha);
}

bool Finite(const Coordinate& c) { return std::isfinite(c.X) && std::isfinite(c.Y); }

// Pixels beyond this are clipped away; keeps QPainter within its fixed-point range.
QPointF Clamp(QPointF p) {
  constexpr double limit = 1e7;
  // A coordinate of 3e7 pixels becomes 1e7; values inside the range pass unchanged.
  return QPointF(std::clamp(p.x(), -limit, limit), std::clamp(p.y(), -limit, limit));
}

// Appends the path's vertices (true curves densified to maxDeviation) as one subpath.
void AppendPath(QPainterPath& out, const Path& path, const ViewTransform& t, double maxDeviation,
                bool close) {
  if (path.IsEmpty()) return;
  // Vertices that are not finite are skipped, the subpath starts at the first finite one, and a
  // path with none adds nothing and is not closed.
  const std::vector<Coordinate> points = path.Densified(maxDeviation);
  bool started = false;
  for (const Coordinate& c : points) {
    if (!Finite(c)) continue;
    const QPointF p = Clamp(t.ToScreen(c.X, c.Y));
    if (!started) {
      out.moveTo(p);
      started = true;
    } else {
      out.lineTo(p);
    }
  }
  if (started && close) out.closeSubpath();
}

void PaintGeometry(QPainter& painter, const Geometry& geometry, const ViewTransform& t,
                   const QPen& pen, const QBrush& fill, double markerSize) {
  // Half a pixel in map units, so flattened curves stay within half a pixel of the true curve; at
  // 200 pixels per unit that is 0.0025.
  const double maxDeviation = 0.5 / t.Scale();
  switch (geometry.Type()) {
    // A point draws as a circle of diameter markerSize, each point of a multipoint as a square of
    // that side.
    case GeometryType::Point: {
      const auto& point = static_cast<const Point&>(geometry);
      if (!Finite(point.Coords())) return;
      painter.setPen(pen);
      painter.setBrush(fill);
      painter.drawEllipse(Clamp(t.ToScreen(point.X(), point.Y())), markerSize / 2, markerSize / 2);
      return;
    }
    case GeometryType::Multipoint: {
      painter.setPen(pen);
      painter.setBrush(fill);
      for (const Coordinate& c : static_cast<const Multipoint&>(geometry).Coordinates()) {
        if (Finite(c))
          painter.drawRect(
              QRectF(Clamp(t.ToScreen(c.X, c.Y)) - QPointF(markerSize / 2, markerSize / 2),
                     QSizeF(markerSize, markerSize)));
      }
      return;
    }
    // Lines are never filled, whatever fill is passed.
    case GeometryType::Polyline: {
      const auto& polyline = static_cast<const Polyline&>(geometry);
      QPainterPath path;
      for (std::int32_t i = 0; i < polyline.PathCount(); ++i)
        AppendPath(path, polyline.PathAt(i), t, maxDeviation, false);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawPath(path);
      return;
    }
    case GeometryType::Polygon: {
      const auto& polygon = static_cast<const Polygon&>(geometry);
      QPainterPath path;
      // Odd-even filling makes inner rings show as holes regardless of their direction.
      path.setFillRule(Qt::OddEvenFill);
      for (std::int32_t i = 0; i < polygon.RingCount(); ++i)
        AppendPath(path, polygon.RingAt(i), t, maxDeviation, true);
      painter.setPen(pen);
      painter.setBrush(fill);
      painter.drawPath(path);
      return;
    }
    case GeometryType::Envelope: {
      const auto& box = static_cast<const Envelope&>(geometry);
      if (box.IsEmpty()) return;
      painter.setPen(pen);
      painter.setBrush(fill);
      // (XMin, YMax) is the top-left corner on screen because screen y grows downward.
      painter.drawRect(QRectF(Clamp(t.ToScreen(box.XMin(), box.YMax())),
                              Clamp(t.ToScreen(box.XMax(), box.YMin()))));
      return;
    }
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(geometry);
      // Null members of a bag are skipped; the rest draw with the same pen, fill and marker size.
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i)
        if (bag.GeometryAt(i)) PaintGeometry(painter, *bag.GeometryAt(i), t, pen, fill, markerSize);
      return;
    }
    default:
      return;
  }
}

// Points (1/72 inch) to pixels of this widget.
double PointsToPixels(const QWidget& widget, double points) {
  // At 96 logical dots per inch one point is 96 / 72 = 1.333 pixels.
  return points * widget.logicalDpiY() / 72.0;
}

bool SameEnvelope(const Envelope& a, const Envelope& b) {
  // Two empty envelopes count as equal whatever they store; otherwise the comparison is exact, so
  // any change of extent is noticed.
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty();
  return a.XMin() == b.XMin() && a.YMin() == b.YMin() && a.XMax() == b.XMax() &&
         a.YMax() == b.YMax();
}

bool Meets(const Envelope& a, const Envelope& b) {
  // Boxes that only touch at an edge meet; an empty box meets nothing.
  return !a.IsEmpty() && !b.IsEmpty() && a.XMin() <= b.XMax() && b.XMin() <= a.XMax() &&
         a.YMin() <= b.YMax() && b.YMin() <= a.YMax();
}

bool Contains(const Envelope& box, double x, double y) {
  // Inclusive on every side; an empty box contains no point.
  return !box.IsEmpty() && x >= box.XMin() && x <= box.XMax() && y >= box.YMin() && y <= box.YMax();
}

// Whether the layer and every group above it in the map are visible.
void CollectVisible(const std::vector<LayerPtr>& layers, std::vector<FeatureLayerPtr>& out) {
  // A hidden group hides everything under it. Layers keep the map's order, depth first, and layers
  // that are neither groups nor feature layers are left out.
  for (const LayerPtr& layer : layers) {
    if (!layer || !layer->Visible()) continue;
    if (auto group = std::dynamic_pointer_cast<GroupLayer>(layer)) {
      CollectVisible(group->Layers(), out);
    } else if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer)) {
      out.push_back(feature);
    }
  }
}

std::vector<LayerPtr> TopLevelLayers(const Map& map) {
  std::vector<LayerPtr> layers;
  for (std::int32_t i = 0; i < map.LayerCount(); ++i) layers.push_back(map.Layer(i));
  return layers;
}

// Whether geometries of a class in `from` must be projected to draw them in `to`.
bool NeedsProjection(const SpatialReferencePtr& from, const SpatialReferencePtr& to) {
  // A missing or unknown system on either side means no projection: the geometries are drawn as
  // stored.
  return from && to && !from->IsUnknown() && !to->IsUnknown() && !from->IsSame(*to);
}

}  // namespace

MapView::MapView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(200, 150);
  setAutoFillBackground(false);
  // Sized before any view is synced so that an early Transform call converts at the widget's size.
  transform_.SetDeviceSize(size());
  loadTimer_ = new QTimer(this);
  // An interval of 0 fires whenever the event loop is idle; each timeout reads one slice of the
  // layer being loaded.
  loadTimer_->setInterval(0);
  connect(loadTimer_, &QTimer::timeout, this, [this] { LoadSlice(); });
  // The worker hands results over through this widget's event loop, so OnRendered always runs on
  // the window's thread.
  renderer_ = std::make_unique<MapRenderer>(
      this, [this](RenderResult result) { OnRendered(std::move(result)); });
  // The display with no view measures text for whatever view is shown; ElementHitBox uses it.
  ownDisplay_ = std::make_shared<WindowDisplay>(this, nullptr);
}

MapView::~MapView() {
  // The renderer goes first: its destructor cancels and joins the worker, which calls back into
  // this widget.
  renderer_.reset();
  RemoveRefreshListeners();
  // Whoever still holds the own display gets empty boxes from it from now on instead of reaching a
  // destroyed window.
  ownDisplay_->Detach();
}

void MapView::SetDocument(std::shared_ptr<MapDocument> document) {
  // Listeners come off the old document's views before it is replaced, since
  // RemoveRefreshListeners walks the recorded maps and layout.
  RemoveRefreshListeners();
  document_ = std::move(document);
  DropFeatures();
  image_ = QImage();
  sketch_.clear();
  dragging_ = panning_ = false;
  // Forgetting the synced and seen views makes the first showing of each view of the new document
  // fit its full extent again.
  syncedView_ = nullptr;
  seenViews_.clear();
  InstallRefreshListeners();
  NotifyDrawing();
  update();
}

void MapView::InstallRefreshListeners() {
  if (!document_) return;
  // Only drops what was read: the listener runs inside the view's own Refresh call, so it
  // must not replace listeners itself.
  auto listener = [this] {
    DropFeatures();
    update();
  };
  // Each view gets its own display, kept in displays_ so that all of them can be detached later;
  // the maps and document are recorded so that UpdateRefreshListeners can tell when the set of
  // views has changed.
  const auto listen = [&](ActiveView& view) {
    view.SetRefreshListener(listener);
    displays_.push_back(std::make_shared<WindowDisplay>(this, &view));
    view.SetScreenDisplay(displays_.back());
  };
  for (const MapPtr& map : document_->Maps()) {
    listen(map->ActiveView());
    listenedMaps_.push_back(map);
  }
  listen(document_->PageLayout().ActiveView());
  listenedLayout_ = document_;
}

void MapView::RemoveRefreshListeners() {
  // Clearing both the listener and the display means the views stop calling back into this window.
  const auto forget = [](ActiveView& view) {
    view.SetRefreshListener(nullptr);
    view.SetScreenDisplay(nullptr);
  };
  for (const MapPtr& map : listenedMaps_) forget(map->ActiveView());
  listenedMaps_.clear();
  if (listenedLayout_) forget(listenedLayout_->PageLayout().ActiveView());
  listenedLayout_.reset();
  // A display someone still holds measures by its view's estimate from now on.
  for (const auto& display : displays_) display->Detach();
  displays_.clear();
}

void MapView::UpdateRefreshListeners() {
  // Reinstalls only when the map list or the document differs from what was listened to; a pure
  // refresh keeps the existing listeners.
  if (document_ && listenedMaps_ == document_->Maps() && listenedLayout_ == document_) return;
  RemoveRefreshListeners();
  InstallRefreshListeners();
}

void MapView::SetTool(MapTool tool) {
  // Switching tools drops any unfinished sketch or drag of the previous tool.
  tool_ = tool;
  CancelSketch();
  // Pan shows an open hand, the zoom tools a cross, no tool and the select tools an arrow, and
  // every drawing tool a cross.
  setCursor(tool == MapTool::Pan                                    ? Qt::OpenHandCursor
            : (tool == MapTool::ZoomIn || tool == MapTool::ZoomOut) ? Qt::CrossCursor
            : (tool == MapTool::None || tool == MapTool::SelectFeatures ||
               tool == MapTool::SelectElements)
                ? Qt::ArrowCursor
                : Qt::CrossCursor);
}

void MapView::SetInteractive(bool interactive) {
  interactive_ = interactive;
  if (!interactive) {
    CancelSketch();
    // A job owns the data now: no cursor of ours stays open on it; the layer being read is
    // read again from its start when the job ends.
    loadTimer_->stop();
    loading_.reset();
    NotifyDrawing();
  } else {
    update();
  }
}

void MapView::Reload() {
  DropFeatures();
  UpdateRefreshListeners();  // a map added since the document was set gets its listener now
  update();
}

void MapView::DropFeatures() {
  cache_.clear();
  loading_.reset();
  loadTimer_->stop();
  // Bumping content_ changes the RenderKey, so a new render is asked for even when the view and
  // layers are unchanged.
  ++content_;
  NotifyDrawing();
}

Envelope MapView::DefaultExtent() const {
  // The page with a margin of half a unit on each side; the map default spans -180 to 180 by -90
  // to 90.
  if (document_ && document_->IsLayoutViewActive())
    return Envelope(-0.5, -0.5, kPageWidth + 0.5, kPageHeight + 0.5);
  return Envelope(-180, -90, 180, 90);
}

void MapView::SyncTransform() {
  transform_.SetDeviceSize(size());
  if (!document_) return;
  const ActiveView& view = document_->ActiveView();
  Envelope extent;
  try {
    // A view whose extent cannot be read is treated as having an empty one, which falls back to
    // DefaultExtent below.
    extent = view.Extent();
  } catch (const Error&) {
    extent = Envelope();
  }
  // An extent unchanged since the last sync or store leaves the transform alone, so pans and zooms
  // done directly on the transform survive.
  if (&view == syncedView_ && SameEnvelope(extent, syncedExtent_)) return;
  if (!seenViews_.contains(&view)) {
    // The first time a view is shown: when nobody set its extent (it is its computed full
    // extent), show the full extent as this view measures it.
    seenViews_.insert(&view);
    Envelope computed;
    try {
      computed = view.FullExtent();
    } catch (const Error&) {
    }
    if (SameEnvelope(extent, computed)) {
      ZoomToFullExtent();
      return;
    }
  }
  // Fit fails on an extent it cannot show, such as an empty one; the default extent is used then.
  if (!transform_.Fit(extent)) transform_.Fit(DefaultExtent());
  syncedView_ = &view;
  // Writes back the fitted visible box, which can be wider than the view's extent when the
  // window's shape differs, and records it as synced.
  StoreExtent();
}

void MapView::StoreExtent() {
  if (!document_) return;
  ActiveView& view = document_->ActiveView();
  const Envelope visible = transform_.VisibleBounds();
  try {
    view.SetExtent(visible);
    // The extent is read back rather than taking visible, so the next SyncTransform compares
    // against what the view itself reports.
    syncedExtent_ = view.Extent();
  } catch (const Error&) {
    syncedExtent_ = Envelope();
  }
  syncedView_ = &view;
  if (extentListener_) extentListener_();
}

const ViewTransform& MapView::Transform() {
  SyncTransform();
  return transform_;
}

Envelope MapView::FullExtent() {
  Envelope full;
  if (!document_) return full;
  // A text element counts with its anchor only: its size is in points on the screen.
  std::function<void(const GraphicElement&)> include = [&](const GraphicElement& element) {
    if (element.HasKind(ElementKind::Group)) {
      for (const GraphicElementPtr& child : element.Elements())
        if (child) include(*child);
    } else if (element.HasKind(ElementKind::Text)) {
      const auto point = std::dynamic_pointer_cast<Point>(element.Geometry());
      if (point && Finite(point->Coords())) full.Include(point->X(), point->Y());
    } else {
      try {
        full.Union(element.Bounds());
      } catch (const Error&) {
      }
    }
  };
  if (document_->IsLayoutViewActive()) {
    // In the layout the whole page always counts, so the full extent is never smaller than the
    // page.
    full = Envelope(0, 0, kPageWidth, kPageHeight);
    for (const GraphicElementPtr& element : document_->PageLayout().GraphicsContainer().Elements())
      if (element) include(*element);
    return full;
  }
  const Map& map = *document_->FocusMap();
  // Features read so far count with their box; a layer not read yet with its data's extent.
  for (const LayerPtr& layer : map.Layers(true)) {
    const auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer);
    // Layers that are not valid feature layers add nothing.
    if (!feature || !feature->Valid()) continue;
    if (const CachedLayer* cached = Cached(*feature)) {
      full.Union(cached->shapes->extent);
    } else {
      full.Union(ExtentInMap(*feature, map.SpatialReference()));
    }
  }
  for (const GraphicElementPtr& element : map.GraphicsContainer().Elements())
    if (element) include(*element);
  return full;
}

void MapView::ZoomToFullExtent() {
  if (!document_) return;
  Envelope full = FullExtent();
  if (!full.IsEmpty()) {
    // A margin of 5 % so that the outermost shapes are not cut by the window's edge.
    const double m = std::max(full.Width(), full.Height()) * 0.05;
    full = Envelope(full.XMin() - m, full.YMin() - m, full.XMax() + m, full.YMax() + m);
  }
  transform_.SetDeviceSize(size());
  if (!transform_.Fit(full)) transform_.Fit(DefaultExtent());
  // Kept so that a resize before the first visible paint fits this extent again instead of keeping
  // the scale.
  pendingFit_ = full;
  // Marks the view as seen so that SyncTransform does not fit its full extent a second time.
  seenViews_.insert(&document_->ActiveView());
  StoreExtent();
  update();
}

void MapView::ZoomAt(double factor, QPointF screen) {
  SyncTransform();
  // The view's extent is written only when the zoom actually changed the transform.
  if (transform_.ZoomAt(factor, screen)) StoreExtent();
  update();
}

void MapView::ZoomToEnvelope(const Envelope& box) {
  if (!document_ || box.IsEmpty()) return;
  SyncTransform();
  if (transform_.Fit(box)) StoreExtent();
  update();
}

bool MapView::ZoomToLayer(const Layer& layer) {
  // Only the map view can zoom to a layer; false also when the layer has no extent in the map's
  // system.
  if (!document_ || document_->IsLayoutViewActive()) return false;
  Envelope box = ExtentInMap(layer, document_->FocusMap()->SpatialReference());
  if (box.IsEmpty()) return false;
  const double m = std::max(box.Width(), box.Height()) * 0.05;
  box = Envelope(box.XMin() - m, box.YMin() - m, box.XMax() + m, box.YMax() + m);
  ZoomToEnvelope(box);
  return true;
}

void MapView::PanBy(QPointF pixels) {
  SyncTransform();
  transform_.PanBy(pixels);
  StoreExtent();
  update();
}

void MapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before any view has been synced there is no extent to keep.
  if (syncedView_ == nullptr) return;
  transform_.SetDeviceSize(size());
  // Before the first drawing after a full-extent zoom the whole extent is fitted again; later
  // the centre and scale stay and the extent grows or shrinks with the window.
  if (!pendingFit_.IsEmpty() && transform_.Fit(pendingFit_)) {
    StoreExtent();
    return;
  }
  StoreExtent();
}

const MapView::CachedLayer* MapView::Cached(const FeatureLayer& layer) const {
  auto found = cache_.find(&layer);
  // The cache is keyed by the layer object; an entry read from another feature class than the
  // layer has now counts as not cached.
  if (found == cache_.end() || found->second.featureClass != layer.FeatureClass()) return nullptr;
  return &found->second;
}

void MapView::StartLoading(const FeatureLayerPtr& layer, const Map& map) {
  // Drops any load in progress, with its cursor, before the new one starts.
  loading_.reset();
  Loading loading;
  loading.layer = layer;
  loading.featureClass = layer->FeatureClass();
  loading.shapes = std::make_shared<LayerShapes>();
  loading.kind = LayerShapes::KindOf(layer->ShapeType());
  if (loading.featureClass) {
    try {
      if (NeedsProjection(loading.featureClass->SpatialReference(), map.SpatialReference()))
        loading.projectTo = map.SpatialReference();
      // A negative feature count is taken as 0, that is, not known.
      loading.shapes->ExpectFeatures(
          static_cast<std::size_t>(std::max(0, loading.featureClass->FeatureCount())));
      // Rows are not kept: one row object is refilled.
      loading.cursor = loading.featureClass->Search(nullptr, true);
    } catch (const Error&) {
      // A layer without a feature class also has no cursor: its load finishes at once with no
      // shapes.
      loading.cursor.reset();  // unreadable data draws nothing
    }
  }
  loading_ = std::move(loading);
}

bool MapView::ContinueLoading(double budgetMs) {
  // Nothing being read counts as done.
  if (!loading_) return true;
  Loading& loading = *loading_;
  const auto start = std::chrono::steady_clock::now();
  std::int32_t count = 0;
  bool finished = loading.cursor == nullptr;
  try {
    while (!finished) {
      FeaturePtr feature = loading.cursor->NextFeature();
      if (!feature) {
        finished = true;
        break;
      }
      AppendFeature(*loading.shapes, *feature, loading.kind, loading.projectTo);
      // A negative budget reads to the end. The clock is checked only every 64 features (64, 128,
      // ...), so a slice can run up to 63 features past its budget.
      if (budgetMs >= 0 && (++count & 63) == 0 &&
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count() > budgetMs)
        break;
    }
  } catch (const Error&) {
    finished = true;  // unreadable data draws as far as it was read
  }
  if (!finished) return false;
  loading.cursor.reset();
  // The finished shapes, possibly empty, become the layer's cache entry, which ends its loading.
  cache_[loading.layer.get()] = CachedLayer{loading.featureClass, std::move(loading.shapes)};
  loading_.reset();
  return true;
}

void MapView::LoadSlice() {
  // Stops reading while a job owns the data or there is no document; the layer is read again from
  // its start later.
  if (!interactive_ || !document_) {
    loadTimer_->stop();
    NotifyDrawing();
    return;
  }
  // A slice short enough that input and paint events between slices are answered at once.
  constexpr double kSliceMs = 15;
  if (ContinueLoading(kSliceMs)) {
    loadTimer_->stop();
    // The timer stops only when the layer is done; otherwise the next timeout reads the next
    // slice.
    update();  // the next paint starts the next layer or the render
  }
}

const MapView::CachedLayer& MapView::FeaturesOf(const FeatureLayerPtr& layer, const Map& map) {
  // Reads the layer at once to its end, continuing a load of the same layer and class that is
  // already under way.
  if (const CachedLayer* cached = Cached(*layer)) return *cached;
  if (!loading_ || loading_->layer != layer || loading_->featureClass != layer->FeatureClass())
    StartLoading(layer, map);
  ContinueLoading(-1);
  // The entry exists here, since an unbudgeted ContinueLoading always finishes.
  return cache_[layer.get()];
}

std::vector<FeatureLayerPtr> MapView::VisibleFeatureLayers() const {
  std::vector<FeatureLayerPtr> layers;
  if (!document_) return layers;
  CollectVisible(TopLevelLayers(*document_->FocusMap()), layers);
  // Layers that are not valid are not drawn.
  std::erase_if(layers, [](const FeatureLayerPtr& layer) { return !layer->Valid(); });
  return layers;
}

MapView::RenderKey MapView::CurrentKey(const std::vector<FeatureLayerPtr>& layers) const {
  RenderKey key;
  key.size = transform_.DeviceSize();
  key.centerX = transform_.CenterX();
  key.centerY = transform_.CenterY();
  key.scale = transform_.Scale();
  key.content = content_;
  for (const FeatureLayerPtr& layer : layers) {
    std::size_t digest = 0;
    // A rolling digest over the selected OIDs in order, so a change of selection changes the key,
    // barring a collision of digests.
    for (std::int32_t oid : layer->SelectedOIDs())
      digest = digest * 1000003u + std::hash<std::int32_t>()(oid) + 1;
    // The layer's renderer symbol is part of the key, so a change of symbol asks for a new render.
    key.layers.push_back({layer.get(), digest, layer->RendererSymbol()});
  }
  return key;
}

bool MapView::RequestRender() {
  const bool started = StartRender();
  NotifyDrawing();
  return started;
}

bool MapView::StartRender() {
  // True means nothing is waiting to be read: the layout has no render, and a key equal to the
  // last request has one under way or shown.
  if (!document_ || document_->IsLayoutViewActive()) return true;
  const std::vector<FeatureLayerPtr> layers = VisibleFeatureLayers();
  const RenderKey key = CurrentKey(layers);
  if (requested_ && key == requestedKey_) return true;
  for (const FeatureLayerPtr& layer : layers) {
    // Layers are read one at a time, top first; the first uncached one is continued by the timer
    // and no render starts until all are cached.
    if (Cached(*layer)) continue;
    if (!interactive_) return false;  // no cursor of ours on the data while a job runs
    if (!loading_ || loading_->layer != layer) StartLoading(layer, *document_->FocusMap());
    if (!loadTimer_->isActive()) loadTimer_->start();
    return false;
  }
  RenderRequest request;
  request.transform = transform_;
  request.id = ++nextRenderId_;
  // Index 0 is on top: the request lists the bottom first.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const FeatureLayerPtr& layer = *it;
    LayerDrawing drawing;
    drawing.shapes = Cached(*layer)->shapes;
    drawing.lines = layer->ShapeType() == GeometryType::Polyline;
    // The style is made here on the window's thread so that the worker never reads the layer.
    drawing.style = LayerSymbolStyle(*layer, PointsToPixels(*this, 1));
    drawing.selected = layer->SelectedOIDs();
    request.layers.push_back(std::move(drawing));
  }
  // The key and id are recorded before handing the request over, so that OnRendered can match the
  // result against them.
  requestedKey_ = key;
  requested_ = true;
  requestedId_ = request.id;
  renderer_->Start(std::move(request));
  return true;
}

void MapView::OnRendered(RenderResult result) {
  // Results of older requests can still arrive after a newer Start; they are dropped.
  if (result.id != requestedId_) return;  // a newer render is on its way
  image_ = std::move(result.image);
  imageTransform_ = result.transform;
  // The result's id matches the newest request, so the newest key is now the one shown.
  shownKey_ = requestedKey_;
  // A count beyond the range of int32 is clamped to its largest value.
  featuresDrawn_ = static_cast<std::int32_t>(
      std::min<std::int64_t>(result.featuresDrawn, std::numeric_limits<std::int32_t>::max()));
  NotifyDrawing();
  update();
}

bool MapView::Rendering() const {
  // Drawing lasts while a layer is being read or the last requested render has not been shown.
  return loading_.has_value() || (requested_ && !(shownKey_ == requestedKey_));
}

void MapView::NotifyDrawing() {
  const bool drawing = Rendering();
  // The listener hears only changes, not every call.
  if (drawing == toldDrawing_) return;
  toldDrawing_ = drawing;
  if (drawingListener_) drawingListener_(drawing);
}

bool MapView::FinishRendering(int timeoutMs) {
  if (!document_) return true;
  SyncTransform();
  if (document_->IsLayoutViewActive()) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  const Map& map = *document_->FocusMap();
  // Every visible layer is read to its end first, so the render can start right away.
  for (const FeatureLayerPtr& layer : VisibleFeatureLayers()) FeaturesOf(layer, map);
  RequestRender();
  // Events are pumped until the newest render is shown; the transform is synced and the render
  // asked for again each round, since those events can change the view. False on timeout.
  while (!(shownKey_ == requestedKey_) || !requested_) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SyncTransform();
    RequestRender();
  }
  return true;
}

void MapView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  SyncTransform();
  UpdateRefreshListeners();
  // Once painted while visible, a resize keeps the scale instead of fitting the full extent again.
  if (isVisible()) pendingFit_ = Envelope();
  if (!document_) {
    painter.fillRect(rect(), Qt::white);
    featuresDrawn_ = 0;
    return;
  }
  if (document_->IsLayoutViewActive()) {
    featuresDrawn_ = 0;
    painter.fillRect(rect(), QColor(200, 200, 200));
    // The page runs from (0, kPageHeight) at its top-left to (kPageWidth, 0), with a grey shadow 4
    // pixels down and right.
    const QRectF page(transform_.ToScreen(0, kPageHeight), transform_.ToScreen(kPageWidth, 0));
    painter.fillRect(page.translated(4, 4), QColor(120, 120, 120));
    painter.fillRect(page, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(page);
    DrawGraphics(painter, document_->PageLayout().GraphicsContainer());
  } else {
    painter.fillRect(rect(), Qt::white);
    // Starts a render, or reading for one, when the key has changed since the last request.
    RequestRender();
    if (!image_.isNull()) {
      // The last image where its extent now lies, until the current one is ready.
      const Envelope shown = imageTransform_.VisibleBounds();
      const QRectF target(transform_.ToScreen(shown.XMin(), shown.YMax()),
                          transform_.ToScreen(shown.XMax(), shown.YMin()));
      // Skipped when zoomed so far in that the old image would span a million pixels or more.
      if (target.intersects(QRectF(rect())) && target.width() < 1e6 && target.height() < 1e6)
        painter.drawImage(target, image_);
    }
    DrawGraphics(painter, document_->FocusMap()->GraphicsContainer());
  }
  DrawSketch(painter);
}

void MapView::DrawGraphics(QPainter& painter, const GraphicsContainer& container) {
  for (const GraphicElementPtr& element : container.Elements())
    if (element) DrawElement(painter, *element, container.IsElementSelected(element));
}

void MapView::DrawElement(QPainter& painter, const GraphicElement& element, bool selected) {
  const Symbol& symbol = element.Symbol();
  if (element.HasKind(ElementKind::Group)) {
    for (const GraphicElementPtr& child : element.Elements())
      if (child) DrawElement(painter, *child, false);
  } else if (element.HasKind(ElementKind::Text)) {
    const auto point = std::dynamic_pointer_cast<Point>(element.Geometry());
    if (point && Finite(point->Coords())) {
      painter.setFont(TextFont(element));
      painter.setPen(ToQColor(symbol.color));
      const QString text = QString::fromStdString(element.Text());
      const QRectF box = TextScreenBox(element);
      // Centred in the same box that TextScreenBox gives, so the hit box and the drawn text agree.
      painter.drawText(box, Qt::AlignCenter, text);
    }
  } else if (element.Geometry()) {
    const SymbolStyle style =
        StyleOfSymbol(symbol, element.HasKind(ElementKind::Line), PointsToPixels(*this, 1));
    PaintGeometry(painter, *element.Geometry(), transform_, style.pen, style.brush,
                  style.markerSize);
  }
  if (selected) {
    const Envelope box = ElementHitBox(element);
    if (box.IsEmpty()) return;
    // The hit box padded by 3 pixels, with a 5-pixel handle centred on each corner.
    const QRectF frame = QRectF(Clamp(transform_.ToScreen(box.XMin(), box.YMax())),
                                Clamp(transform_.ToScreen(box.XMax(), box.YMin())))
                             .adjusted(-3, -3, 3, 3);
    painter.setPen(QPen(QColor(0, 120, 255), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    painter.setBrush(QColor(0, 120, 255));
    for (QPointF corner :
         {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
      painter.drawRect(QRectF(corner - QPointF(2.5, 2.5), QSizeF(5, 5)));
  }
}

void MapView::DrawSketch(QPainter& painter) {
  painter.setBrush(Qt::NoBrush);
  if (dragging_) {
    painter.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
    // A circle drags from its centre with the drag's length as radius; an ellipse and every other
    // tool drag out a box.
    if (tool_ == MapTool::DrawCircle) {
      const QPointF d = dragCurrent_ - dragStart_;
      const double r = std::hypot(d.x(), d.y());
      painter.drawEllipse(dragStart_, r, r);
    } else if (tool_ == MapTool::DrawEllipse) {
      painter.drawEllipse(QRectF(dragStart_, dragCurrent_).normalized());
    } else {
      painter.drawRect(QRectF(dragStart_, dragCurrent_).normalized());
    }
  }
  if (!sketch_.empty()) {
    QPainterPath path;
    path.moveTo(transform_.ToScreen(sketch_.front().X, sketch_.front().Y));
    for (std::size_t i = 1; i < sketch_.size(); ++i)
      path.lineTo(transform_.ToScreen(sketch_[i].X, sketch_[i].Y));
    // A rubber segment runs from the last vertex to the pointer while it is over the widget.
    if (hovering_) path.lineTo(hover_);
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.drawPath(path);
  }
}

QFont MapView::TextFont(const GraphicElement& element) const {
  QFont font(QString::fromStdString(element.Symbol().fontFamily));
  const double size = element.Symbol().fontSize;
  // A size that is not finite or not positive keeps the font's default size.
  if (!std::isfinite(size) || size <= 0) return font;
  if (document_ && document_->IsLayoutViewActive()) {
    // On the page a point is 1/72 inch of the page, whatever the zoom.
    font.setPixelSize(std::max(
        1, static_cast<int>(std::lround(std::min(size / 72.0 * transform_.Scale(), 2000.0)))));
  } else {
    // In the map view text keeps its size on screen, capped at 500 points.
    font.setPointSizeF(std::min(size, 500.0));
  }
  return font;
}

QRectF MapView::TextScreenBox(const GraphicElement& text) const {
  const auto point = std::dynamic_pointer_cast<Point>(text.Geometry());
  if (!point || !Finite(point->Coords())) return QRectF();
  const QFontMetricsF metrics(TextFont(text));
  const QStringList lines = QString::fromStdString(text.Text()).split(QLatin1Char('\n'));
  double width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  // One line's height plus one line spacing per further line: three lines take height + 2 ×
  // lineSpacing.
  const double height =
      metrics.height() + static_cast<double>(lines.size() - 1) * metrics.lineSpacing();
  const QPointF anchor = Clamp(transform_.ToScreen(point->X(), point->Y()));
  // Centred on the anchor, both horizontally and vertically.
  return QRectF(anchor.x() - width / 2, anchor.y() - height / 2, width, height);
}

Envelope MapView::ElementHitBox(const GraphicElement& element) const {
  try {
    // Bounds that cannot be computed give an empty box, which nothing hits.
    return element.QueryBounds(*ownDisplay_);
  } catch (const Error&) {
    return Envelope();
  }
}

Envelope MapView::ScreenBox(QPointF a, QPointF b, double minimumPixels) const {
  QRectF r = QRectF(a, b).normalized();
  // A box narrower or lower than minimumPixels becomes a square of twice that side around its
  // centre: a click with 3 gives a 6 by 6 pixel box. With 0 the box is kept as dragged.
  if (r.width() < minimumPixels || r.height() < minimumPixels) {
    const QPointF c = r.center();
    r = QRectF(c.x() - minimumPixels, c.y() - minimumPixels, 2 * minimumPixels, 2 * minimumPixels);
  }
  const Coordinate p = transform_.ToWorld(r.bottomLeft());
  const Coordinate q = transform_.ToWorld(r.topRight());
  return Envelope(std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y));
}

std::int32_t MapView::SelectFeatures(const Envelope& box, bool add) {
  if (!document_ || box.IsEmpty()) return 0;
  const Map& map = *document_->FocusMap();
  std::vector<FeatureLayerPtr> layers;
  CollectVisible(TopLevelLayers(map), layers);
  std::int32_t total = 0;
  for (const FeatureLayerPtr& layer : layers) {
    auto featureClass = layer->FeatureClass();
    auto selection = layer->SelectionSet();
    if (!featureClass || !selection) continue;
    // The selection is cleared before the query, so a layer whose query fails ends with nothing
    // selected.
    if (!add) selection->Clear();
    try {
      auto shape = std::make_shared<Polygon>();
      // The box as a clockwise ring in the map's system, projected into the layer's system when
      // the two differ.
      shape->AddRing(Ring::FromPoints({{box.XMin(), box.YMin()},
                                       {box.XMin(), box.YMax()},
                                       {box.XMax(), box.YMax()},
                                       {box.XMax(), box.YMin()}}));
      shape->SetSpatialReference(map.SpatialReference());
      const SpatialReferencePtr classSystem = featureClass->SpatialReference();
      if (NeedsProjection(map.SpatialReference(), classSystem)) Project(*shape, classSystem);
      SpatialFilter filter;
      filter.geometry = shape;
      auto cursor = featureClass->Search(&filter, false);
      while (FeaturePtr feature = cursor->NextFeature()) selection->Add(feature->OID());
    } catch (const Error&) {
      // The box cannot be expressed in this layer's system: nothing of it is selected.
    }
    // With add, the count includes what was selected before.
    total += selection->Count();
  }
  update();
  if (selectionListener_) selectionListener_();
  return total;
}

void MapView::SelectElements(const Envelope& box, bool add) {
  if (!document_) return;
  SyncTransform();
  GraphicsContainer& container = document_->IsLayoutViewActive()
                                     ? document_->PageLayout().GraphicsContainer()
                                     : document_->FocusMap()->GraphicsContainer();
  if (!add) container.UnselectAllElements();
  for (const GraphicElementPtr& element : container.Elements())
    if (element && Meets(ElementHitBox(*element), box)) container.SelectElement(element);
  update();
}

GraphicElementPtr MapView::SelectElementAt(double x, double y, bool add) {
  if (!document_) return nullptr;
  SyncTransform();
  GraphicsContainer& container = document_->IsLayoutViewActive()
                                     ? document_->PageLayout().GraphicsContainer()
                                     : document_->FocusMap()->GraphicsContainer();
  // Three pixels in map units: at a scale of 2 pixels per unit that is 1.5 units.
  const double tolerance = kClickTolerance / transform_.Scale();
  GraphicElementPtr hit;
  const auto& elements = container.Elements();
  // Walks from the last element, drawn on top, and stops at the first hit.
  for (auto it = elements.rbegin(); it != elements.rend() && !hit; ++it) {
    if (!*it) continue;
    const Envelope box = ElementHitBox(**it);
    if (box.IsEmpty()) continue;
    const Envelope grown(box.XMin() - tolerance, box.YMin() - tolerance, box.XMax() + tolerance,
                         box.YMax() + tolerance);
    if (Contains(grown, x, y)) hit = *it;
  }
  // A click that hits nothing still clears the selection unless add is set.
  if (!add) container.UnselectAllElements();
  if (hit) container.SelectElement(hit);
  update();
  return hit;
}

GraphicElementPtr MapView::AddElement(GraphicElementPtr element, const Symbol& symbol) {
  RequireObject(document_, "the map document");
  element->SetSymbol(symbol);
  const bool layout = document_->IsLayoutViewActive();
  GraphicsContainer& container = layout ? document_->PageLayout().GraphicsContainer()
                                        : document_->FocusMap()->GraphicsContainer();
  // Only map graphics take the map's spatial reference; page graphics keep theirs.
  if (!layout && element->Geometry())
    element->Geometry()->SetSpatialReference(document_->FocusMap()->SpatialReference());
  container.AddElement(element);
  document_->SetChanged();
  update();
  if (graphicsListener_) graphicsListener_();
  return element;
}

namespace {
Symbol FillSymbol() {
  Symbol s;
  s.color = {255, 250, 190, 170};
  s.outlineColor = {40, 40, 40, 255};
  s.lineWidth = 1.5;
  return s;
}
Symbol LineSymbol() {
  Symbol s;
  s.color = {30, 30, 30, 255};
  s.outlineColor = s.color;
  s.lineWidth = 1.5;
  return s;
}
void RequirePoints(const std::vector<Coordinate>& points, std::size_t minimum, const char* what) {
  // Too few points, or any point that is not finite, raises InvalidArgument.
  if (points.size() < minimum)
    Raise(ErrorNumber::InvalidArgument, std::string("A ") + what + " graphic needs at least " +
                                            std::to_string(minimum) + " points");
  for (const Coordinate& c : points)
    if (!Finite(c))
      Raise(ErrorNumber::InvalidArgument,
            std::string("A ") + what + " graphic cannot have a coordinate that is not finite");
}
}  // namespace

GraphicElementPtr MapView::AddMarker(double x, double y) {
  Symbol s = LineSymbol();
  s.color = {200, 30, 30, 255};
  return AddElement(GraphicElement::NewMarker(x, y), s);
}

GraphicElementPtr MapView::AddLine(const std::vector<Coordinate>& points) {
  RequirePoints(points, 2, "line");
  auto polyline = std::make_shared<Polyline>();
  polyline->AddPath(Path::FromPoints(points));
  return AddElement(GraphicElement::NewLine(polyline), LineSymbol());
}

GraphicElementPtr MapView::AddCurve(const std::vector<Coordinate>& points) {
  RequirePoints(points, 2, "curve");
  return AddElement(GraphicElement::NewLine(SmoothCurveThrough(points)), LineSymbol());
}

GraphicElementPtr MapView::AddPolygon(const std::vector<Coordinate>& points) {
  RequirePoints(points, 3, "polygon");
  auto polygon = std::make_shared<Polygon>();
  Ring ring = Ring::FromPoints(points);
  if (ring.Area() < 0) ring.Reverse();  // exterior rings run clockwise
  // Raises for points without area, for example three on one line.
  if (ring.Area() == 0) Raise(ErrorNumber::InvalidArgument, "A polygon graphic needs an area");
  polygon->AddRing(std::move(ring));
  return AddElement(GraphicElement::NewPolygon(polygon), FillSymbol());
}

GraphicElementPtr MapView::AddRectangle(const Envelope& box) {
  // The negated comparisons also reject a width or height that is NaN.
  if (box.IsEmpty() || !(box.Width() > 0) || !(box.Height() > 0))
    Raise(ErrorNumber::InvalidArgument, "A rectangle graphic needs a width and a height");
  return AddElement(GraphicElement::NewRectangle(box), FillSymbol());
}

GraphicElementPtr MapView::AddCircle(double centerX, double centerY, double radius) {
  return AddElement(GraphicElement::NewCircle(centerX, centerY, radius), FillSymbol());
}

GraphicElementPtr MapView::AddEllipse(const Envelope& box) {
  if (box.IsEmpty() || !(box.Width() > 0) || !(box.Height() > 0))
    Raise(ErrorNumber::InvalidArgument, "An ellipse graphic needs a width and a height");
  const double w = box.Width(), h = box.Height();
  // The centre is taken as the sum of halves rather than half the sum.
  const double cx = box.XMin() / 2 + box.XMax() / 2, cy = box.YMin() / 2 + box.YMax() / 2;
  const bool wide = w >= h;
  // Passes half the longer side, the shorter side over the longer and, for a box taller than wide,
  // a quarter turn: a box 4 wide and 2 high gives 2, 0.5 and 0; one 2 wide and 4 high gives 2, 0.5
  // and pi/2.
  return AddElement(GraphicElement::NewEllipse(cx, cy, (wide ? w : h) / 2, wide ? h / w : w / h,
                                               wide ? 0.0 : std::numbers::pi / 2),
                    FillSymbol());
}

GraphicElementPtr MapView::AddText(double x, double y, const std::string& text) {
  if (text.empty()) Raise(ErrorNumber::InvalidArgument, "A text graphic needs a text");
  Symbol s = LineSymbol();
  s.fontSize = 12;
  auto element = GraphicElement::NewText(x, y, text);
  return AddElement(element, s);
}

void MapView::FinishSketch() {
  // The sketch is emptied before anything is added, so a failing Add leaves no sketch behind.
  std::vector<Coordinate> points = std::move(sketch_);
  sketch_.clear();
  try {
    if (tool_ == MapTool::DrawLine && points.size() >= 2) AddLine(points);
    if (tool_ == MapTool::DrawCurve && points.size() >= 2) AddCurve(points);
    if (tool_ == MapTool::DrawPolygon && points.size() >= 3) AddPolygon(points);
  } catch (const Error&) {
    // A sketch without length or area makes no graphic.
  }
  update();
}

void MapView::CancelSketch() {
  sketch_.clear();
  dragging_ = false;
  update();
}

void MapView::mousePressEvent(QMouseEvent* event) {
  if (!interactive_ || !document_) return;
  SyncTransform();
  const QPointF pos = event->position();
  // The middle button pans with any tool; the left button only with the Pan tool.
  if (event->button() == Qt::MiddleButton ||
      (event->button() == Qt::LeftButton && tool_ == MapTool::Pan)) {
    panning_ = true;
    lastPan_ = pos;
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const Coordinate world = transform_.ToWorld(pos);
  switch (tool_) {
    case MapTool::ZoomIn:
    case MapTool::ZoomOut:
    case MapTool::SelectFeatures:
    case MapTool::SelectElements:
    case MapTool::DrawRectangle:
    case MapTool::DrawCircle:
    case MapTool::DrawEllipse:
      dragging_ = true;
      dragStart_ = dragCurrent_ = pos;
      break;
    case MapTool::DrawPoint:
      AddMarker(world.X, world.Y);
      break;
    case MapTool::DrawLine:
    case MapTool::DrawCurve:
    case MapTool::DrawPolygon:
      // A press on the same screen position as the last vertex, as the second press of a double
      // click, adds no duplicate.
      if (sketch_.empty() || transform_.ToScreen(sketch_.back().X, sketch_.back().Y) != pos)
        sketch_.push_back(world);
      update();
      break;
    case MapTool::DrawText: {
      std::string text;
      // A set text prompt replaces the dialog; empty text adds nothing.
      if (textPrompt_) {
        text = textPrompt_();
      } else {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(this, tr("New Text"), tr("Text:"), QLineEdit::Normal, {}, &ok);
        if (ok) text = typed.toStdString();
      }
      if (!text.empty()) AddText(world.X, world.Y, text);
      break;
    }
    default:
      break;
  }
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (document_) {
    SyncTransform();
    const Coordinate world = transform_.ToWorld(pos);
    // The map position is reported even while the view is not interactive.
    if (cursorListener_) cursorListener_(world.X, world.Y, true);
  }
  hover_ = pos;
  hovering_ = true;
  if (!interactive_) return;
  if (panning_) {
    PanBy(pos - lastPan_);
    lastPan_ = pos;
    return;
  }
  if (dragging_) dragCurrent_ = pos;
  if (dragging_ || !sketch_.empty()) update();
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
  if (panning_ && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
    panning_ = false;
    // Setting the same tool again restores its cursor; it also cancels any sketch.
    SetTool(tool_);  // restores the tool's cursor
    return;
  }
  if (!dragging_ || event->button() != Qt::LeftButton || !interactive_) return;
  dragging_ = false;
  SyncTransform();
  dragCurrent_ = event->position();
  const bool add = (event->modifiers() & Qt::ShiftModifier) != 0;
  const QPointF d = dragCurrent_ - dragStart_;
  // For example a drag of 2 by 2 pixels is a click, one of 2 by 5 is not.
  const bool click = std::abs(d.x()) < kClickTolerance && std::abs(d.y()) < kClickTolerance;
  try {
    switch (tool_) {
      case MapTool::ZoomIn:
        if (click) {
          ZoomAt(2, dragCurrent_);
        } else {
          ZoomToEnvelope(ScreenBox(dragStart_, dragCurrent_, 0));
        }
        break;
      case MapTool::ZoomOut:
        if (click) {
          ZoomAt(0.5, dragCurrent_);
        } else {
          // The present extent shrinks into the box: the scale drops by the box's share of
          // the window, around the box's centre.
          const QRectF box = QRectF(dragStart_, dragCurrent_).normalized();
          // A box of 200 by 100 pixels in an 800 by 600 window gives max(0.25, 0.167) = 0.25.
          const double factor = std::max(box.width() / width(), box.height() / height());
          const Coordinate centre = transform_.ToWorld(box.center());
          // This pans only the transform; the view's extent is unchanged, so the SyncTransform
          // inside ZoomAt keeps the panned transform.
          transform_.PanBy(QPointF(width() / 2.0, height() / 2.0) -
                           transform_.ToScreen(centre.X, centre.Y));
          ZoomAt(factor, QPointF(width() / 2.0, height() / 2.0));
        }
        break;
      case MapTool::SelectFeatures:
        SelectFeatures(ScreenBox(dragStart_, dragCurrent_, kClickTolerance), add);
        break;
      case MapTool::SelectElements:
        if (click) {
          const Coordinate world = transform_.ToWorld(dragCurrent_);
          SelectElementAt(world.X, world.Y, add);
        } else {
          SelectElements(ScreenBox(dragStart_, dragCurrent_, 0), add);
        }
        break;
      case MapTool::DrawRectangle:
        if (!click) AddRectangle(ScreenBox(dragStart_, dragCurrent_, 0));
        break;
      case MapTool::DrawEllipse:
        if (!click) AddEllipse(ScreenBox(dragStart_, dragCurrent_, 0));
        break;
      case MapTool::DrawCircle:
        if (!click) {
          const Coordinate center = transform_.ToWorld(dragStart_);
          // The drag's length in pixels divided by the scale gives the radius in map units.
          AddCircle(center.X, center.Y, std::hypot(d.x(), d.y()) / transform_.Scale());
        }
        break;
      default:
        break;
    }
  } catch (const Error&) {
    // A degenerate drag makes no graphic.
  }
  update();
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!interactive_ || event->button() != Qt::LeftButton) return;
  if (tool_ == MapTool::DrawLine || tool_ == MapTool::DrawCurve || tool_ == MapTool::DrawPolygon) {
    SyncTransform();
    const QPointF pos = event->position();
    // Adds the double click's point unless the press already did, then finishes the sketch.
    if (sketch_.empty() || transform_.ToScreen(sketch_.back().X, sketch_.back().Y) != pos)
      sketch_.push_back(transform_.ToWorld(pos));
    FinishSketch();
    return;
  }
  // With other tools a double click acts as a press.
  mousePressEvent(event);
}

void MapView::wheelEvent(QWheelEvent* event) {
  if (!interactive_ || !document_) return;
  // One notch of a wheel is 120, so one notch zooms by 1.25 and one notch back by 0.8.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  ZoomAt(std::pow(1.25, steps), event->position());
  event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape drops a sketch or drag even while the view is not interactive.
    CancelSketch();
    return;
  }
  if (interactive_ && document_ &&
      (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal ||
       event->key() == Qt::Key_Minus)) {
    // Zooms about the window's centre: by 1.5 for plus or equals, by 1 / 1.5 for minus.
    ZoomAt(event->key() == Qt::Key_Minus ? 1 / 1.5 : 1.5, QPointF(width() / 2.0, height() / 2.0));
    return;
  }
  QWidget::keyPressEvent(event);
}

void MapView::leaveEvent(QEvent* event) {
  hovering_ = false;
  // NaN coordinates with false tell the listener that the pointer has left the map.
  if (cursorListener_) cursorListener_(kNaN, kNaN, false);
  QWidget::leaveEvent(event);
}

}  // namespace platform
