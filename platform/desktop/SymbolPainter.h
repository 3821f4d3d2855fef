// SymbolPainter: how the map view and its renderer (MapRenderer.h) draw with a symbol, kept
// apart from their paint code. A symbol (platform/carto/Graphics.h) becomes a pen, a brush and a marker size:
// - lines: the pen in the symbol's colour, the line width;
// - fills and markers: the outline colour for the pen, the colour for the brush;
// - widths and sizes are in points (pixelsPerPoint converts them), the width clamped to 0..50
//   pixels and the marker size to 1..200 pixels; a width or size that is not finite gives 1
//   pixel and 8 pixels.
// A feature layer with a renderer symbol (FeatureLayer::RendererSymbol) is drawn with the style
// of that symbol, lines for a polyline layer and fills or markers otherwise; a layer without one
// keeps the view's default colours.
#pragma once

#include <QBrush>
#include <QPen>

#include "platform/carto/Graphics.h"
#include "platform/carto/Layer.h"

namespace platform {

struct SymbolStyle {
  QPen pen;
  QBrush brush;
  double markerSize = 8;  // pixels
};

// The style of a symbol; line: drawn as a line (a line element, a polyline layer).
SymbolStyle StyleOfSymbol(const Symbol& symbol, bool line, double pixelsPerPoint);

// The style of a feature layer's renderer symbol; false when the layer has none.
bool LayerSymbolStyle(const FeatureLayer& layer, double pixelsPerPoint, SymbolStyle& style);

}  // namespace platform
