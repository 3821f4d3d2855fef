// Spatial references: geographic, projected and unknown coordinate systems over PROJ, through
// GDAL's OGRSpatialReference with the traditional GIS axis order (X = longitude, Y = latitude).
//
// Objects are immutable and shared (SpatialReferencePtr). Names are the host's ESRI-style
// names: the root name of the WKT1_ESRI form ("GCS_WGS_1984", "WGS_1984_UTM_Zone_33N"); an
// unknown system is named "Unknown". Semi-axes are in metres. Projection goes through each
// system's own geographic base and never applies a datum shift.
//
// XY resolution and false origin (used to snap coordinates) follow the host's defaults:
// geographic systems 1e-9 degrees from the origin (-400, -400); projected systems and unknown
// systems 0.0001 units from the origin (-100000000, -100000000), which keeps the grid index
// of any real coordinate far inside the exact range of a double.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/geometry/Geometry.h"

namespace platform {

// The kind of a coordinate system; the numbers are the extension's CoordinateSystemKind.
enum class SpatialReferenceKind : std::int32_t { Unknown = 0, Projected = 1, Geographic = 2 };

// A spheroid (ellipsoid of revolution) as PROJ's database gives it.
struct Spheroid {
  std::string authority;  // "EPSG" or "ESRI"
  std::int32_t code = 0;
  std::string name;          // as the database names it ("WGS 84", "Mars_2000_IAU_IAG")
  double semiMajorAxis = 0;  // metres
  double semiMinorAxis = 0;  // metres (equal to the semi-major axis for a sphere)
};

class SpatialReference : public std::enable_shared_from_this<SpatialReference> {
 public:
  ~SpatialReference();
  SpatialReference(const SpatialReference&) = delete;
  SpatialReference& operator=(const SpatialReference&) = delete;

  // Factories. Each raises platform::Error (InvalidArgument) with a clear message when the
  // definition cannot be read. A definition that is neither geographic nor projected (local,
  // vertical, geocentric) gives Unknown(); a compound system is taken as its horizontal part.
  // FromWkt of an empty (or blank) text gives Unknown(), the inverse of ToEsriWkt; FromPrjFile
  // of an empty file too, and raises FileNotFound when the file does not exist.
  static SpatialReferencePtr FromWkt(const std::string& wkt);  // any WKT, ESRI or OGC
  static SpatialReferencePtr FromUserInput(
      const std::string& definition);  // "EPSG:4326", PROJ strings, WKT
  static SpatialReferencePtr FromEpsg(std::int32_t code);
  static SpatialReferencePtr FromPrjFile(const std::string& path);  // a .prj beside a shapefile
  static SpatialReferencePtr Unknown();
  // A geographic system on a custom spheroid (semi-axes in metres), Greenwich, degrees.
  // Named "GCS_" + name (name kept as is when it already starts with "GCS_"); its datum is
  // "D_" + the name without that prefix and its spheroid the name without it. The semi-axes
  // read back exactly as given. Raises InvalidArgument for an empty name and for axes that are
  // not finite, not positive, or with the semi-minor axis longer than the semi-major axis.
  static SpatialReferencePtr GeographicOnSpheroid(const std::string& name, double semiMajorAxis,
                                                  double semiMinorAxis);

  SpatialReferenceKind Kind() const;
  bool IsGeographic() const { return Kind() == SpatialReferenceKind::Geographic; }
  bool IsProjected() const { return Kind() == SpatialReferenceKind::Projected; }
  bool IsUnknown() const { return Kind() == SpatialReferenceKind::Unknown; }

  std::string Name() const;          // ESRI-style name; "Unknown" for an unknown system
  std::string DatumName() const;     // ESRI-style ("D_WGS_1984"); empty when unknown
  std::string SpheroidName() const;  // ESRI-style ("WGS_1984"); empty when unknown
  double SemiMajorAxis() const;      // metres; raises when the system is unknown
  double SemiMinorAxis() const;
  // The geographic base: itself for a geographic system, the base of a projected system,
  // nullptr for an unknown system.
  SpatialReferencePtr GeographicCoordinateSystem() const;

  std::string ToEsriWkt() const;  // WKT1_ESRI, as written to .prj files; empty when unknown
  std::string ToWkt2() const;     // empty when unknown
  // Same coordinate system (ignoring names' spelling), per OGRSpatialReference::IsSame with
  // the declared axis order ignored (data are always X = east), and only on the same spheroid.
  // The unknown system is the same only as itself.
  bool IsSame(const SpatialReference& other) const;

  double XYResolution() const;
  double FalseOriginX() const;
  double FalseOriginY() const;
  double XYTolerance() const;  // ten times the resolution, as the host's default
  // Whether XYTolerance() may serve as a cluster tolerance, as a code:
  //   kToleranceValid (3): a finite number above 0 and at least twice the XY resolution, so
  //     that two points the tolerance apart stay two distinct points on the grid;
  //   kToleranceNotANumber (1): not a finite number; kToleranceTooSmall (2): 0, negative or
  //     below twice the resolution.
  // Every system made here has ten resolutions as its tolerance, so this gives 3; callers still
  // test it, since a tolerance read from elsewhere need not be so.
  static constexpr std::int32_t kToleranceNotANumber = 1;
  static constexpr std::int32_t kToleranceTooSmall = 2;
  static constexpr std::int32_t kToleranceValid = 3;
  std::int32_t XYToleranceValid() const;
  // The ESRI-style name of a projected system's linear unit ("Meter", "Foot_US"); empty for
  // geographic and unknown systems.
  std::string LinearUnitName() const;
  // Rounds (x, y) to the grid: origin + round((v - origin) / resolution) * resolution.
  void Snap(double& x, double& y) const;

  // The spheroid with this numeric code from PROJ's database: EPSG first, then the ESRI
  // authority (where the planetary spheroids 107900 to 107970 live). nullopt when neither has it.
  static std::optional<Spheroid> SpheroidFromCode(std::int32_t code);

  // Opaque handle for platform code that needs the wrapped OGRSpatialReference
  // (an OGRSpatialReference*; nullptr for an unknown system).
  const void* NativeHandle() const;

 private:
  struct Impl;
  explicit SpatialReference(std::unique_ptr<Impl> impl);
  friend struct SpatialReferenceAccess;
  friend struct SpatialReferenceFactory;
  std::unique_ptr<Impl> impl_;
};

// Projects the geometry in place from its spatial reference to `target`, through the two
// systems' geographic bases with no datum shift; true curves are densified first when the
// transformation is not affine. The geometry's spatial reference becomes `target`. Raises
// platform::Error when either system is unknown (and they are not the same) or a coordinate
// cannot be projected (the geometry is then unchanged). A geometry without a spatial reference
// counts as unknown; a null target raises ObjectNotSet. Between two geographic systems the
// coordinates stay as they are (prime meridians and angular units are not reconciled either).
// An envelope becomes the box around its four projected corners. A lone true-curve segment
// cannot be projected (InvalidArgument); put it in a path first.
void Project(Geometry& geometry, const SpatialReferencePtr& target);

// Projects the vertices (x[i], y[i]) of a geometry of straight lines in place from `source` to
// `target`, the coordinates Project would give that geometry's vertices: the same
// transformation, point by point, with the same failures (the arrays are then unchanged).
// Vertices with a NaN X or Y are left as they are. x and y have the same length.
void ProjectVertices(const SpatialReferencePtr& source, const SpatialReferencePtr& target,
                     std::span<double> x, std::span<double> y);

}  // namespace platform
