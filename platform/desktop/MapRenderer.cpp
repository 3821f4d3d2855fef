// Flattened layer shapes, the per-layer painter and the render worker (see MapRenderer.h).
#include "platform/desktop/MapRenderer.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "platform/core/Error.h"
#include "platform/desktop/MarkerStamps.h"
#include "platform/spatialref/SpatialReference.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

const QColor kSelectionColor(0, 230, 255);

// Pixels beyond this are clamped; keeps QPainter within its fixed-point range.
QPointF Clamp(QPointF p) {
  constexpr double limit = 1e7;
  return QPointF(std::clamp(p.x(), -limit, limit), std::clamp(p.y(), -limit, limit));
}

// Asks the kernel to back the unused room of an array with huge pages (2 MB). A layer's drawing
// arrays are sized once and then written from start to end; with the usual 4 KB pages every
// page of that fresh memory costs a fault of its own, and for 100,000 polygons (some 80 MB) the
// faults took longer than reading the features. Only advice: where the kernel does not take
// it, nothing changes; what is stored is the same either way.
template <class T>
void AdviseHugePages(const std::vector<T>& array) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto used = reinterpret_cast<std::uintptr_t>(array.data() + array.size());
  const auto end = reinterpret_cast<std::uintptr_t>(array.data() + array.capacity());
  const std::uintptr_t first = (used + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = end & ~(kHugePage - 1);
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Adds a path's vertices (true curves densified to a thousandth of its larger side) as a part.
void AppendPath(LayerShapes& shapes, const Path& path) {
  if (path.IsEmpty()) return;
  bool curved = false;
  for (std::int32_t i = 0; i < path.SegmentCount() && !curved; ++i)
    curved = path.SegmentAt(i).Type() != GeometryType::Line;
  if (curved) {
    const Envelope box = path.Extent();
    const double deviation = std::max(box.Width(), box.Height()) / 1000.0;
    for (const Coordinate& c : path.Densified(deviation > 0 ? deviation : 1e-9))
      shapes.AddVertex(c.X, c.Y);
  } else {
    path.ForEachVertex([&shapes](const Coordinate& c) { shapes.AddVertex(c.X, c.Y); });
  }
  shapes.EndPart();
}

// The kind a shape draws as: points, lines or polygons (a bag as its first member).
LayerShapes::Kind KindOfShape(const Geometry& shape) {
  switch (shape.Type()) {
    case GeometryType::Point:
    case GeometryType::Multipoint:
      return LayerShapes::Kind::Points;
    case GeometryType::Polyline:
      return LayerShapes::Kind::Lines;
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(shape);
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i)
        if (bag.GeometryAt(i)) return KindOfShape(*bag.GeometryAt(i));
      return LayerShapes::Kind::Polygons;
    }
    default:
      return LayerShapes::Kind::Polygons;
  }
}

void AppendParts(LayerShapes& shapes, const Geometry& shape) {
  switch (shape.Type()) {
    case GeometryType::Point: {
      const Coordinate c = static_cast<const Point&>(shape).Coords();
      shapes.AddVertex(c.X, c.Y);
      shapes.EndPart();
      return;
    }
    case GeometryType::Multipoint:
      for (const Coordinate& c : static_cast<const Multipoint&>(shape).Coordinates()) {
        shapes.AddVertex(c.X, c.Y);
        shapes.EndPart();
      }
      return;
    case GeometryType::Polyline: {
      const auto& polyline = static_cast<const Polyline&>(shape);
      for (std::int32_t i = 0; i < polyline.PathCount(); ++i)
        AppendPath(shapes, polyline.PathAt(i));
      return;
    }
    case GeometryType::Polygon: {
      const auto& polygon = static_cast<const Polygon&>(shape);
      for (std::int32_t i = 0; i < polygon.RingCount(); ++i) AppendPath(shapes, polygon.RingAt(i));
      return;
    }
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(shape);
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i)
        if (bag.GeometryAt(i)) AppendParts(shapes, *bag.GeometryAt(i));
      return;
    }
    default:
      return;
  }
}

// The screen polygon of a part, simplified to the pixel (see MapRenderer.h).
void PartToScreen(const LayerShapes& shapes, std::uint32_t part, const ViewTransform& t,
                  QPolygonF& out) {
  out.clear();
  const std::uint32_t begin = part == 0 ? 0 : shapes.partEnds[part - 1];
  const std::uint32_t end = shapes.partEnds[part];
  const double scale = t.Scale();
  const double ox = t.DeviceSize().width() / 2.0 - t.CenterX() * scale;
  const double oy = t.DeviceSize().height() / 2.0 + t.CenterY() * scale;
  long long lastX = std::numeric_limits<long long>::min(), lastY = 0;
  const double* xy = shapes.xy.data();
  for (std::uint32_t i = begin; i < end; ++i) {
    const QPointF p = Clamp(QPointF(ox + xy[2 * i] * scale, oy - xy[2 * i + 1] * scale));
    const auto px = static_cast<long long>(std::floor(p.x()));
    const auto py = static_cast<long long>(std::floor(p.y()));
    if (px == lastX && py == lastY && i + 1 != end) continue;
    lastX = px;
    lastY = py;
    out.append(p);
  }
}

// Draws one feature that is not a point (points are stamped, see StampPoints); false when it
// lies outside the visible box.
bool PaintFeature(QPainter& painter, const LayerShapes& shapes, const LayerShapes::Feature& f,
                  const ViewTransform& t, const Envelope& visible, const SymbolStyle& look,
                  QPolygonF& buffer, QPainterPath& path) {
  if (f.xMax < visible.XMin() || f.xMin > visible.XMax() || f.yMax < visible.YMin() ||
      f.yMin > visible.YMax())
    return false;
  const double scale = t.Scale();
  if ((f.xMax - f.xMin) * scale < 1 && (f.yMax - f.yMin) * scale < 1) {
    // Smaller than a pixel: the pixel it falls in.
    const QPointF p = Clamp(t.ToScreen(f.xMin, f.yMax));
    painter.fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), look.pen.color());
    return true;
  }
  if (f.kind == LayerShapes::Kind::Polygons && f.partCount == 1) {
    PartToScreen(shapes, f.firstPart, t, buffer);
    painter.drawPolygon(buffer, Qt::OddEvenFill);
    return true;
  }
  path.clear();
  path.setFillRule(Qt::OddEvenFill);
  for (std::uint32_t part = f.firstPart; part < f.firstPart + f.partCount; ++part) {
    PartToScreen(shapes, part, t, buffer);
    if (buffer.isEmpty()) continue;
    if (f.kind == LayerShapes::Kind::Polygons) {
      path.addPolygon(buffer);
      path.closeSubpath();
    } else {
      path.moveTo(buffer.front());
      for (qsizetype i = 1; i < buffer.size(); ++i) path.lineTo(buffer[i]);
    }
  }
  painter.drawPath(path);
  return true;
}

// The markers of one style, made when first asked for: a point is a circle, each point of a
// multipoint of more than one point a square.
class Markers {
 public:
  explicit Markers(const SymbolStyle& style) : style_(style) {}
  const MarkerStamp& Of(const LayerShapes::Feature& f) {
    std::optional<MarkerStamp>& marker = f.partCount > 1 ? square_ : circle_;
    if (!marker)
      marker.emplace(style_,
                     f.partCount > 1 ? MarkerStamp::Shape::Square : MarkerStamp::Shape::Circle);
    return *marker;
  }

 private:
  const SymbolStyle& style_;
  std::optional<MarkerStamp> circle_, square_;
};

// Stamps a point feature's markers under those of the later features of its run, its last
// point first; false when no marker of it can reach the visible box.
bool StampPoints(StampedPoints& stamps, const LayerShapes& shapes, const LayerShapes::Feature& f,
                 const ViewTransform& t, const Envelope& visible, const MarkerStamp& marker) {
  const double scale = t.Scale();
  const double margin = (marker.Reach() + 1) / scale;
  if (f.xMax < visible.XMin() - margin || f.xMin > visible.XMax() + margin ||
      f.yMax < visible.YMin() - margin || f.yMin > visible.YMax() + margin)
    return false;
  const double ox = t.DeviceSize().width() / 2.0 - t.CenterX() * scale;
  const double oy = t.DeviceSize().height() / 2.0 + t.CenterY() * scale;
  for (std::uint32_t part = f.firstPart + f.partCount; part-- > f.firstPart;) {
    const std::uint32_t first = part == 0 ? 0 : shapes.partEnds[part - 1];
    const double* xy = shapes.xy.data() + 2 * static_cast<std::size_t>(first);
    stamps.StampUnder(marker, ox + xy[0] * scale, oy - xy[1] * scale);
  }
  return true;
}

}  // namespace

void LayerShapes::Append(std::int32_t oid, const Geometry& shape) {
  if (shape.IsEmpty()) return;
  BeginFeature(oid, KindOfShape(shape));
  AppendParts(*this, shape);
  EndFeature();
}

LayerShapes::Kind LayerShapes::KindOf(GeometryType shapeType) {
  switch (shapeType) {
    case GeometryType::Point:
    case GeometryType::Multipoint:
      return Kind::Points;
    case GeometryType::Polyline:
      return Kind::Lines;
    default:
      return Kind::Polygons;
  }
}

void LayerShapes::BeginFeature(std::int32_t oid, Kind kind) {
  open_ = Feature{};
  open_.oid = oid;
  open_.kind = kind;
  open_.firstPart = static_cast<std::uint32_t>(partEnds.size());
  openHasVertex_ = false;
  openXy_ = xy.size();
  openLastEnd_ = static_cast<std::uint32_t>(xy.size() / 2);
}

void LayerShapes::AddVertex(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  xy.push_back(x);
  xy.push_back(y);
  GrowOpenBox(x, y, x, y);
}

void LayerShapes::GrowOpenBox(double xMin, double yMin, double xMax, double yMax) {
  if (!openHasVertex_) {
    open_.xMin = xMin;
    open_.xMax = xMax;
    open_.yMin = yMin;
    open_.yMax = yMax;
    openHasVertex_ = true;
  } else {
    open_.xMin = std::min(open_.xMin, xMin);
    open_.xMax = std::max(open_.xMax, xMax);
    open_.yMin = std::min(open_.yMin, yMin);
    open_.yMax = std::max(open_.yMax, yMax);
  }
}

void LayerShapes::EndPart() {
  const auto end = static_cast<std::uint32_t>(xy.size() / 2);
  if (end == openLastEnd_) return;
  partEnds.push_back(end);
  ++open_.partCount;
  openLastEnd_ = end;
}

void LayerShapes::AddPart(const double* xyPairs, std::size_t points) {
  if (points == 0) return;
  double xMin = xyPairs[0], xMax = xMin, yMin = xyPairs[1], yMax = yMin;
  bool finite = true;
  for (std::size_t i = 0; i < points; ++i) {
    const double x = xyPairs[2 * i], y = xyPairs[2 * i + 1];
    finite = finite && std::isfinite(x) && std::isfinite(y);
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
  if (!finite) {  // the slow way, leaving the vertices out one by one
    for (std::size_t i = 0; i < points; ++i) AddVertex(xyPairs[2 * i], xyPairs[2 * i + 1]);
    EndPart();
    return;
  }
  xy.insert(xy.end(), xyPairs, xyPairs + 2 * points);
  GrowOpenBox(xMin, yMin, xMax, yMax);
  EndPart();
}

void LayerShapes::EndFeature() {
  if (!openHasVertex_ || open_.partCount == 0) {
    xy.resize(openXy_);
    partEnds.resize(open_.firstPart);
    return;
  }
  features.push_back(open_);
  // Most features lie within the extent so far: the extent is widened only when one does not.
  if (features.size() == 1 || open_.xMin < extent.XMin() || open_.yMin < extent.YMin() ||
      open_.xMax > extent.XMax() || open_.yMax > extent.YMax())
    extent.Union(Envelope(open_.xMin, open_.yMin, open_.xMax, open_.yMax));
  constexpr std::size_t kSample = 256;
  if (features.size() == kSample && expected_ > kSample) {
    const double share = static_cast<double>(expected_) / kSample * 1.05;
    features.reserve(expected_);
    partEnds.reserve(static_cast<std::size_t>(static_cast<double>(partEnds.size()) * share));
    xy.reserve(static_cast<std::size_t>(static_cast<double>(xy.size()) * share));
    AdviseHugePages(features);
    AdviseHugePages(partEnds);
    AdviseHugePages(xy);
  }
}

void AppendFeature(LayerShapes& shapes, const Feature& feature, LayerShapes::Kind kind,
                   const SpatialReferencePtr& projectTo) {
  if (!projectTo) {
    shapes.BeginFeature(feature.OID(), kind);
    const bool visited = feature.VisitStoredParts(
        [&shapes](const double* xy, std::size_t points) { shapes.AddPart(xy, points); });
    shapes.EndFeature();
    if (visited) return;
  }
  GeometryPtr shape = feature.Shape();
  if (!shape || shape->IsEmpty()) return;
  if (!projectTo) {
    shapes.Append(feature.OID(), *shape);
    return;
  }
  shape = shape->Clone();
  try {
    Project(*shape, projectTo);
  } catch (const Error&) {
    return;  // a feature that cannot be shown in the map's system is not drawn
  }
  shapes.Append(feature.OID(), *shape);
}

std::int64_t PaintLayerFeatures(QPainter& painter, const LayerDrawing& layer,
                                const ViewTransform& transform, const std::atomic<bool>* cancel) {
  if (!layer.shapes) return 0;
  const LayerShapes& shapes = *layer.shapes;
  const std::vector<LayerShapes::Feature>& features = shapes.features;
  const Envelope visible = transform.VisibleBounds();
  SymbolStyle normal = layer.style;
  if (layer.lines) normal.brush = Qt::NoBrush;
  QColor selectionFill = kSelectionColor;
  selectionFill.setAlpha(90);
  const SymbolStyle selection{QPen(kSelectionColor, 2.5),
                              layer.lines ? QBrush(Qt::NoBrush) : QBrush(selectionFill), 10};
  QPolygonF buffer;
  QPainterPath path;
  std::optional<StampedPoints> stamps;  // made at the first point
  std::int64_t drawn = 0, visited = 0;
  bool cancelled = false;
  auto stop = [&] {
    cancelled =
        cancelled || (cancel && (++visited & 255) == 0 && cancel->load(std::memory_order_relaxed));
    return cancelled;
  };
  // Draws the features that `take` takes, in their order, with the style; counts those drawn
  // in `counted` (when given). Points are stamped a run at a time: the points up to the next
  // feature drawn that is not a point, last first, then laid over what is drawn.
  auto draw = [&](const SymbolStyle& look, const auto& take, std::int64_t* counted) {
    painter.setPen(look.pen);
    painter.setBrush(look.brush);
    Markers markers(look);
    std::size_t i = 0;
    while (i < features.size() && !stop()) {
      const LayerShapes::Feature& f = features[i];
      if (!take(f)) {
        ++i;
        continue;
      }
      if (f.kind != LayerShapes::Kind::Points) {
        if (PaintFeature(painter, shapes, f, transform, visible, look, buffer, path) && counted)
          ++*counted;
        ++i;
        continue;
      }
      std::size_t end = i + 1;
      while (end < features.size() &&
             (features[end].kind == LayerShapes::Kind::Points || !take(features[end])))
        ++end;
      if (!stamps) stamps.emplace(transform.DeviceSize());
      for (std::size_t k = end; k-- > i && !stop();) {
        if (take(features[k]) &&
            StampPoints(*stamps, shapes, features[k], transform, visible,
                        markers.Of(features[k])) &&
            counted)
          ++*counted;
      }
      if (cancelled) return;
      stamps->DrawOver(painter);
      i = end;
    }
  };
  draw(
      normal, [](const LayerShapes::Feature&) { return true; }, &drawn);
  if (cancelled || layer.selected.empty()) return drawn;
  draw(
      selection,
      [&layer](const LayerShapes::Feature& f) {
        return std::binary_search(layer.selected.begin(), layer.selected.end(), f.oid);
      },
      nullptr);
  return drawn;
}

std::optional<RenderResult> RenderMap(const RenderRequest& request,
                                      const std::atomic<bool>& cancel) {
  RenderResult result;
  result.transform = request.transform;
  result.id = request.id;
  const QSize size = request.transform.DeviceSize();
  result.image = QImage(std::max(1, size.width()), std::max(1, size.height()),
                        QImage::Format_ARGB32_Premultiplied);
  result.image.fill(Qt::transparent);
  QPainter painter(&result.image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  for (const LayerDrawing& layer : request.layers) {
    result.featuresDrawn += PaintLayerFeatures(painter, layer, request.transform, &cancel);
    if (cancel.load()) return std::nullopt;
  }
  painter.end();
  return result;
}

MapRenderer::MapRenderer(QObject* receiver, Done done)
    : receiver_(receiver), done_(std::move(done)), worker_([this] { Run(); }) {}

MapRenderer::~MapRenderer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    pending_.reset();
    cancel_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void MapRenderer::Start(RenderRequest request) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(request);
    cancel_ = true;
  }
  wake_.notify_one();
}

void MapRenderer::Cancel() {
  std::lock_guard lock(mutex_);
  pending_.reset();
  cancel_ = true;
}

void MapRenderer::Run() {
  for (;;) {
    RenderRequest request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
      if (stop_) return;
      request = std::move(*pending_);
      pending_.reset();
      cancel_ = false;
    }
    std::optional<RenderResult> result = RenderMap(request, cancel_);
    if (!result) continue;
    // Handed over through the receiver's event loop; dropped when the receiver has gone.
    QMetaObject::invokeMethod(
        receiver_,
        [done = done_, result = std::move(*result)]() mutable { done(std::move(result)); },
        Qt::QueuedConnection);
  }
}

}  // namespace platform
