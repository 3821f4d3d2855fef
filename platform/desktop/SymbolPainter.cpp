#include "platform/desktop/SymbolPainter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

QColor ToColor(const Color& color) { return QColor(color.red, color.green, color.blue, color.alpha); }

}  // namespace

SymbolStyle StyleOfSymbol(const Symbol& symbol, bool line, double pixelsPerPoint) {
  const double width = std::isfinite(symbol.lineWidth)
                           ? std::clamp(symbol.lineWidth * pixelsPerPoint, 0.0, 50.0)
                           : 1.0;
  const double markerSize = std::isfinite(symbol.markerSize)
                                ? std::clamp(symbol.markerSize * pixelsPerPoint, 1.0, 200.0)
                                : 8.0;
  return {QPen(ToColor(line ? symbol.color : symbol.outlineColor), width),
          QBrush(ToColor(symbol.color)), markerSize};
}

bool LayerSymbolStyle(const FeatureLayer& layer, double pixelsPerPoint, SymbolStyle& style) {
  if (!layer.RendererSymbol()) return false;
  style = StyleOfSymbol(*layer.RendererSymbol(), layer.ShapeType() == GeometryType::Polyline,
                        pixelsPerPoint);
  return true;
}

}  // namespace platform
