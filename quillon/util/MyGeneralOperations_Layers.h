// Module MyGeneralOperations, layer lists by type: the layers of a map whose kind a layer-type
// mask selects, then (on request) the map's standalone tables, for the input lists of the
// dialogs.
//
// Mask bits (they combine by addition: 120 = point + polyline + polygon + multipoint):
//     1 every valid feature layer        2 valid raster layers       4 every standalone table
//     8 valid point feature layers      16 valid polyline layers    32 valid polygon layers
//    64 valid multipoint layers        128 valid TIN layers        256 valid extended feature
//                                                                      layers
// "Valid" is Layer::Valid() (the layer's data can be reached). Each layer is decided by the
// first test that matches, in this order: an extended feature layer is listed under bit 256
// only; a feature layer under bit 1 or the bit of its class's shape type (once, even for
// 1 + 32); a raster layer under bit 2; a TIN layer under bit 128; any other layer (group
// layers included) is passed over. Layers come in map order, the members of group layers at
// any depth included (Map::Layers(true)); the tables follow in index order, without a
// validity test.
//
// Masks outside 1..511: the bits are tested directly, bits from 512 up are ignored; a mask of
// 0 or below, or one with none of the nine bits set, gives an empty list without a report.
//
// ReturnLayersByType is a top procedure of module "MyGeneralOperations": after an unexpected
// failure it reports in the error dialog and returns the list as filled up to the failure.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "quillon/util/MyGeneralOperations_Module.h"

namespace quillon::MyGeneralOperations {

// One element of a layer list: the map's own layer or standalone table object (not a copy).
using LayerListItem = std::variant<platform::LayerPtr, platform::StandaloneTablePtr>;
using LayerList = std::vector<LayerListItem>;

// The selected layers of the map followed by the selected standalone tables (see the head of
// this file). Never fails to give a list: an empty map gives an empty list.
LayerList ReturnLayersByType(const platform::Map& map, std::int32_t typeMask);

}  // namespace quillon::MyGeneralOperations
