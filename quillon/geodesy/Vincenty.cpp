// Vincenty: the inverse geodesic problem (distance and the azimuths at both ends between two
// positions) and the direct problem (the position reached along an azimuth over a distance) on
// an ellipsoid of revolution, by Vincenty's iterative formulae of 1975.
//
// Inverse. The longitude difference is taken in degrees and brought into (-180, 180] before it
// is converted, so that pairs on both sides of the antimeridian (-180 and 180, -179.9 and
// 179.9) are measured the short way. The reduced latitudes U = atan((1 - f) tan(latitude)) and
// the auxiliary longitude lambda are iterated from lambda' = Two Pi while
// |lambda - lambda'| > 1e-12 rad, at most 40 times. A pair that has not converged by then
// (near-antipodal pairs such as (0, 0)-(179.7, 0)) or whose iteration produced a non-finite
// value (sin(sigma) = 0: the same position written with longitudes 360 degrees apart) is solved
// by PROJ's geodesic inverse (Karney's algorithm) with the same a and f instead; converged pairs
// keep the bits of the iteration. Identical coordinates give distance 0 and both azimuths 0.
//
// Direct. sigma is iterated from distance / (b A) while it changes by more than 1e-12 rad (at
// most 40 times); the end longitude is longitude 1 plus the longitude difference and is not
// brought back into -180..180. A distance of exactly 0 returns the start and the given azimuth
// unchanged.
//
// Failure handling: every operation is a top procedure of module MyGeometricOperations.
// Non-finite coordinates, distances or azimuths, semi-axes that are not positive and finite or
// a semi-minor axis larger than the semi-major axis, and missing points are reported; the
// distance is then 0 and outputs not yet written keep their values.
//
// Speed: DistanceVincentyNumbers(2) first run the iteration without any reporting machinery
// (Checked = false below). Only when that run meets something unusual (bad input, no
// convergence, a non-finite value) is the pair solved again on the reporting path (Checked =
// true) inside RunProcedure, which raises, reports or falls back. Both runs evaluate the same
// expressions, so a converged pair has the same bits on either path. The iteration itself lives
// in VincentyKernels.h, where the polyline measures run it too, segment after segment.
#include "quillon/geodesy/Vincenty.h"

#include <geodesic.h>

#include <cmath>
#include <string>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/AngleKernels.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/InputChecks.h"
#include "quillon/geodesy/VincentyKernels.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using kernels::InverseResult;
using platform::RequireFinite;

constexpr int kMaxIterations = kernels::kVincentyMaxIterations;

// An azimuth in (-360, 360) folded into [0, 360) as the fallback writes it (-0 becomes 0, and a
// tiny negative value that would round to 360 becomes 0).
double FoldAzimuth(double azimuth) {
  if (azimuth < 0) azimuth += 360;
  if (azimuth >= 360) azimuth = 0;
  return azimuth + 0.0;
}

// Vincenty's inverse problem for one pair: the longitude difference wrapped, the reduced
// latitudes, then the shared iteration (VincentyKernels.h). Returns true when it converged
// with finite values (result filled); false when the pair needs the fallback (on the fast path:
// the reporting path). On the reporting path a non-finite longitude difference or reduced
// latitude raises here.
template <bool Checked>
inline bool VincentyInverse(double longitude1, double latitude1, double longitude2,
                            double latitude2, double a, double b, double f, InverseResult& result) {
  double difference = longitude2 - longitude1;
  if constexpr (Checked) {
    RequireFinite(difference, "the longitude difference");
  } else {
    if (!std::isfinite(difference)) return false;
  }
  difference = kernels::WrapLongitudeDifference(difference);

  const double L = kernels::ToRadians<Checked>(difference);
  const double U1 = kernels::ReducedLatitudeAngle<Checked>(latitude1, f);
  const double U2 = kernels::ReducedLatitudeAngle<Checked>(latitude2, f);
  if constexpr (Checked) {
    RequireFinite(U1, "the reduced latitude 1");
    RequireFinite(U2, "the reduced latitude 2");
  }
  return kernels::VincentyIteration<Checked>(L, kernels::WithSineAndCosine(U1),
                                             kernels::WithSineAndCosine(U2), a, b, f, result);
}

// Karney's geodesic inverse (PROJ) for a pair Vincenty's iteration did not solve.
InverseResult GeodesicInverseFallback(double longitude1, double latitude1, double longitude2,
                                      double latitude2, double a, double f) {
  geod_geodesic geodesic;
  geod_init(&geodesic, a, f);
  double s12 = 0, azi1 = 0, azi2 = 0;
  geod_inverse(&geodesic, latitude1, longitude1, latitude2, longitude2, &s12, &azi1, &azi2);
  if (!std::isfinite(s12) || !std::isfinite(azi1) || !std::isfinite(azi2)) {
    if (!(std::fabs(latitude1) <= 90))
      platform::Raise(
          platform::ErrorNumber::InvalidArgument,
          "Latitude 1 lies outside -90 to 90 degrees: " + checks::NumberText(latitude1));
    if (!(std::fabs(latitude2) <= 90))
      platform::Raise(
          platform::ErrorNumber::InvalidArgument,
          "Latitude 2 lies outside -90 to 90 degrees: " + checks::NumberText(latitude2));
    platform::Raise(platform::ErrorNumber::Overflow,
                    "The geodesic inverse gave no finite result for this pair of positions");
  }
  return {s12, FoldAzimuth(azi1), FoldAzimuth(azi2)};
}

inline bool AllFinite(double v1, double v2, double v3, double v4) {
  return std::isfinite(v1) && std::isfinite(v2) && std::isfinite(v3) && std::isfinite(v4);
}

inline bool AxesValid(double a, double b) {
  return std::isfinite(a) && std::isfinite(b) && a > 0 && b > 0 && b <= a;
}

// The reporting path of the inverse problem, run inside the operation's RunProcedure.
double InverseReported(double longitude1, double latitude1, double longitude2, double latitude2,
                       double& startAzimuth, double& endAzimuth, double a, double b, double f) {
  if (longitude1 == longitude2 && latitude1 == latitude2) {
    startAzimuth = 0;
    endAzimuth = 0;
    return 0;
  }
  InverseResult solved;
  if (!VincentyInverse<true>(longitude1, latitude1, longitude2, latitude2, a, b, f, solved))
    solved = GeodesicInverseFallback(longitude1, latitude1, longitude2, latitude2, a, f);
  startAzimuth = solved.startAzimuth;
  endAzimuth = solved.endAzimuth;
  return solved.distance;
}

// The fast path: identical positions or a converged iteration with valid input. Returns false
// (writing nothing) when the pair must go the reporting path.
inline bool InverseFast(double longitude1, double latitude1, double longitude2, double latitude2,
                        double& startAzimuth, double& endAzimuth, double a, double b, double f,
                        double& distance) {
  if (!AllFinite(longitude1, latitude1, longitude2, latitude2)) return false;
  if (longitude1 == longitude2 && latitude1 == latitude2) {
    startAzimuth = 0;
    endAzimuth = 0;
    distance = 0;
    return true;
  }
  InverseResult solved;
  if (!VincentyInverse<false>(longitude1, latitude1, longitude2, latitude2, a, b, f, solved))
    return false;
  startAzimuth = solved.startAzimuth;
  endAzimuth = solved.endAzimuth;
  distance = solved.distance;
  return true;
}

constexpr double kWgs84Flattening = 1 / Wgs84InverseFlattening;

}  // namespace

double DistanceVincentyNumbers(double longitude1, double latitude1, double longitude2,
                               double latitude2, double& startAzimuth, double& endAzimuth) {
  double distance = 0;
  if (InverseFast(longitude1, latitude1, longitude2, latitude2, startAzimuth, endAzimuth,
                  Wgs84SemiMajorAxis, Wgs84SemiMinorAxis, kWgs84Flattening, distance))
    return distance;
  return RunProcedure({"DistanceVincentyNumbers", kModule, Role::Top}, 0.0, [&] {
    checks::RequireFiniteCoordinate(longitude1, "longitude 1");
    checks::RequireFiniteCoordinate(latitude1, "latitude 1");
    checks::RequireFiniteCoordinate(longitude2, "longitude 2");
    checks::RequireFiniteCoordinate(latitude2, "latitude 2");
    return InverseReported(longitude1, latitude1, longitude2, latitude2, startAzimuth, endAzimuth,
                           Wgs84SemiMajorAxis, Wgs84SemiMinorAxis, kWgs84Flattening);
  });
}

double DistanceVincentyNumbers2(double longitude1, double latitude1, double longitude2,
                                double latitude2, double& startAzimuth, double& endAzimuth,
                                double semiMajorAxis, double semiMinorAxis) {
  if (AxesValid(semiMajorAxis, semiMinorAxis)) {
    const double f = (semiMajorAxis - semiMinorAxis) / semiMajorAxis;
    double distance = 0;
    if (InverseFast(longitude1, latitude1, longitude2, latitude2, startAzimuth, endAzimuth,
                    semiMajorAxis, semiMinorAxis, f, distance))
      return distance;
  }
  return RunProcedure({"DistanceVincentyNumbers2", kModule, Role::Top}, 0.0, [&] {
    checks::RequireFiniteCoordinate(longitude1, "longitude 1");
    checks::RequireFiniteCoordinate(latitude1, "latitude 1");
    checks::RequireFiniteCoordinate(longitude2, "longitude 2");
    checks::RequireFiniteCoordinate(latitude2, "latitude 2");
    checks::RequireSpheroidAxes(semiMajorAxis, semiMinorAxis);
    const double f = (semiMajorAxis - semiMinorAxis) / semiMajorAxis;
    return InverseReported(longitude1, latitude1, longitude2, latitude2, startAzimuth, endAzimuth,
                           semiMajorAxis, semiMinorAxis, f);
  });
}

double DistanceVincentyPoints(const platform::Point* first, const platform::Point* second,
                              double& startAzimuth, double& endAzimuth) {
  if (first != nullptr && second != nullptr)
    return DistanceVincentyNumbers(first->X(), first->Y(), second->X(), second->Y(), startAzimuth,
                                   endAzimuth);
  RunProcedure({"DistanceVincentyPoints", kModule, Role::Top}, [&] {
    platform::RequireObject(first, "the first point");
    platform::RequireObject(second, "the second point");
  });
  return 0;
}

double DistanceVincentyPoints2(const platform::Point* first, const platform::Point* second,
                               double& startAzimuth, double& endAzimuth, double semiMajorAxis,
                               double semiMinorAxis) {
  if (first != nullptr && second != nullptr)
    return DistanceVincentyNumbers2(first->X(), first->Y(), second->X(), second->Y(), startAzimuth,
                                    endAzimuth, semiMajorAxis, semiMinorAxis);
  RunProcedure({"DistanceVincentyPoints2", kModule, Role::Top}, [&] {
    platform::RequireObject(first, "the first point");
    platform::RequireObject(second, "the second point");
  });
  return 0;
}

void PointLineVincentyPerPoint2(const platform::Point* start, double distance, double azimuth,
                                platform::Point* end, double& endAzimuth, double semiMajorAxis,
                                double semiMinorAxis) {
  RunProcedure({"PointLineVincentyPerPoint2", kModule, Role::Top}, [&] {
    platform::RequireObject(start, "the start point");
    platform::RequireObject(end, "the end point");
    const double longitude1 = start->X();
    const double latitude1 = start->Y();
    checks::RequireFiniteCoordinate(longitude1, "longitude of the start point");
    checks::RequireFiniteCoordinate(latitude1, "latitude of the start point");
    checks::RequireFiniteValue(distance, "Distance", "the distance to travel");
    checks::RequireFiniteValue(azimuth, "Azimuth", "the start azimuth");
    checks::RequireSpheroidAxes(semiMajorAxis, semiMinorAxis);
    const double a = semiMajorAxis;
    const double b = semiMinorAxis;

    if (distance == 0) {
      end->SetX(longitude1);
      end->SetY(latitude1);
      endAzimuth = azimuth;
      return;
    }

    const double f = (a - b) / a;
    const double tanU1 = RequireFinite((1 - f) * std::tan(DegToRad(latitude1)),
                                       "the tangent of the reduced latitude");
    const double U1 = std::atan(tanU1);
    const double cosU1 = std::cos(U1);
    const double sinU1 = std::sin(U1);

    const double cosAlpha1 = std::cos(DegToRad(azimuth));
    const double sinAlpha1 = std::sin(DegToRad(azimuth));
    const double sigma1 = atan2(tanU1, cosAlpha1);

    const double sinAlpha = cosU1 * sinAlpha1;
    const double cos2Alpha = 1 - sinAlpha * sinAlpha;
    const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
    const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
    const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));

    double sigma = RequireFinite(distance / (b * A), "the angular distance");
    double sigmaPrevious = TwoPi;
    int iterationsLeft = kMaxIterations;
    double cos2SigmaM = 0, sinSigma = 0, cosSigma = 0;
    while (std::fabs(sigma - sigmaPrevious) > Tolerance && iterationsLeft > 0) {
      cos2SigmaM = std::cos(2 * sigma1 + sigma);
      sinSigma = std::sin(sigma);
      cosSigma = std::cos(sigma);
      const double deltaSigma =
          B * sinSigma *
          (cos2SigmaM + B / 4 *
                            (cosSigma * (-1 + 2 * (cos2SigmaM * cos2SigmaM)) -
                             B / 6 * cos2SigmaM * (-3 + 4 * (sinSigma * sinSigma)) *
                                 (-3 + 4 * (cos2SigmaM * cos2SigmaM))));
      sigmaPrevious = sigma;
      sigma = distance / (b * A) + deltaSigma;
      --iterationsLeft;
    }
    RequireFinite(sigma, "the angular distance");
    cos2SigmaM = std::cos(2 * sigma1 + sigma);
    sinSigma = std::sin(sigma);
    cosSigma = std::cos(sigma);

    const double tmp = sinU1 * sinSigma - cosU1 * cosSigma * cosAlpha1;
    const double phi2 = atan2(sinU1 * cosSigma + cosU1 * sinSigma * cosAlpha1,
                              (1 - f) * std::sqrt(sinAlpha * sinAlpha + tmp * tmp));
    const double lambda =
        atan2(sinSigma * sinAlpha1, cosU1 * cosSigma - sinU1 * sinSigma * cosAlpha1);
    const double C = f / 16 * cos2Alpha * (4 + f * (4 - 3 * cos2Alpha));
    const double L =
        lambda -
        (1 - C) * f * sinAlpha *
            (sigma +
             C * sinSigma * (cos2SigmaM + C * cosSigma * (-1 + 2 * (cos2SigmaM * cos2SigmaM))));

    end->SetX(RequireFinite(RadToDeg(L) + longitude1, "the end longitude"));
    end->SetY(RequireFinite(RadToDeg(phi2), "the end latitude"));
    double azimuth2 = RadToDeg(atan2(sinAlpha, -tmp));
    if (azimuth2 < 0) azimuth2 = azimuth2 + 360;
    endAzimuth = azimuth2;
  });
}

void PointLineVincenty2(const platform::Point* start, double distance, double azimuth,
                        platform::Point* end, double& endAzimuth, std::int32_t& pointCount,
                        std::shared_ptr<platform::Polyline>& polyline) {
  RunProcedure({"PointLineVincenty2", kModule, Role::Top}, [&] {
    platform::RequireObject(start, "the start point");
    platform::RequireObject(end, "the end point");
    checks::RequireFiniteCoordinate(start->X(), "longitude of the start point");
    checks::RequireFiniteCoordinate(start->Y(), "latitude of the start point");
    checks::RequireFiniteValue(distance, "Distance", "the distance to travel");
    checks::RequireFiniteValue(azimuth, "Azimuth", "the start azimuth");

    const platform::SpatialReferencePtr& reference = start->SpatialReference();
    if (!reference)
      platform::Raise(platform::ErrorNumber::ObjectNotSet,
                      "The start point has no spatial reference");
    platform::SpatialReferencePtr geographic;
    if (reference->IsGeographic()) {
      geographic = reference;
    } else if (reference->IsProjected()) {
      geographic = reference->GeographicCoordinateSystem();
    }
    if (!geographic)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "The spatial reference of the start point is neither geographic nor "
                      "projected: " +
                          reference->Name());
    const double a = geographic->SemiMajorAxis();
    const double b = geographic->SemiMinorAxis();

    if (pointCount <= 0) {
      PointLineVincentyPerPoint2(start, distance, azimuth, end, endAzimuth, a, b);
      end->SetSpatialReference(geographic);
      return;
    }
    if (pointCount == 1) pointCount = 2;
    const double step = distance / (pointCount - 1);
    if (!polyline) polyline = std::make_shared<platform::Polyline>();
    polyline->AddPoint(start->Coords());
    for (std::int32_t i = 1; i <= pointCount - 2; ++i) {
      platform::Point point;
      PointLineVincentyPerPoint2(start, i * step, azimuth, &point, endAzimuth, a, b);
      polyline->AddPoint(point.Coords());
    }
    PointLineVincentyPerPoint2(start, distance, azimuth, end, endAzimuth, a, b);
    polyline->AddPoint(end->Coords());
    polyline->SetSpatialReference(geographic);
    end->SetSpatialReference(geographic);
  });
}

}  // namespace quillon::MyGeometricOperations
