/*
 * Builds the list of a map's layers and standalone tables that a layer-type mask selects. The mask
 * is cut to its low nine bits, written as nine base-2 digits, and read into flags. Selected then
 * judges each layer by testing its dynamic type in a fixed order. Tables are appended after all
 * layers.
 */
#include "quillon/util/MyGeneralOperations_Layers.h"

#include <string>

#include "quillon/errors/ErrorHandling.h"
#include "quillon/util/MyGeneralOperations_Numbers.h"

namespace quillon::MyGeneralOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// The nine flags, read from the base-2 digits of the mask (leftmost digit: bit 256).
struct LayerFlags {
  bool allFeatures = false;  // 1
  bool rasters = false;      // 2
  bool tables = false;       // 4
  bool points = false;       // 8
  bool polylines = false;    // 16
  bool polygons = false;     // 32
  bool multipoints = false;  // 64
  bool tins = false;         // 128
  bool extended = false;     // 256
};

// The mask 40 (32 + 8) gives the digits 000101000, so positions 4 and 6 are set: polygons and
// points.
LayerFlags ReadFlags(const std::string& digits) {
  // The size check makes a missing position read as unset rather than as an out-of-range index.
  const auto flag = [&](std::size_t position) {  // 1-based, from the left
    return digits.size() >= position && digits[position - 1] == '1';
  };
  LayerFlags flags;
  flags.extended = flag(1);
  flags.tins = flag(2);
  flags.multipoints = flag(3);
  flags.polygons = flag(4);
  flags.polylines = flag(5);
  flags.points = flag(6);
  flags.tables = flag(7);
  flags.rasters = flag(8);
  flags.allFeatures = flag(9);
  return flags;
}

bool Selected(const platform::Layer& layer, const LayerFlags& flags) {
  // Tested before FeatureLayer, so such a layer is listed only under bit 256, never under bit 1 or
  // a shape bit.
  if (dynamic_cast<const platform::ExtendedFeatureLayer*>(&layer) != nullptr)
    return layer.Valid() && flags.extended;
  if (const auto* featureLayer = dynamic_cast<const platform::FeatureLayer*>(&layer)) {
    if (!featureLayer->Valid()) return false;
    // Raises for a null feature class even when bit 1 is set; the top procedure then ends the list
    // at that layer.
    const platform::GeometryType shapeType =
        platform::RequireObject(featureLayer->FeatureClass(), "FeatureClass")->ShapeType();
    if (flags.allFeatures) return true;
    switch (shapeType) {
      case platform::GeometryType::Polygon:
        return flags.polygons;
      case platform::GeometryType::Polyline:
        return flags.polylines;
      case platform::GeometryType::Point:
        return flags.points;
      case platform::GeometryType::Multipoint:
        return flags.multipoints;
      // Other shape types are listed only through bit 1.
      default:
        return false;
    }
  }
  if (dynamic_cast<const platform::RasterLayer*>(&layer) != nullptr)
    return layer.Valid() && flags.rasters;
  if (dynamic_cast<const platform::TinLayer*>(&layer) != nullptr)
    return layer.Valid() && flags.tins;
  return false;
}

}  // namespace

LayerList ReturnLayersByType(const platform::Map& map, std::int32_t typeMask) {
  LayerList result;
  // Bits from 512 up are ignored; without any of the nine bits nothing is selected (the digit
  // routine is defined for 1 and more only).
  const std::int32_t mask = typeMask > 0 ? (typeMask & 511) : 0;
  if (mask == 0) return result;
  RunProcedure({"ReturnLayersByType", kModule, Role::Top}, [&] {
    const std::string digits = ConvertLongBinary(mask, 9);
    if (digits.empty())
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "The layer type mask " + std::to_string(typeMask) + " has no digits");
    const LayerFlags flags = ReadFlags(digits);
    // Skips the layer walk on a map with no layers.
    if (map.LayerCount() > 0) {
      for (const platform::LayerPtr& layer : map.Layers(true)) {
        if (layer && Selected(*layer, flags)) result.emplace_back(layer);
      }
    }
    if (flags.tables) {
      // Every table is added, with no validity test.
      for (std::int32_t index = 0; index < map.StandaloneTableCount(); ++index)
        result.emplace_back(map.StandaloneTable(index));
    }
  });
  return result;
}

}  // namespace quillon::MyGeneralOperations
