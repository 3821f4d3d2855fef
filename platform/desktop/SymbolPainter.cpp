/*
 * Turns a symbol into the pen, brush and marker size that Qt paints with. It scales point sizes to
 * pixels, clamps them, and picks the colours by whether the symbol is drawn as a line.
 * LayerSymbolStyle and SymbolSwatch both go through StyleOfSymbol, so its clamps and colour rule
 * hold for map drawing and for table-of-contents swatches alike.
 */
#include "platform/desktop/SymbolPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

QColor ToColor(const Color& color) { return QColor(color.red, color.green, color.blue, color.alpha); }

}  // namespace

// For example, lineWidth 2 at 1.5 pixels per point gives a 3-pixel pen, lineWidth 40 at 2 gives
// 80, clamped to 50, and a NaN lineWidth gives 1.
SymbolStyle StyleOfSymbol(const Symbol& symbol, bool line, double pixelsPerPoint) {
  const double width = std::isfinite(symbol.lineWidth)
                           ? std::clamp(symbol.lineWidth * pixelsPerPoint, 0.0, 50.0)
                           : 1.0;
  const double markerSize = std::isfinite(symbol.markerSize)
                                ? std::clamp(symbol.markerSize * pixelsPerPoint, 1.0, 200.0)
                                : 8.0;
  // A line is stroked in the symbol's fill colour; any other shape is outlined in outlineColor and
  // filled with color.
  return {QPen(ToColor(line ? symbol.color : symbol.outlineColor), width),
          QBrush(ToColor(symbol.color)), markerSize};
}

SymbolStyle LayerSymbolStyle(const FeatureLayer& layer, double pixelsPerPoint) {
  Symbol grey;
  grey.color = {170, 170, 170, 255};
  grey.outlineColor = {100, 100, 100, 255};
  return StyleOfSymbol(layer.RendererSymbol() ? *layer.RendererSymbol() : grey,
                       layer.ShapeType() == GeometryType::Polyline, pixelsPerPoint);
}

QPixmap SymbolSwatch(const Symbol& symbol, GeometryType shapeType, int size) {
  QPixmap swatch(size, size);
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  const bool line = shapeType == GeometryType::Polyline;
  SymbolStyle style = StyleOfSymbol(symbol, line, 1);
  // Wide enough to be seen, narrow enough to fit.
  style.pen.setWidthF(std::clamp(style.pen.widthF(), 1.0, size / 4.0));
  painter.setPen(style.pen);
  painter.setBrush(style.brush);
  const double middle = size / 2.0;
  if (shapeType == GeometryType::Point || shapeType == GeometryType::Multipoint) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The marker stays inside the swatch: a 20-pixel marker in a 16-pixel swatch gets radius 7.
    const double radius = std::min(style.markerSize, size - 2.0) / 2;
    painter.drawEllipse(QPointF(middle, middle), radius, radius);
  } else if (line) {
    painter.drawLine(QPointF(1, middle), QPointF(size - 1, middle));
  } else {
    // The square spans 1.5 to 14.5 in a 16-pixel swatch, leaving the outline room inside the
    // pixmap.
    painter.drawRect(QRectF(1.5, 1.5, size - 3, size - 3));
  }
  return swatch;
}

}  // namespace platform
