// CalcGeometryPolygon: the Calculate Geometry loop of polygon layers (module "modCalcGeometry").
//
// - Planar (on the shape as stored, layer units): area (the signed area of the rings as stored:
//   exterior rings clockwise add, interior rings counter-clockwise subtract), area centroid,
//   perimeter (the length of every ring, holes included).
// - Spherical area and centroid: one evaluation per feature on the sphere of radius
//   (a * a * b)^(1/3) of the request's spheroid, in square metres for axes in metres, every ring
//   counted with its orientation; the centroid in degrees (geographic layers; turned back to
//   planetocentric for planetocentric data) or projected into the layer's system. When the
//   spherical area is not above zero the centroid is NoValue in both fields (a result, not a
//   failure: no failed-calculation line).
// - Spheroidal perimeter: every ring, exterior and interior, as a path; the sum of the Vincenty
//   lengths of all segments on the spheroid (a, b).
// - Number of parts: the exterior rings (rings of positive signed area); number of vertices:
//   every ring's points, closing points included (a square without holes has 5).
// In a projected layer the spherical and spheroidal measures use the shape projected into the
// geographic system of the layer's projected system and simplified (one copy per feature); in a
// geographic layer they use the shape itself, or with planetocentric data its planetographic copy.
//
// How the values are reached (the values are the same either way, bit for bit): in a projected
// layer a polygon of rings of lines is measured from its stored coordinates, read as flat
// arrays, without building a polygon: the rings are projected as one array, and when the
// exact checks prove them simple and disjoint and they plainly nest as islands apart or as one
// shell with holes (Simplify would only orient them), the measures read the arrays. Any other
// polygon, rings the checks do not prove simple, a projection that fails, and every run that
// asks for a centroid take the polygon itself; so does the spheroidal perimeter of rings its
// direct measure does not take (holes among them), on the polygon built from the arrays. The
// spherical area is computed without the spherical centroid unless the run asks for it.
//
// What a user gets for awkward shapes:
// - A self-intersecting polygon (a figure-eight ring, overlapping rings) is measured as stored: the
//   lobes of a figure-eight ring count with opposite signs in the planar and spherical areas, the
//   vertices are counted as stored, the planar perimeter is the length of the rings. Where the
//   lobes cancel so that no area is left, the ring counts as no part (0 parts), the planar centroid
//   cannot be computed and the spheroidal perimeter finds no exterior ring to trace: those two
//   measures get NoValue and a failed-calculation line naming the reason, the spherical centroid
//   its NoValue for no area above zero; nothing crashes. A ring without area (all vertices on a
//   line) fares the same.
// - An empty polygon (a null shape or no rings): NoValue in every requested field, listed as an
//   empty feature.
// - NaN or infinite coordinates: the measures that need them fail, but such a shape cannot be
//   stored back by the formats, so the feature keeps its former values and is listed as not
//   updated (see CalcGeometryLoop.h). Values that overflow (coordinates near the largest double)
//   get NoValue and a failed-calculation line; the counts are still written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quillon/calc_geometry/CalcGeometryLoop.h"

namespace quillon {

// The loop over the layer's polygons (see CalcGeometryLoop.h for the arguments and the result).
// Failures of the run are reported as an inner procedure.
std::string CalcGeometryPolygon(GeometryOptions& options, const ProgressSinkFactory& progress,
                                const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                                bool showProgressDialog);

}  // namespace quillon
