// Latitude conversion of geometries: the pair kernel shared by all four routines, the two pair
// routines and the two geometry routines. See LatitudeConversion.h for units, ranges and the
// failure behaviour.
//
// The kernel raises platform::Error; each public routine runs it inside its own top procedure,
// so one failure gives one report that names the routine the caller called.
#include "quillon/planetary/LatitudeConversion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/AngleKernels.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::GeometryPtr;
using platform::ErrorNumber::DivisionByZero;
using platform::ErrorNumber::InvalidArgument;

enum class Direction { GraphicToCentric, CentricToGraphic };

// The semi-axes and the square of their ratio, (a / b) ^ 2 with a divided by b first, worked out
// once for all the pairs of a geometry; ConvertPair checks them at its own turn for each pair.
struct Axes {
  double a;
  double b;
  double ratioSquared = 0;  // left 0 for a zero semi-minor axis, which ConvertPair refuses

  Axes(double semiMajor, double semiMinor) : a(semiMajor), b(semiMinor) {
    if (b != 0) {
      const double ratio = a / b;
      ratioSquared = ratio * ratio;
    }
  }
};

// Whether the axes and the shift let every finite pair convert: the checks ConvertPair makes on
// them for each pair.
bool AxesAndShiftUsable(const Axes& axes, double shift) {
  return std::isfinite(shift) && axes.b != 0 && std::isfinite(axes.ratioSquared) &&
         axes.ratioSquared > 0;
}

// Converts one coordinate pair. outX = x + shift is written first, whatever follows; outY is
// written only when the whole conversion succeeds. Raises for a zero, NaN or infinite axis
// ratio and for a coordinate, shift or result that is not finite.
void ConvertPair(Direction direction, double x, double y, const Axes& axes, double shift,
                 double& outX, double& outY) {
  outX = x + shift;
  if (!std::isfinite(x))
    platform::Raise(InvalidArgument,
                    "The longitude is not a finite number: " + checks::NumberText(x));
  if (!std::isfinite(shift))
    platform::Raise(InvalidArgument,
                    "The longitude shift is not a finite number: " + checks::NumberText(shift));
  if (!std::isfinite(outX))
    platform::Raise(platform::ErrorNumber::Overflow,
                    "Overflow: the shifted longitude is not a finite number (longitude " +
                        checks::NumberText(x) + ", shift " + checks::NumberText(shift) + ")");
  if (!std::isfinite(y))
    platform::Raise(InvalidArgument,
                    "The latitude is not a finite number: " + checks::NumberText(y));
  // Built only on the way to a failure: formatting costs more than the conversion itself.
  const auto axesText = [&axes] {
    return "(semi-major axis " + checks::NumberText(axes.a) + ", semi-minor axis " +
           checks::NumberText(axes.b) + ")";
  };
  if (axes.b == 0)
    platform::Raise(DivisionByZero, "Division by zero: the semi-minor axis is 0 " + axesText());
  const double r = axes.ratioSquared;
  if (!(std::isfinite(r) && r > 0))
    platform::Raise(InvalidArgument,
                    "The semi-axes must be finite numbers other than 0 " + axesText());

  // The plain expressions of AsRadians and AsDegrees (the same bits): y is finite here, so the
  // radians are, and an arc tangent lies in -Pi/2..Pi/2, so neither conversion could report.
  // Calling them per vertex cost more than the arithmetic. ConvertLatitudeArrays makes the same
  // operations in passes over whole arrays.
  const double t = std::tan(kernels::AsRadiansValue(y));
  const double converted = direction == Direction::GraphicToCentric
                               ? kernels::RadToDegValue(std::atan(t / r))
                               : kernels::RadToDegValue(std::atan(r * t));
  if (!std::isfinite(converted))
    platform::Raise(platform::ErrorNumber::Overflow, "Overflow: the converted latitude of " +
                                                         checks::NumberText(y) +
                                                         " is not a finite number " + axesText());
  outY = converted;
}

void PairRoutine(const char* name, Direction direction, double x, double y, double a, double b,
                 double shift, double& outX, double& outY) {
  RunProcedure({name, kModule, Role::Top},
               [&] { ConvertPair(direction, x, y, Axes(a, b), shift, outX, outY); });
}

// The last coordinate pair converted and its result, compared bit for bit (0 and -0 convert
// to different bits; a NaN never matches, so its conversion raises again).
struct LastPair {
  bool held = false;
  double x = 0, y = 0, outX = 0, outY = 0;

  bool Holds(double inX, double inY) const {
    return held && std::memcmp(&x, &inX, sizeof x) == 0 && std::memcmp(&y, &inY, sizeof y) == 0;
  }
  void Keep(double inX, double inY, double resultX, double resultY) {
    held = true;
    x = inX;
    y = inY;
    outX = resultX;
    outY = resultY;
  }
};

// The names one geometry routine uses: its own, and the two its messages show.
struct GeometryRoutine {
  const char* procedure;
  const char* spatialReferenceMessageName;
  const char* kindMessageName;
  Direction direction;
};

// owned: the caller holds the geometry alone and gives it up; its vertices are converted in
// place instead of in a copy.
platform::GeometryPtr ConvertGeometry(const GeometryRoutine& routine,
                                      const platform::GeometryPtr& geometry, double& a, double& b,
                                      double shift, bool owned = false) {
  return RunProcedure({routine.procedure, kModule, Role::Top}, nullptr, [&]() -> GeometryPtr {
    platform::RequireObject(geometry, "the geometry to convert");

    // Axis check: non-positive (or NaN) axes come from the geometry's own spheroid.
    if (!(a > 0) || !(b > 0)) {
      const platform::SpatialReferencePtr& spatialReference = geometry->SpatialReference();
      platform::RequireObject(spatialReference,
                              "the geometry has no spatial reference to read the axes from");
      if (!spatialReference->IsGeographic()) {
        platform::Raise(platform::ErrorNumber::InvalidArgument,
                        std::string("Unexpected Spatial Reference:\r\nThe function '") +
                            routine.spatialReferenceMessageName +
                            "' only accepts geometries with geographic projections.\r\n"
                            "This geometry has spatial reference '" +
                            spatialReference->Name() + "...");
      }
      const double semiMajorAxis = spatialReference->SemiMajorAxis();
      const double semiMinorAxis = spatialReference->SemiMinorAxis();
      a = semiMajorAxis;
      b = semiMinorAxis;
    }

    switch (geometry->Type()) {
      case platform::GeometryType::Point: {
        const auto& point = static_cast<const platform::Point&>(*geometry);
        // Z and M travel with the point, as they do with every vertex of the other kinds.
        auto converted = std::make_shared<platform::Point>(point);
        if (!point.IsEmpty()) {
          double outX = 0;
          double outY = 0;
          ConvertPair(routine.direction, point.X(), point.Y(), Axes(a, b), shift, outX, outY);
          converted->PutCoords(outX, outY);
        }
        return converted;
      }
      case platform::GeometryType::Polyline:
      case platform::GeometryType::Polygon:
      case platform::GeometryType::Multipoint: {
        platform::GeometryPtr copy = owned ? geometry : geometry->Clone();
        // Consecutive segments each hold their shared vertex, so the walk meets most vertices
        // twice in a row: the last pair converted is reused for the same input bits.
        LastPair last;
        const Axes axes(a, b);
        copy->TransformCoordinates([&](platform::Coordinate& vertex) {
          if (!last.Holds(vertex.X, vertex.Y)) {
            double outX = 0;
            double outY = 0;
            ConvertPair(routine.direction, vertex.X, vertex.Y, axes, shift, outX, outY);
            last.Keep(vertex.X, vertex.Y, outX, outY);
          }
          vertex.Y = last.outY;
          vertex.X = last.outX;
        });
        return copy;
      }
      default:
        platform::Raise(platform::ErrorNumber::TypeMismatch,
                        std::string("Unexpected Geometry Type:\r\nThe function '") +
                            routine.kindMessageName +
                            "' only accepts points, polylines, polygons or multipoints.");
    }
  });
}

}  // namespace

void XYOGraphicToOCentric(const double& x, const double& y, const double& a, const double& b,
                          const double& shift, double& outX, double& outY) {
  PairRoutine("XYOGraphicToOCentric", Direction::GraphicToCentric, x, y, a, b, shift, outX, outY);
}

void XYOCentricToOGraphic(const double& x, const double& y, const double& a, const double& b,
                          const double& shift, double& outX, double& outY) {
  PairRoutine("XYOCentricToOGraphic", Direction::CentricToGraphic, x, y, a, b, shift, outX, outY);
}

platform::GeometryPtr FeaturePlanetOGraphicToPlanetOCentric(const platform::GeometryPtr& geometry,
                                                            double& a, double& b,
                                                            const double& shift) {
  static constexpr GeometryRoutine routine{
      "FeaturePlanetOGraphicToPlanetOCentric", "FeaturePlanetOgraphicToPlanetOcentric",
      "PlanetOGraphicToPlanetOCentric", Direction::GraphicToCentric};
  return ConvertGeometry(routine, geometry, a, b, shift);
}

platform::GeometryPtr FeaturePlanetOCentricToPlanetOGraphic(const platform::GeometryPtr& geometry,
                                                            double& a, double& b,
                                                            const double& shift) {
  static constexpr GeometryRoutine routine{
      "FeaturePlanetOCentricToPlanetOGraphic", "FeaturePlanetOCentricToPlanetOGraphic",
      "PlanetOCentricToPlanetOGraphic", Direction::CentricToGraphic};
  return ConvertGeometry(routine, geometry, a, b, shift);
}

platform::GeometryPtr ConvertOwnedLatitudes(bool toCentric, platform::GeometryPtr shape, double& a,
                                           double& b, const double& shift) {
  static constexpr GeometryRoutine toCentricRoutine{
      "FeaturePlanetOGraphicToPlanetOCentric", "FeaturePlanetOgraphicToPlanetOcentric",
      "PlanetOGraphicToPlanetOCentric", Direction::GraphicToCentric};
  static constexpr GeometryRoutine toGraphicRoutine{
      "FeaturePlanetOCentricToPlanetOGraphic", "FeaturePlanetOCentricToPlanetOGraphic",
      "PlanetOCentricToPlanetOGraphic", Direction::CentricToGraphic};
  return ConvertGeometry(toCentric ? toCentricRoutine : toGraphicRoutine, shape, a, b, shift,
                         true);
}

namespace {

// Whether every one of the values is a finite number. An infinity or NaN has all exponent bits
// set, which adding one unit of the exponent carries into the top bit; ORing those top bits as
// whole 64-bit words needs no branch and no floating-point compare, so the loop runs several
// values at a time.
bool AllFinite(const double* values, std::size_t count) {
  constexpr std::uint64_t kExponent = 0x7ff0000000000000;
  constexpr std::uint64_t kExponentUnit = 0x0010000000000000;
  std::uint64_t carried = 0;
  for (std::size_t i = 0; i < count; ++i)
    carried |= (std::bit_cast<std::uint64_t>(values[i]) & kExponent) + kExponentUnit;
  return (carried >> 63) == 0;
}

}  // namespace

bool ConvertLatitudeArrays(bool toCentric, double* x, double* y, std::size_t count, double a,
                           double b, double shift) {
  // Axes that are not both greater than 0 come from a geometry's spheroid: the geometry
  // routines' business.
  if (!(a > 0) || !(b > 0)) return false;
  const Axes axes(a, b);
  if (!AxesAndShiftUsable(axes, shift)) return false;
  const double r = axes.ratioSquared;
  // ConvertPair's latitude expression and the shift taken apart into passes over scratch arrays, each step the
  // same operation on the same values (so the same bits): the divisions, products and checks run
  // in loops of their own, apart from the tan and atan calls, so that they run several values
  // at a time. Nothing is written to x and y before every input and result is known to
  // be finite.
  thread_local std::vector<double> longitudes;
  thread_local std::vector<double> latitudes;
  longitudes.resize(count);
  latitudes.resize(count);
  double* u = longitudes.data();
  double* v = latitudes.data();
  for (std::size_t i = 0; i < count; ++i) u[i] = x[i] + shift;
  if (!AllFinite(x, count) || !AllFinite(u, count) || !AllFinite(y, count)) return false;
  for (std::size_t i = 0; i < count; ++i) v[i] = kernels::AsRadiansValue(y[i]);
  for (std::size_t i = 0; i < count; ++i) v[i] = std::tan(v[i]);
  if (toCentric) {
    for (std::size_t i = 0; i < count; ++i) v[i] = v[i] / r;
  } else {
    for (std::size_t i = 0; i < count; ++i) v[i] = r * v[i];
  }
  for (std::size_t i = 0; i < count; ++i) v[i] = std::atan(v[i]);
  for (std::size_t i = 0; i < count; ++i) v[i] = kernels::RadToDegValue(v[i]);
  if (!AllFinite(v, count)) return false;
  std::copy(u, u + count, x);
  std::copy(v, v + count, y);
  return true;
}

}  // namespace quillon::MyGeometricOperations
