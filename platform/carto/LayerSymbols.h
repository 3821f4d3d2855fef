// The symbols a map gives its feature layers as they are added (Map::AddLayerAt).
//
// NewLayerSymbol: a simple symbol whose colour no visible feature layer of the map has (a
// layer counts when it and every group above it are visible; hidden layers' colours may come
// back). Colours come from a fixed palette of eight, in its order, then from further colours
// varied in hue (steps of about 137.5 degrees) and brightness. The outline is the colour
// darkened to 60 %, lines and outlines 1 point wide, markers 8 points, all opaque. The colour
// depends only on the colours already shown, never on the layer's place in the map, so adding
// a layer changes no other layer's colour.
//
// GiveLayerSymbols: the layer, or every feature layer inside a group layer, that has no symbol
// gets one (NewLayerSymbol, each counted as shown for the next); layers with a symbol keep it.
#pragma once

#include "platform/carto/Graphics.h"
#include "platform/carto/Layer.h"

namespace platform {

class Map;

Symbol NewLayerSymbol(const Map& map);
void GiveLayerSymbols(const Map& map, const LayerPtr& layer);

}  // namespace platform
