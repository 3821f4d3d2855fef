// Flattened layer shapes, the per-layer painter and the render worker (see MapRenderer.h).
#include "platform/desktop/MapRenderer.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

const QColor kSelectionColor(0, 230, 255);

bool Finite(const Coordinate& c) { return std::isfinite(c.X) && std::isfinite(c.Y); }

// Pixels beyond this are clamped; keeps QPainter within its fixed-point range.
QPointF Clamp(QPointF p) {
  constexpr double limit = 1e7;
  return QPointF(std::clamp(p.x(), -limit, limit), std::clamp(p.y(), -limit, limit));
}

// Collects a feature's parts into a LayerShapes while its box grows.
class FeatureBuilder {
 public:
  FeatureBuilder(LayerShapes& shapes, LayerShapes::Feature& feature)
      : shapes_(shapes), feature_(feature) {}

  void Vertex(const Coordinate& c) {
    if (!Finite(c)) return;
    shapes_.xy.push_back(c.X);
    shapes_.xy.push_back(c.Y);
    if (empty_) {
      feature_.xMin = feature_.xMax = c.X;
      feature_.yMin = feature_.yMax = c.Y;
      empty_ = false;
    } else {
      feature_.xMin = std::min(feature_.xMin, c.X);
      feature_.xMax = std::max(feature_.xMax, c.X);
      feature_.yMin = std::min(feature_.yMin, c.Y);
      feature_.yMax = std::max(feature_.yMax, c.Y);
    }
  }
  // Ends the part begun after the previous one; a part without vertices is dropped.
  void EndPart() {
    const auto end = static_cast<std::uint32_t>(shapes_.xy.size() / 2);
    if (end == lastEnd_) return;
    shapes_.partEnds.push_back(end);
    ++feature_.partCount;
    lastEnd_ = end;
  }
  void Path(const platform::Path& path) {
    if (path.IsEmpty()) return;
    bool curved = false;
    for (std::int32_t i = 0; i < path.SegmentCount() && !curved; ++i)
      curved = path.SegmentAt(i).Type() != GeometryType::Line;
    if (curved) {
      const Envelope box = path.Extent();
      const double deviation = std::max(box.Width(), box.Height()) / 1000.0;
      for (const Coordinate& c : path.Densified(deviation > 0 ? deviation : 1e-9)) Vertex(c);
    } else {
      path.ForEachVertex([this](const Coordinate& c) { Vertex(c); });
    }
    EndPart();
  }
  bool Empty() const { return empty_; }
  void SetLastEnd(std::uint32_t end) { lastEnd_ = end; }

 private:
  LayerShapes& shapes_;
  LayerShapes::Feature& feature_;
  bool empty_ = true;
  std::uint32_t lastEnd_ = 0;
};

void AppendParts(FeatureBuilder& builder, const Geometry& shape, LayerShapes::Kind& kind) {
  switch (shape.Type()) {
    case GeometryType::Point: {
      const auto& point = static_cast<const Point&>(shape);
      builder.Vertex(point.Coords());
      builder.EndPart();
      kind = LayerShapes::Kind::Points;
      return;
    }
    case GeometryType::Multipoint:
      for (const Coordinate& c : static_cast<const Multipoint&>(shape).Coordinates()) {
        builder.Vertex(c);
        builder.EndPart();
      }
      kind = LayerShapes::Kind::Points;
      return;
    case GeometryType::Polyline: {
      const auto& polyline = static_cast<const Polyline&>(shape);
      for (std::int32_t i = 0; i < polyline.PathCount(); ++i) builder.Path(polyline.PathAt(i));
      kind = LayerShapes::Kind::Lines;
      return;
    }
    case GeometryType::Polygon: {
      const auto& polygon = static_cast<const Polygon&>(shape);
      for (std::int32_t i = 0; i < polygon.RingCount(); ++i) builder.Path(polygon.RingAt(i));
      kind = LayerShapes::Kind::Polygons;
      return;
    }
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(shape);
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i)
        if (bag.GeometryAt(i)) AppendParts(builder, *bag.GeometryAt(i), kind);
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

struct Look {
  QPen pen;
  QBrush fill;
  double markerSize;
};

// Draws one feature; false when it lies outside the visible box.
bool PaintFeature(QPainter& painter, const LayerShapes& shapes, const LayerShapes::Feature& f,
                  const ViewTransform& t, const Envelope& visible, const Look& look,
                  QPolygonF& buffer, QPainterPath& path) {
  if (f.xMax < visible.XMin() || f.xMin > visible.XMax() || f.yMax < visible.YMin() ||
      f.yMin > visible.YMax())
    return false;
  const double scale = t.Scale();
  if (f.kind == LayerShapes::Kind::Points) {
    for (std::uint32_t part = f.firstPart; part < f.firstPart + f.partCount; ++part) {
      PartToScreen(shapes, part, t, buffer);
      if (buffer.isEmpty()) continue;
      const QPointF centre = buffer.front();
      if (f.partCount > 1) {  // a multipoint: squares
        painter.drawRect(QRectF(centre - QPointF(look.markerSize / 2, look.markerSize / 2),
                                QSizeF(look.markerSize, look.markerSize)));
      } else {
        painter.drawEllipse(centre, look.markerSize / 2, look.markerSize / 2);
      }
    }
    return true;
  }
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

}  // namespace

void LayerShapes::Append(std::int32_t oid, const Geometry& shape) {
  if (shape.IsEmpty()) return;
  const std::size_t xySize = xy.size();
  const std::size_t partsSize = partEnds.size();
  Feature feature;
  feature.oid = oid;
  feature.firstPart = static_cast<std::uint32_t>(partEnds.size());
  FeatureBuilder builder(*this, feature);
  builder.SetLastEnd(static_cast<std::uint32_t>(xy.size() / 2));
  AppendParts(builder, shape, feature.kind);
  if (builder.Empty() || feature.partCount == 0) {
    xy.resize(xySize);
    partEnds.resize(partsSize);
    return;
  }
  features.push_back(feature);
  extent.Union(Envelope(feature.xMin, feature.yMin, feature.xMax, feature.yMax));
}

std::int64_t PaintLayerFeatures(QPainter& painter, const LayerDrawing& layer,
                                const ViewTransform& transform, const std::atomic<bool>* cancel) {
  if (!layer.shapes) return 0;
  const LayerShapes& shapes = *layer.shapes;
  const Envelope visible = transform.VisibleBounds();
  QColor fillColor = layer.color;
  fillColor.setAlpha(190);
  const Look normal{QPen(layer.lines ? layer.color.darker(150) : layer.color.darker(170),
                         layer.lines ? 2.0 : 1.0),
                    layer.lines ? QBrush(Qt::NoBrush) : QBrush(fillColor), 8};
  QColor selectionFill = kSelectionColor;
  selectionFill.setAlpha(90);
  const Look selection{QPen(kSelectionColor, 2.5),
                       layer.lines ? QBrush(Qt::NoBrush) : QBrush(selectionFill), 10};
  QPolygonF buffer;
  QPainterPath path;
  std::int64_t drawn = 0;
  painter.setPen(normal.pen);
  painter.setBrush(normal.fill);
  for (const LayerShapes::Feature& f : shapes.features) {
    if (cancel && (drawn & 255) == 0 && cancel->load(std::memory_order_relaxed)) return drawn;
    if (PaintFeature(painter, shapes, f, transform, visible, normal, buffer, path)) ++drawn;
  }
  if (layer.selected.empty()) return drawn;
  painter.setPen(selection.pen);
  painter.setBrush(selection.fill);
  for (const LayerShapes::Feature& f : shapes.features) {
    if (std::binary_search(layer.selected.begin(), layer.selected.end(), f.oid))
      PaintFeature(painter, shapes, f, transform, visible, selection, buffer, path);
  }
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
