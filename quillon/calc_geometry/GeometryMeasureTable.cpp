// GeometryMeasureTable: the twelve cases of Calculate Geometry as constant rows, and the lookups
// the dialog and the engine share (see the header for what each row means).
#include "quillon/calc_geometry/GeometryMeasureTable.h"

#include <cmath>

#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/SpheroidAxes.h"

namespace quillon {
namespace {

using M = GeometryMeasure;
using Row = GeometryMeasureRow;

// In every table the rows' box numbers run 1, 2, 3 in order, because LookUpGeometryMeasure reads
// rows[box - 1]; a gap or a swap would map a box to the wrong measure. An empty second field name
// marks a measure that writes one value.
constexpr Row kPointProjected[] = {
    {1, "Coordinates", "X_Coord", "Y_Coord", "Projected X-Coordinate", "Projected Y-Coordinate",
     M::PointCoordinates},
    {2, "Longitude / Latitude", "Longitude", "Latitude", "Longitude", "Latitude",
     M::PointLongitudeLatitude},
};
// A geographic point layer has only the coordinates row, written under longitude and latitude
// names; it has no separate PointLongitudeLatitude row.
constexpr Row kPointGeographic[] = {
    {1, "Longitude / Latitude", "Longitude", "Latitude", "Longitude", "Latitude",
     M::PointCoordinates},
};
constexpr Row kPointOther[] = {
    {1, "Coordinates", "X_Coord", "Y_Coord", "X-Coordinate", "Y-Coordinate", M::PointCoordinates},
};

// SpheroidalCentroid is the only row in this table that makes the spheroid's axes subject to
// checking.
constexpr Row kMultipointProjected[] = {
    {1, "Centroid", "Cent_X", "Cent_Y", "Centroid X-Coordinate", "Centroid Y-Coordinate",
     M::MeanCentroid},
    {2, "Sph. Centroid", "Sph_Cen_X", "Sph_Cen_Y", "Spherical Centroid X-Coordinate",
     "Spherical Centroid Y-Coordinate", M::SpheroidalCentroid},
    {3, "Number of Points", "Points", "", "Point Count", "", M::PointCount},
};
// A geographic layer offers no mean centroid of the stored coordinates, so box 1 is the spheroidal
// centroid here.
constexpr Row kMultipointGeographic[] = {
    {1, "Sph. Centroid", "Sph_Cen_X", "Sph_Cen_Y", "Spherical Centroid X-Coordinate",
     "Spherical Centroid Y-Coordinate", M::SpheroidalCentroid},
    {2, "Number of Points", "Points", "", "Point Count", "", M::PointCount},
};
constexpr Row kMultipointOther[] = {
    {1, "Centroid", "Cent_X", "Cent_Y", "Centroid X-Coordinate", "Centroid Y-Coordinate",
     M::MeanCentroid},
    {2, "Number of Points", "Points", "", "Point Count", "", M::PointCount},
};

// Eleven boxes, the largest layout; three of the planar rows, length, midpoint and azimuth, have
// spheroidal counterparts.
constexpr Row kPolylineProjected[] = {
    {1, "Plan. Length", "Plan_Len", "", "Planimetric Length", "", M::PlanarLength},
    {2, "Spheroidal Length", "Sph_Len", "", "Spheroidal Length", "", M::SpheroidalLength},
    {3, "Starting Point", "Start_X", "Start_Y", "Start Point X-Coordinate",
     "Start Point Y-Coordinate", M::StartPoint},
    {4, "Midpoint", "Mid_X", "Mid_Y", "Projected Midpoint X-Coordinate",
     "Projected Midpoint Y-Coordinate", M::PlanarMidpoint},
    {5, "Spheroidal Midpoint", "Sph_Mid_X", "Sph_Mid_Y", "Spheroidal Midpoint X-Coordinate",
     "Spheroidal Midpoint Y-Coordinate", M::SpheroidalMidpoint},
    {6, "Ending Point", "End_X", "End_Y", "End Point X-Coordinate", "End Point Y-Coordinate",
     M::EndPoint},
    {7, "Projected Azimuth", "Prj_Az", "", "Projected Azimuth", "", M::PlanarAzimuth},
    {8, "Sph. Start Azimuth", "Start_Az", "", "Spheroidal Start Azimuth", "",
     M::SpheroidalStartAzimuth},
    {9, "Sph. End Azimuth", "End_Az", "", "Spheroidal End Azimuth", "", M::SpheroidalEndAzimuth},
    {10, "Number of Parts", "Parts", "", "Count of Sub-Polylines", "", M::PartCount},
    {11, "Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount},
};
// Box 3 keeps the plain Midpoint caption but maps to SpheroidalMidpoint; no planar length,
// midpoint or azimuth is offered.
constexpr Row kPolylineGeographic[] = {
    {1, "Spheroidal Length", "Sph_Len", "", "Spheroidal Length", "", M::SpheroidalLength},
    {2, "Starting Point", "Start_X", "Start_Y", "Start Point Longitude", "Start Point Latitude",
     M::StartPoint},
    {3, "Midpoint", "Mid_X", "Mid_Y", "Spheroidal Midpoint Longitude",
     "Spheroidal Midpoint Latitude", M::SpheroidalMidpoint},
    {4, "Ending Point", "End_X", "End_Y", "End Point Longitude", "End Point Latitude", M::EndPoint},
    {5, "Start Azimuth", "Start_Az", "", "Spheroidal Start Azimuth", "", M::SpheroidalStartAzimuth},
    {6, "End Azimuth", "End_Az", "", "Spheroidal End Azimuth", "", M::SpheroidalEndAzimuth},
    {7, "Number of Parts", "Parts", "", "Count of Sub-Polylines", "", M::PartCount},
    {8, "Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount},
};
// Only planar rows, so SpheroidAxesProblem never examines the axes for a polyline layer of this
// kind.
constexpr Row kPolylineOther[] = {
    {1, "Length", "Length", "", "Length", "", M::PlanarLength},
    {2, "Starting Point", "Start_X", "Start_Y", "Start Point X-Coordinate",
     "Start Point Y-Coordinate", M::StartPoint},
    {3, "Midpoint", "Mid_X", "Mid_Y", "Midpoint X-Coordinate", "Midpoint Y-Coordinate",
     M::PlanarMidpoint},
    {4, "Ending Point", "End_X", "End_Y", "End Point X-Coordinate", "End Point Y-Coordinate",
     M::EndPoint},
    {5, "Average Azimuth", "Azimuth", "", "Average Azimuth", "", M::PlanarAzimuth},
    {6, "Number of Parts", "Parts", "", "Count of Sub-Polylines", "", M::PartCount},
    {7, "Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount},
};

// Box 1 and box 3 are planar; boxes 2, 4 and 6 need the spheroid.
constexpr Row kPolygonProjected[] = {
    {1, "Plan. Area", "Plan_Area", "", "Planimetric Area", "", M::PlanarArea},
    {2, "Spherical Area", "Sph_Area", "", "Spherical Area", "", M::SphericalArea},
    {3, "Plan. Centroid", "Cent_X", "Cent_Y", "Planimetric Centroid X-Coordinate",
     "Planimetric Centroid Y-Coordinate", M::PlanarCentroid},
    {4, "Sph. Centroid", "Sph_Cen_X", "Sph_Cen_Y", "Spherical Centroid X-Coordinate",
     "Spherical Centroid Y-Coordinate", M::SphericalCentroid},
    {5, "Plan. Perimeter", "Pl_Perim", "", "Projected Perimeter Length", "", M::PlanarPerimeter},
    {6, "Sph. Perimeter", "Sph_Perim", "", "Spheroidal Perimeter Length", "",
     M::SpheroidalPerimeter},
    {7, "Number of Parts", "Parts", "", "Count of Sub-Polygons", "", M::PartCount},
    {8, "Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount},
};
// The centroid fields are named Longitude and Latitude here, while in the projected table they are
// Sph_Cen_X and Sph_Cen_Y.
constexpr Row kPolygonGeographic[] = {
    {1, "Sph. Area", "Sph_Area", "", "Spherical Area", "", M::SphericalArea},
    {2, "Sph. Centroid", "Longitude", "Latitude", "Spherical Centroid X-Coordinate",
     "Spherical Centroid Y-Coordinate", M::SphericalCentroid},
    {3, "Perimeter Length", "Sph_Len", "", "Spheroidal Perimeter Length", "",
     M::SpheroidalPerimeter},
    {4, "Number of Parts", "Parts", "", "Count of Sub-Polygons", "", M::PartCount},
    {5, "Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount},
};
// Field names differ from the projected table (Poly_Area, X_Coord, Length), though the measures
// are the same planar ones.
constexpr Row kPolygonOther[] = {
    {1, "Area", "Poly_Area", "", "Area", "", M::PlanarArea},
    {2, "Centroid", "X_Coord", "Y_Coord", "Centroid X-Coordinate", "Centroid Y-Coordinate",
     M::PlanarCentroid},
    {3, "Perimeter Length", "Length", "", "Perimeter Length", "", M::PlanarPerimeter},
    {4, "Number of Parts", "Parts", "", "Count of Sub-Polygons", "", M::PartCount},
    {5, "Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount},
};

// Word of a shape type in a case title; empty for a shape type without cases.
std::string_view ShapeWord(platform::GeometryType shapeType) {
  // GeometryCaseTitle only calls this after finding rows, so the empty default never reaches a
  // title.
  switch (shapeType) {
    case platform::GeometryType::Point:
      return "Point";
    case platform::GeometryType::Multipoint:
      return "Multipoint";
    case platform::GeometryType::Polyline:
      return "Polyline";
    case platform::GeometryType::Polygon:
      return "Polygon";
    default:
      return {};
  }
}

// Word of a kind in a case title; empty for a value outside 0 to 2.
std::string_view KindWord(CoordinateSystemKind kind) {
  // There is no default label, so a new enumerator without a case can be reported by the compiler;
  // the return after the switch covers values cast from outside the enumerators.
  switch (kind) {
    case CoordinateSystemKind::Projected:
      return "Projected";
    case CoordinateSystemKind::Geographic:
      return "Geographic";
    case CoordinateSystemKind::Other:
      return "Unknown";
  }
  return {};
}

}  // namespace

// Decides whether SpheroidAxesProblem must check the axes; PointLongitudeLatitude is not listed,
// so its axes are never checked here.
bool MeasureUsesSpheroid(GeometryMeasure measure) {
  switch (measure) {
    case M::SpheroidalCentroid:
    case M::SpheroidalLength:
    case M::SpheroidalMidpoint:
    case M::SpheroidalStartAzimuth:
    case M::SpheroidalEndAzimuth:
    case M::SphericalArea:
    case M::SphericalCentroid:
    case M::SpheroidalPerimeter:
      return true;
    default:
      return false;
  }
}

// A null reference counts as Other; geographic is tested before projected, and a system that is
// neither also counts as Other.
CoordinateSystemKind ReturnCoordinateSystemKind(
    const platform::SpatialReferencePtr& spatialReference) {
  if (!spatialReference) return CoordinateSystemKind::Other;
  if (spatialReference->IsGeographic()) return CoordinateSystemKind::Geographic;
  if (spatialReference->IsProjected()) return CoordinateSystemKind::Projected;
  return CoordinateSystemKind::Other;
}

// Returns a view of one of the constant tables above; an unknown shape type or kind returns an
// empty span, which callers treat as offering no measures.
std::span<const GeometryMeasureRow> GeometryMeasureRows(platform::GeometryType shapeType,
                                                        CoordinateSystemKind kind) {
  using GT = platform::GeometryType;
  using K = CoordinateSystemKind;
  switch (shapeType) {
    case GT::Point:
      if (kind == K::Projected) return kPointProjected;
      if (kind == K::Geographic) return kPointGeographic;
      if (kind == K::Other) return kPointOther;
      break;
    case GT::Multipoint:
      if (kind == K::Projected) return kMultipointProjected;
      if (kind == K::Geographic) return kMultipointGeographic;
      if (kind == K::Other) return kMultipointOther;
      break;
    case GT::Polyline:
      if (kind == K::Projected) return kPolylineProjected;
      if (kind == K::Geographic) return kPolylineGeographic;
      if (kind == K::Other) return kPolylineOther;
      break;
    case GT::Polygon:
      if (kind == K::Projected) return kPolygonProjected;
      if (kind == K::Geographic) return kPolygonGeographic;
      if (kind == K::Other) return kPolygonOther;
      break;
    default:
      break;
  }
  return {};
}

std::optional<GeometryMeasureRow> LookUpGeometryMeasure(platform::GeometryType shapeType,
                                                        CoordinateSystemKind kind, int box) {
  const auto rows = GeometryMeasureRows(shapeType, kind);
  // Boxes are 1-based: 0, a negative box or one past the end gives nullopt, e.g. box 6 for a
  // geographic polygon layer of 5 rows.
  if (box < 1 || static_cast<std::size_t>(box) > rows.size()) return std::nullopt;
  return rows[static_cast<std::size_t>(box) - 1];
}

// Gives an empty title when no rows exist. E.g. Polygon with Projected gives "Polygon Feature
// Class:  Projected Coordinate System", with the two spaces the literal holds.
std::string GeometryCaseTitle(platform::GeometryType shapeType, CoordinateSystemKind kind) {
  if (GeometryMeasureRows(shapeType, kind).empty()) return {};
  std::string title(ShapeWord(shapeType));
  title += " Feature Class:  ";
  title += KindWord(kind);
  title += " Coordinate System";
  return title;
}

// Marks the first field box of each row with a first field and the second box of each two-field
// row; FieldBoxIndex maps the box and the field slot to the array index.
std::array<bool, kFieldBoxCount> GeometryFieldBoxesInUse(platform::GeometryType shapeType,
                                                         CoordinateSystemKind kind) {
  std::array<bool, kFieldBoxCount> inUse{};
  for (const GeometryMeasureRow& row : GeometryMeasureRows(shapeType, kind)) {
    if (!row.FirstField.empty()) inUse[static_cast<std::size_t>(FieldBoxIndex(row.Box, 1))] = true;
    if (row.HasSecondField()) inUse[static_cast<std::size_t>(FieldBoxIndex(row.Box, 2))] = true;
  }
  return inUse;
}

std::string GeometryOptionsProblem(const GeometryOptions& options, platform::GeometryType shapeType,
                                   CoordinateSystemKind kind) {
  // The checks that do not depend on the layer come first, and their first problem is returned as
  // it is.
  std::string problem = GeometryOptionsProblem(options);
  if (!problem.empty()) return problem;
  const auto rows = GeometryMeasureRows(shapeType, kind);
  if (rows.empty()) {
    return "Calculate Geometry has no measures for shape type " +
           std::to_string(static_cast<int>(shapeType)) + " with coordinate-system kind " +
           std::to_string(static_cast<int>(kind)) + ".";
  }
  const std::string title = GeometryCaseTitle(shapeType, kind);
  // Each request is checked in order and the first bad one is reported; a box outside the table is
  // rejected before its field names are looked at.
  for (const MeasureRequest& request : options.Requests) {
    const auto row = LookUpGeometryMeasure(shapeType, kind, request.Box);
    if (!row) {
      return "Measure box " + std::to_string(request.Box) + " is not offered for a " + title +
             " (" + std::to_string(rows.size()) + " boxes).";
    }
    // A second field name given for a one-value measure is an error rather than being ignored.
    if (!row->HasSecondField() && !request.SecondField.empty()) {
      return "Measure box " + std::to_string(request.Box) + " (\"" + std::string(row->Caption) +
             "\") has one field, but a second field name \"" + request.SecondField +
             "\" was given.";
    }
  }
  // The flags must equal the layout exactly, so both an extra box and a missing one are rejected.
  if (options.FieldBoxInUse != GeometryFieldBoxesInUse(shapeType, kind)) {
    return "The field boxes in use do not match the layout of a " + title + ".";
  }
  // The axes are checked last, and only when a request needs the spheroid.
  return SpheroidAxesProblem(options, shapeType, kind);
}

std::string SpheroidAxesProblem(const GeometryOptions& options, platform::GeometryType shapeType,
                                CoordinateSystemKind kind) {
  bool usesSpheroid = false;
  for (const MeasureRequest& request : options.Requests) {
    const auto row = LookUpGeometryMeasure(shapeType, kind, request.Box);
    // Boxes that map to no row are skipped here rather than reported, because
    // GeometryOptionsProblem rejects them earlier.
    usesSpheroid = usesSpheroid || (row && MeasureUsesSpheroid(row->Measure));
  }
  if (!usesSpheroid) return {};
  // FindAxesFault gives an optional fault whose text ends the message; no fault means the axes can
  // be used.
  const auto fault = SpheroidAxes::FindAxesFault(options.SemiMajorAxis, options.SemiMinorAxis);
  if (!fault) return {};
  return "The spheroid \"" + options.SpheroidName +
         "\" cannot be used for spheroidal and spherical measures: " + fault->text + ".";
}

}  // namespace quillon
