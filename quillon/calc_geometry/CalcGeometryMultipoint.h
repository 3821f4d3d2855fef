// CalcGeometryMultipoint: the Calculate Geometry loop of multipoint layers (module
// "modCalcGeometry").
//
// Measures, by the layer's coordinate-system kind (the measure table's multipoint rows):
// - "Centroid" (kind 1 and 0, box 1): the mean of the points' X and of their Y, every point
//   counted (repeats too), in the layer's units.
// - "Sph. Centroid" of a projected layer (box 2): the points projected into the geographic
//   system of the layer's projected system, averaged as earth-centred positions on the request's
//   spheroid (a, b) at height 0, the mean taken back to longitude and latitude and projected into
//   the layer's system: X and Y in the layer's units.
// - "Sph. Centroid" of a geographic layer (box 1): the same in degrees. With planetocentric data
//   the latitudes are turned planetographic on (a, b) first and the centroid is turned back to
//   planetocentric.
// - "Number of Points" (last box of each case): the point count, repeats included.
// A centroid that cannot be computed gets NoValue in both fields and is listed as a failed
// calculation with its reason: a mean earth-centred position at the spheroid's centre (two
// antipodal points have no centroid direction), a projection that fails, NaN or infinite
// coordinates, axes that are not positive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quillon/calc_geometry/CalcGeometryLoop.h"

namespace quillon {

// The loop over the layer's multipoints (see CalcGeometryLoop.h for the arguments and the
// result). Failures of the run are reported as an inner procedure.
std::string CalcGeometryMultipoint(GeometryOptions& options, const ProgressSinkFactory& progress,
                                   const ResultFieldIndex& resultFieldIndex,
                                   std::int32_t& recordCount, bool showProgressDialog);

}  // namespace quillon
