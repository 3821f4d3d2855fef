// CalcGeometryPolyline: the Calculate Geometry loop of polyline layers (module
// "modCalcGeometry").
//
// Every measure treats the feature as one polyline: the starting point is the first vertex of the
// first part, the ending point the last vertex of the last part, lengths sum all parts without
// the gaps between them.
// - Planar (on the shape, layer units): length, the point at half the planar length (midpoint),
//   the projected or average azimuth (the planar bearing from the first to the last vertex,
//   degrees clockwise from +Y, 0 <= az < 360; NoValue when both coincide), starting and ending
//   points (as stored, also for planetocentric data), number of parts (paths) and vertices.
// - Spheroidal (on the request's spheroid a, b): taken on the geographic copy of the shape. In a
//   projected layer that copy is the shape projected into the geographic system of the layer's
//   projected system and simplified; in a geographic layer it is the shape itself, or with
//   planetocentric data the shape with planetographic latitudes. The spheroidal length is the sum
//   of the Vincenty lengths of all segments (metres for axes in metres); the spheroidal midpoint
//   lies at half that length, walked segment after segment on the same spheroid, written in the
//   layer's coordinates (projected back, or turned back to planetocentric); the start and end
//   azimuths are those of the one geodesic between the first and the last vertex of the copy
//   (the end azimuth in the direction of travel), NoValue when both vertices coincide. Each of
//   these is computed once per feature, at its first need.
// A line whose vertices all lie at one place reads as an empty shape (the host drops repeated
// vertices): NoValue in every field, listed as an empty feature. Should the geographic copy of a
// projected line lose every segment to simplification, its spheroidal length is 0, its spheroidal
// azimuths NoValue and its spheroidal midpoint the line's first vertex. A computation that reports
// a failure, or a value that is not finite, gives NoValue in the measure's fields and a
// failed-calculation line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quillon/calc_geometry/CalcGeometryLoop.h"

namespace quillon {

// The loop over the layer's polylines (see CalcGeometryLoop.h for the arguments and the result).
// Failures of the run are reported as an inner procedure.
std::string CalcGeometryPolyline(GeometryOptions& options, const ProgressSinkFactory& progress,
                                 const ResultFieldIndex& resultFieldIndex,
                                 std::int32_t& recordCount, bool showProgressDialog);

}  // namespace quillon
