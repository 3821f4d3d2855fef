// GeometryMeasureTable: for every case of Calculate Geometry, that is a feature class's shape
// type (point, multipoint, polyline, polygon) and its CoordinateSystemKind (2 geographic,
// 1 projected, 0 anything else or none), the measures offered and the numbered measure box each
// stands in: the box's caption, its one or two field boxes with their default field names, the
// report labels of those fields and the measure the engine writes. The dialog reads captions,
// default names and field boxes; the engine reads the measure and the report labels. A request
// carries only the box number, so both sides look the row up here.
//
// Boxes are numbered from 1 without gaps up to the case's last row; boxes past it are hidden.
// Texts are fixed per case (they do not depend on the spheroid, the planetocentric flag or the
// data). A shape type other than the four, or a kind other than 0, 1 and 2, has no case: its
// lookups give no rows, no title and no field box in use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/geometry/Geometry.h"
#include "quillon/calc_geometry/GeometryOptions.h"

namespace quillon {

// 2 geographic, 1 projected, 0 any other or no spatial reference.
enum class CoordinateSystemKind : std::int32_t { Other = 0, Projected = 1, Geographic = 2 };

// What the engine writes for a measure box. Where a measure is written in a projected case and in
// a geographic case, the engine takes it in the layer's geographic coordinate system and, for a
// projected layer, projects a point result back into the layer's system.
enum class GeometryMeasure : std::int32_t {
  PointCoordinates,        // the point's X and Y
  PointLongitudeLatitude,  // the projected point taken into its geographic system: X and Y
  MeanCentroid,            // mean of the multipoint's X and of its Y
  SpheroidalCentroid,      // multipoint centroid on the spheroid
  PointCount,              // number of points of a multipoint
  PlanarLength,            // planar length of a polyline
  SpheroidalLength,        // geodesic length of a polyline on the spheroid
  StartPoint,              // first vertex of the first part
  PlanarMidpoint,          // halfway along the planar length
  SpheroidalMidpoint,      // halfway along the geodesic length
  EndPoint,                // last vertex of the last part
  PlanarAzimuth,           // planar azimuth from the from-point to the to-point
  SpheroidalStartAzimuth,  // azimuth of the geodesic at the from-point
  SpheroidalEndAzimuth,    // azimuth of that geodesic at the to-point, direction of travel
  PartCount,               // paths of a polyline, exterior rings of a polygon
  VertexCount,             // number of vertices
  PlanarArea,              // planar area of a polygon
  SphericalArea,           // area on the sphere derived from the spheroid
  PlanarCentroid,          // planar centroid of a polygon
  SphericalCentroid,       // spherical centroid of a polygon
  PlanarPerimeter,         // planar length of all rings
  SpheroidalPerimeter,     // geodesic length of all rings on the spheroid
};

// True for the measures taken on the spheroid or on the sphere derived from it (they need the
// record's semi-axes); False for planar measures, counts and plain coordinates.
bool MeasureUsesSpheroid(GeometryMeasure measure);

// One row of a case: measure box N.
struct GeometryMeasureRow {
  std::int16_t Box = 0;          // N, 1 to 11
  std::string_view Caption;      // caption of check box chkN
  std::string_view FirstField;   // default name in field box cbxN1
  std::string_view SecondField;  // default name in cbxN2; empty for a one-field measure
  std::string_view FirstLabel;   // report label of the first field
  std::string_view SecondLabel;  // report label of the second field; empty for one field
  GeometryMeasure Measure = GeometryMeasure::PointCoordinates;

  bool HasSecondField() const { return !SecondField.empty(); }
};

// Kind of a spatial reference: geographic tested first, then projected; no spatial reference or
// any other system gives Other.
CoordinateSystemKind ReturnCoordinateSystemKind(
    const platform::SpatialReferencePtr& spatialReference);

// The rows of a case, box 1 first; empty when the case does not exist.
std::span<const GeometryMeasureRow> GeometryMeasureRows(platform::GeometryType shapeType,
                                                        CoordinateSystemKind kind);

// Row N of a case; no value when the case does not exist or has fewer than N rows.
std::optional<GeometryMeasureRow> LookUpGeometryMeasure(platform::GeometryType shapeType,
                                                        CoordinateSystemKind kind, int box);

// The text of the dialog's feature-type label for a case, e.g.
// "Polygon Feature Class:  Geographic Coordinate System"; empty when the case does not exist.
std::string GeometryCaseTitle(platform::GeometryType shapeType, CoordinateSystemKind kind);

// The 17 FieldBoxInUse flags of a case: True exactly for the field boxes that carry a default
// name in it (all False when the case does not exist).
std::array<bool, kFieldBoxCount> GeometryFieldBoxesInUse(platform::GeometryType shapeType,
                                                         CoordinateSystemKind kind);

// Empty text when the record's requests and flags fit the case: every box is a row of the case,
// a one-field measure carries no second name, FieldBoxInUse equals the case's flags, and when a
// spheroidal or spherical measure is requested the semi-axes make a sound spheroid
// (SpheroidAxesProblem). Otherwise a message naming the first problem. The record's own
// invariants (GeometryOptionsProblem) are checked first.
std::string GeometryOptionsProblem(const GeometryOptions& options, platform::GeometryType shapeType,
                                   CoordinateSystemKind kind);

// Empty text unless a requested measure of the case is taken on the spheroid or its sphere
// (MeasureUsesSpheroid) and the record's semi-axes make no sound spheroid (SpheroidAxes: both
// finite and above 0, the semi-minor axis not larger than the semi-major one); then "The
// spheroid "<name>" cannot be used for spheroidal and spherical measures: <fault>." Requests
// outside the case are passed over.
std::string SpheroidAxesProblem(const GeometryOptions& options, platform::GeometryType shapeType,
                                CoordinateSystemKind kind);

}  // namespace quillon
