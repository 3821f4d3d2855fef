// CalcGeometryPoint: the Calculate Geometry loop of point layers (module "modCalcGeometry").
//
// Measures, by the layer's coordinate-system kind (the measure table's point rows):
// - "Coordinates" (kind 0 and 1, box 1): the point's X and Y as stored, in the layer's units.
// - "Longitude / Latitude" of a projected layer (box 2): a copy of the point projected into the
//   geographic coordinate system of the layer's projected system (no datum shift), its X
//   (longitude) and Y (latitude) in that system's units (degrees).
// - "Longitude / Latitude" of a geographic layer (box 1): X and Y as stored, whatever the
//   planetocentric flag says.
// No point measure uses the spheroid. A point with a NaN coordinate reads as empty (NoValue in
// every field, listed as an empty feature); one with an infinite coordinate, or a projection that
// fails for it, gets NoValue in that measure's fields and is listed as a failed calculation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quillon/calc_geometry/CalcGeometryLoop.h"

namespace quillon {

// The loop over the layer's points (see CalcGeometryLoop.h for the arguments and the result).
// Failures of the run are reported as an inner procedure.
std::string CalcGeometryPoint(GeometryOptions& options, const ProgressSinkFactory& progress,
                              const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                              bool showProgressDialog);

}  // namespace quillon
