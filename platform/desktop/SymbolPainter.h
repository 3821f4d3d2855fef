// SymbolPainter: how the map view and its renderer (MapRenderer.h) draw with a symbol, kept
// apart from their paint code. A symbol (platform/carto/Graphics.h) becomes a pen, a brush and
// a marker size:
// - lines: the pen in the symbol's colour, the line width;
// - fills and markers: the outline colour for the pen, the colour for the brush;
// - widths and sizes are in points (pixelsPerPoint converts them), the width clamped to 0..50
//   pixels and the marker size to 1..200 pixels; a width or size that is not finite gives 1
//   pixel and 8 pixels.
// A feature layer is drawn with the style of its renderer symbol (FeatureLayer::RendererSymbol),
// lines for a polyline layer and fills or markers otherwise; a map gives every layer added to it
// a symbol (platform/carto/LayerSymbols.h), and a layer that still has none is drawn grey.
// The table of contents shows a layer's symbol as a swatch: a filled square with its outline,
// a line across, or a marker.
#pragma once

#include <QBrush>
#include <QPen>
#include <QPixmap>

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

// The style of a feature layer's renderer symbol (grey for a layer without one).
SymbolStyle LayerSymbolStyle(const FeatureLayer& layer, double pixelsPerPoint);

// A size x size swatch of the symbol, drawn as the kind of shape a class of that shape type
// holds (points: a marker; polylines: a line; anything else: a fill), widths at one pixel per
// point; transparent around it.
QPixmap SymbolSwatch(const Symbol& symbol, GeometryType shapeType, int size);

}  // namespace platform
