// Spatial references: names, kinds and semi-axes read from PROJ's database, the geographic base
// of a projected system, the snapping grids, spheroids by code, clear failures on bad input,
// and projection of geometries checked against PROJ itself (no datum shift, ever).
#include "platform/spatialref/SpatialReference.h"

#include <gtest/gtest.h>
#include <ogr_spatialref.h>
#include <proj.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"

namespace platform {
namespace {

// Projected coordinates, in metres, must agree to a micrometre.
constexpr double kMetres = 1e-6;   // tolerance on projected coordinates
// Geographic coordinates, in degrees, must agree to 1e-9°, about a tenth of a millimetre on the
// ground.
constexpr double kDegrees = 1e-9;  // tolerance on geographic coordinates
constexpr double kInf = std::numeric_limits<double>::infinity();

double SemiMinorFromFlattening(double a, double inverseFlattening) {
  // Computes b = a − a/f⁻¹, where an inverse flattening of 0 marks a sphere with b = a. For WGS
  // 84, 6378137 − 6378137/298.257223563 ≈ 6356752.314.
  return inverseFlattening == 0 ? a : a - a / inverseFlattening;
}

// Runs fn, expects a platform::Error with that number whose description holds `text`.
void ExpectError(const std::function<void()>& fn, std::int32_t number, const std::string& text) {
  // Only platform::Error is caught, so any other exception escapes and fails the test; returning
  // normally reaches ADD_FAILURE.
  try {
    fn();
    ADD_FAILURE() << "no error raised; expected one mentioning \"" << text << "\"";
  } catch (const Error& e) {
    // Each check streams the description, so a mismatch shows the whole message.
    EXPECT_EQ(e.Number(), number) << e.Description();
    EXPECT_NE(e.Description().find(text), std::string::npos) << e.Description();
  }
}

// PROJ used directly, as the oracle of projections.
class ProjOracle {
 public:
  // Each oracle gets its own PROJ context, with logging turned off so PROJ prints nothing of its
  // own.
  ProjOracle() : ctx_(proj_context_create()) { proj_log_level(ctx_, PJ_LOG_NONE); }
  ~ProjOracle() { proj_context_destroy(ctx_); }
  // Copying is deleted because the destructor destroys ctx_, and two copies would destroy the same
  // context twice.
  ProjOracle(const ProjOracle&) = delete;
  ProjOracle& operator=(const ProjOracle&) = delete;

  // From one CRS to another in GIS axis order (datum shifts included, as PROJ chooses).
  Coordinate CrsToCrs(const char* from, const char* to, double x, double y) const {
    PJ* raw = proj_create_crs_to_crs(ctx_, from, to, nullptr);
    // Normalising returns a new object that takes and gives longitude before latitude (easting
    // before northing), so the raw one is destroyed at once and Run owns the new one.
    PJ* pj = proj_normalize_for_visualization(ctx_, raw);
    proj_destroy(raw);
    return Run(pj, x, y);
  }
  // Through a PROJ pipeline definition.
  Coordinate Pipeline(const std::string& definition, double x, double y) const {
    // Run takes ownership of the object proj_create returns.
    return Run(proj_create(ctx_, definition.c_str()), x, y);
  }

 private:
  // Takes ownership of pj and destroys it after one forward transform. A null pj records a failure
  // and yields a default Coordinate. Z and time go in as 0 and only X and Y come back.
  Coordinate Run(PJ* pj, double x, double y) const {
    EXPECT_NE(pj, nullptr);
    if (pj == nullptr) return {};
    const PJ_COORD out = proj_trans(pj, PJ_FWD, proj_coord(x, y, 0, 0));
    proj_destroy(pj);
    return {out.xy.x, out.xy.y};
  }
  PJ_CONTEXT* ctx_;
};

std::string TempPath(const std::string& name) {
  // Places test files under gtest's temporary directory.
  return (std::filesystem::path(testing::TempDir()) / name).string();
}

void WriteFile(const std::string& path, const std::string& text) {
  // Binary mode writes the text byte for byte, so "\r\n" and a byte-order mark reach the file
  // unchanged.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<Coordinate> Vertices(Geometry& geometry) {
  std::vector<Coordinate> out;
  // The callback only copies, so this reads every vertex in the order TransformCoordinates visits
  // them, without altering the geometry.
  geometry.TransformCoordinates([&out](Coordinate& c) { out.push_back(c); });
  return out;
}

// ---------------------------------------------------------------------------------------------
// Names, kinds and axes.

struct SystemCase {
  const char* definition;
  SpatialReferenceKind kind;
  const char* name;
  const char* datum;
  const char* spheroid;
  // Semi-major axis in metres.
  double a;
  // Semi-minor axis in metres.
  double b;
};

TEST(SpatialReference, NamesKindsAndAxesFollowTheEsriForm) {
  // b of WGS 84, derived from its inverse flattening.
  const double wgs84b = SemiMinorFromFlattening(6378137.0, 298.257223563);
  const SystemCase cases[] = {
      {"EPSG:4326", SpatialReferenceKind::Geographic, "GCS_WGS_1984", "D_WGS_1984", "WGS_1984",
       6378137.0, wgs84b},
      {"EPSG:32633", SpatialReferenceKind::Projected, "WGS_1984_UTM_Zone_33N", "D_WGS_1984",
       "WGS_1984", 6378137.0, wgs84b},
      {"EPSG:4267", SpatialReferenceKind::Geographic, "GCS_North_American_1927",
       "D_North_American_1927", "Clarke_1866", 6378206.4, 6356583.8},
      {"EPSG:26715", SpatialReferenceKind::Projected, "NAD_1927_UTM_Zone_15N",
       "D_North_American_1927", "Clarke_1866", 6378206.4, 6356583.8},
      {"EPSG:3857", SpatialReferenceKind::Projected, "WGS_1984_Web_Mercator_Auxiliary_Sphere",
       "D_WGS_1984", "WGS_1984", 6378137.0, wgs84b},
      {"EPSG:4019", SpatialReferenceKind::Geographic, "GCS_GRS_1980", "D_GRS_1980", "GRS_1980",
       6378137.0, SemiMinorFromFlattening(6378137.0, 298.257222101)},
      // A planetary system from the ESRI authority: Mars 2000 on a sphere.
      {"ESRI:104971", SpatialReferenceKind::Geographic, "Mars_2000_(Sphere)", "Mars_2000_(Sphere)",
       "Mars_2000_(Sphere)", 3396190.0, 3396190.0},
      // A compound system counts as its horizontal part.
      {"EPSG:4326+5773", SpatialReferenceKind::Geographic, "GCS_WGS_1984", "D_WGS_1984", "WGS_1984",
       6378137.0, wgs84b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    const auto sr = SpatialReference::FromUserInput(c.definition);
    EXPECT_EQ(sr->Kind(), c.kind);
    EXPECT_EQ(sr->IsGeographic(), c.kind == SpatialReferenceKind::Geographic);
    EXPECT_EQ(sr->IsProjected(), c.kind == SpatialReferenceKind::Projected);
    EXPECT_FALSE(sr->IsUnknown());
    EXPECT_EQ(sr->Name(), c.name);
    EXPECT_EQ(sr->DatumName(), c.datum);
    EXPECT_EQ(sr->SpheroidName(), c.spheroid);
    // Axes are compared to a micrometre, since some expected values are derived from a flattening.
    EXPECT_NEAR(sr->SemiMajorAxis(), c.a, kMetres);
    EXPECT_NEAR(sr->SemiMinorAxis(), c.b, kMetres);
    EXPECT_NE(sr->NativeHandle(), nullptr);

    // The ESRI form names the system at its root and reads back as the same system; so does
    // the WKT2 form.
    const std::string esri = sr->ToEsriWkt();
    // rfind(prefix, 0) can only match at position 0, so this is a starts-with test: the text must
    // open with PROJCS["name" or GEOGCS["name".
    EXPECT_EQ(esri.rfind(std::string(c.kind == SpatialReferenceKind::Projected ? "PROJCS[\""
                                                                               : "GEOGCS[\"") +
                             c.name + "\"",
                         0),
              0u)
        << esri;
    // Reading the ESRI text back gives the same system and keeps the ESRI name.
    const auto fromEsri = SpatialReference::FromWkt(esri);
    EXPECT_TRUE(fromEsri->IsSame(*sr));
    EXPECT_EQ(fromEsri->Name(), c.name);
    // The WKT2 text reads back as the same system too.
    const auto fromWkt2 = SpatialReference::FromWkt(sr->ToWkt2());
    EXPECT_TRUE(fromWkt2->IsSame(*sr));
  }
}

TEST(SpatialReference, FromEpsgMatchesFromUserInput) {
  for (std::int32_t code : {4326, 32633, 4267, 26715}) {
    SCOPED_TRACE(code);
    const auto sr = SpatialReference::FromEpsg(code);
    // The same code through FromUserInput must give the same system and name.
    const auto other = SpatialReference::FromUserInput("EPSG:" + std::to_string(code));
    EXPECT_TRUE(sr->IsSame(*other));
    EXPECT_EQ(sr->Name(), other->Name());
  }
}

TEST(SpatialReference, NonHorizontalDefinitionsAreTheUnknownSystem) {
  const auto unknown = SpatialReference::Unknown();
  // EXPECT_EQ compares pointers: each non-horizontal definition yields the shared Unknown object
  // itself.
  EXPECT_EQ(SpatialReference::FromEpsg(5714), unknown);  // vertical (mean sea level height)
  EXPECT_EQ(SpatialReference::FromEpsg(4978), unknown);  // geocentric WGS 84
  EXPECT_EQ(SpatialReference::FromWkt("LOCAL_CS[\"Site grid\",UNIT[\"metre\",1]]"), unknown);
  // Empty or whitespace-only text also maps to Unknown, with no error.
  EXPECT_EQ(SpatialReference::FromWkt(""), unknown);
  EXPECT_EQ(SpatialReference::FromWkt(" \r\n\t"), unknown);
}

TEST(SpatialReference, UnknownSystem) {
  const auto unknown = SpatialReference::Unknown();
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(SpatialReference::Unknown(), unknown);  // one shared object
  EXPECT_EQ(unknown->Kind(), SpatialReferenceKind::Unknown);
  EXPECT_TRUE(unknown->IsUnknown());
  EXPECT_EQ(unknown->Name(), "Unknown");
  EXPECT_EQ(unknown->DatumName(), "");
  EXPECT_EQ(unknown->SpheroidName(), "");
  EXPECT_EQ(unknown->ToEsriWkt(), "");
  EXPECT_EQ(unknown->ToWkt2(), "");
  EXPECT_EQ(unknown->NativeHandle(), nullptr);
  EXPECT_EQ(unknown->GeographicCoordinateSystem(), nullptr);
  // Unknown has no spheroid, so reading either axis raises InvalidArgument mentioning "unknown".
  ExpectError([&] { (void)unknown->SemiMajorAxis(); }, ErrorNumber::InvalidArgument, "unknown");
  ExpectError([&] { (void)unknown->SemiMinorAxis(); }, ErrorNumber::InvalidArgument, "unknown");
  // Unknown is the same as another unknown system but not WGS 84, checked in both directions.
  EXPECT_TRUE(unknown->IsSame(*SpatialReference::FromWkt("")));
  const auto wgs84 = SpatialReference::FromEpsg(4326);
  EXPECT_FALSE(unknown->IsSame(*wgs84));
  EXPECT_FALSE(wgs84->IsSame(*unknown));
}

TEST(SpatialReference, GeographicBase) {
  const auto utm = SpatialReference::FromEpsg(32633);
  const auto base = utm->GeographicCoordinateSystem();
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->IsGeographic());
  EXPECT_EQ(base->Name(), "GCS_WGS_1984");
  EXPECT_TRUE(base->IsSame(*SpatialReference::FromEpsg(4326)));
  EXPECT_EQ(utm->GeographicCoordinateSystem(), base);   // the same object every time
  EXPECT_EQ(base->GeographicCoordinateSystem(), base);  // a geographic system is its own base

  const auto nad27Utm = SpatialReference::FromEpsg(26715)->GeographicCoordinateSystem();
  EXPECT_EQ(nad27Utm->Name(), "GCS_North_American_1927");
  EXPECT_TRUE(nad27Utm->IsSame(*SpatialReference::FromEpsg(4267)));
}

TEST(SpatialReference, IsSameComparesTheSystemsNotTheObjects) {
  const auto wgs84 = SpatialReference::FromEpsg(4326);
  // Custom spheroid with a = 3396190 and b = 3376200.
  const auto mars = SpatialReference::GeographicOnSpheroid("Mars_2000", 3396190, 3376200);
  struct Pair {
    SpatialReferencePtr a, b;
    bool same;
  };
  // A WKT round trip and a PROJ string of WGS 84 are the same system; another datum, a projected
  // system, or the next UTM zone is not. "Mars_2000" and "GCS_Mars_2000" name one system, while
  // any change to either axis makes another.
  const Pair pairs[] = {
      {wgs84, SpatialReference::FromWkt(wgs84->ToEsriWkt()), true},
      {wgs84, SpatialReference::FromUserInput("+proj=longlat +datum=WGS84 +no_defs"), true},
      {wgs84, SpatialReference::FromEpsg(4267), false},
      {wgs84, SpatialReference::FromEpsg(32633), false},
      {SpatialReference::FromEpsg(32633), SpatialReference::FromEpsg(32634), false},
      {mars, SpatialReference::GeographicOnSpheroid("GCS_Mars_2000", 3396190, 3376200), true},
      // Same names, other spheroid.
      {mars, SpatialReference::GeographicOnSpheroid("Mars_2000", 3396190, 3396190), false},
      {mars, SpatialReference::GeographicOnSpheroid("Mars_2000", 3396000, 3376200), false},
  };
  for (std::size_t i = 0; i < std::size(pairs); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pairs[i].a->IsSame(*pairs[i].b), pairs[i].same);
    // IsSame must be symmetric, so each pair is checked both ways.
    EXPECT_EQ(pairs[i].b->IsSame(*pairs[i].a), pairs[i].same);
  }
}

// ---------------------------------------------------------------------------------------------
// Custom spheroids.

TEST(SpatialReference, GeographicOnSpheroidKeepsNameAndAxes) {
  struct Case {
    const char* given;
    const char* name;
    const char* datum;
    const char* spheroid;
    double a, b;
  };
  // A name without "GCS_" gains it and one with it keeps it. The datum is "D_" plus, and the
  // spheroid is, the name without that prefix.
  const Case cases[] = {
      {"Mars_2000", "GCS_Mars_2000", "D_Mars_2000", "Mars_2000", 3396190.0, 3376200.0},
      {"GCS_Moon", "GCS_Moon", "D_Moon", "Moon", 1737400.0, 1737400.0},  // sphere
      {"Mars 2000 IAU", "GCS_Mars 2000 IAU", "D_Mars 2000 IAU", "Mars 2000 IAU", 3396190.0,
       3376189.8},
      // Axes whose trip through an inverse flattening does not come back bit for bit.
      {"Odd", "GCS_Odd", "D_Odd", "Odd", 6378137.0, 6356752.314245179},
      {"Thirds", "GCS_Thirds", "D_Thirds", "Thirds", 10000000.0 / 3.0,
       10000000.0 / 3.0 - 1.0 / 7.0},
      {"Tiny", "GCS_Tiny", "D_Tiny", "Tiny", 0.1, 0.07},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const auto sr = SpatialReference::GeographicOnSpheroid(c.given, c.a, c.b);
    EXPECT_TRUE(sr->IsGeographic());
    EXPECT_EQ(sr->Name(), c.name);
    EXPECT_EQ(sr->DatumName(), c.datum);
    EXPECT_EQ(sr->SpheroidName(), c.spheroid);
    // EXPECT_EQ: axes come back exactly as given, including ones an inverse flattening would not
    // restore bit for bit.
    EXPECT_EQ(sr->SemiMajorAxis(), c.a);
    EXPECT_EQ(sr->SemiMinorAxis(), c.b);
    EXPECT_EQ(sr->GeographicCoordinateSystem(), sr);
    // A custom geographic system gets the geographic grid of 1e-9.
    EXPECT_EQ(sr->XYResolution(), 1e-9);
    // Written out, it reads back as a geographic system on the same spheroid.
    const auto back = SpatialReference::FromWkt(sr->ToEsriWkt());
    EXPECT_TRUE(back->IsGeographic());
    // After a trip through WKT the axes agree only within 1e-9 of a; b is held to the same
    // absolute bound.
    EXPECT_NEAR(back->SemiMajorAxis(), c.a, 1e-9 * c.a);
    EXPECT_NEAR(back->SemiMinorAxis(), c.b, 1e-9 * c.a);
  }
}

TEST(SpatialReference, GeographicOnSpheroidRejectsBadInput) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each pair must be refused: zero axes, negative axes, zero or negative b, b larger than a, NaN,
  // or infinity.
  const double axes[][2] = {{0, 0},
                            {-6378137, -6356752},
                            {6378137, 0},
                            {6378137, -1},
                            {6356752, 6378137},
                            {nan, 1},
                            {1, nan},
                            {kInf, 1},
                            {kInf, kInf},
                            {-kInf, -kInf}};
  for (const auto& ab : axes) {
    SCOPED_TRACE(std::to_string(ab[0]) + " " + std::to_string(ab[1]));
    ExpectError([&] { SpatialReference::GeographicOnSpheroid("Bad", ab[0], ab[1]); },
                ErrorNumber::InvalidArgument, "semi-axes");
  }
  // An empty name is refused with a message mentioning "name".
  ExpectError([] { SpatialReference::GeographicOnSpheroid("", 1, 1); },
              ErrorNumber::InvalidArgument, "name");
  // "GCS_" alone leaves nothing after the prefix and is refused the same way.
  ExpectError([] { SpatialReference::GeographicOnSpheroid("GCS_", 1, 1); },
              ErrorNumber::InvalidArgument, "name");
}

// ---------------------------------------------------------------------------------------------
// Bad definitions and .prj files.

TEST(SpatialReference, BadDefinitionsRaiseClearErrorsSilently) {
  // stderr is captured for the whole test and must be empty at the end, so none of these failures
  // may print.
  testing::internal::CaptureStderr();
  // Each error quotes the offending definition, here its start, PROJCS["Broken".
  ExpectError([] { SpatialReference::FromWkt("PROJCS[\"Broken\",GEOGCS["); },
              ErrorNumber::InvalidArgument, "PROJCS[\"Broken\"");
  ExpectError([] { SpatialReference::FromWkt("this is no coordinate system"); },
              ErrorNumber::InvalidArgument, "this is no coordinate system");
  ExpectError([] { SpatialReference::FromUserInput("EPSG:999999"); }, ErrorNumber::InvalidArgument,
              "EPSG:999999");
  ExpectError([] { SpatialReference::FromEpsg(999999); }, ErrorNumber::InvalidArgument, "999999");
  // A negative code is quoted with its sign.
  ExpectError([] { SpatialReference::FromEpsg(-4326); }, ErrorNumber::InvalidArgument, "-4326");
  // No access to files from a definition.
  const std::string prj = TempPath("definition_is_a_file.prj");
  // The file holds a valid definition, yet passing its path must still fail.
  WriteFile(prj, SpatialReference::FromEpsg(4326)->ToEsriWkt());
  // The path is not opened as a file, and the error quotes it.
  ExpectError([&] { SpatialReference::FromUserInput(prj); }, ErrorNumber::InvalidArgument,
              "definition_is_a_file");
  // A long definition is quoted by its start only.
  const std::string longText = "GARBAGE" + std::string(500, 'x');
  try {
    SpatialReference::FromWkt(longText);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("GARBAGExxx"), std::string::npos);
    EXPECT_LT(e.Description().size(), 300u) << e.Description();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SpatialReference, FromPrjFile) {
  const auto utm = SpatialReference::FromEpsg(32633);

  const std::string crlf = TempPath("utm33_crlf.prj");
  // A trailing CRLF after the definition is accepted.
  WriteFile(crlf, utm->ToEsriWkt() + "\r\n");
  const auto fromCrlf = SpatialReference::FromPrjFile(crlf);
  EXPECT_TRUE(fromCrlf->IsSame(*utm));
  EXPECT_EQ(fromCrlf->Name(), "WGS_1984_UTM_Zone_33N");

  const std::string bom = TempPath("nad27_bom.prj");
  // A leading UTF-8 byte-order mark is accepted.
  WriteFile(bom, "\xEF\xBB\xBF" + SpatialReference::FromEpsg(4267)->ToEsriWkt());
  EXPECT_EQ(SpatialReference::FromPrjFile(bom)->Name(), "GCS_North_American_1927");

  const std::string empty = TempPath("empty.prj");
  WriteFile(empty, "");
  // An empty file yields the shared Unknown object rather than an error.
  EXPECT_EQ(SpatialReference::FromPrjFile(empty), SpatialReference::Unknown());

  testing::internal::CaptureStderr();
  const std::string missing = TempPath("no_such_file.prj");
  // Removed first, so the file cannot be left over from an earlier run.
  std::filesystem::remove(missing);
  // A missing file is FileNotFound, and the message quotes the path.
  ExpectError([&] { SpatialReference::FromPrjFile(missing); }, ErrorNumber::FileNotFound, missing);
  const std::string broken = TempPath("broken.prj");
  WriteFile(broken, "GEOGCS[\"GCS_Broken\",DATUM[");
  // A file that opens but holds a bad definition is InvalidArgument, and the message quotes the
  // path.
  ExpectError([&] { SpatialReference::FromPrjFile(broken); }, ErrorNumber::InvalidArgument, broken);
  const std::string garbage = TempPath("garbage.prj");
  WriteFile(garbage, "hello world\n");
  ExpectError([&] { SpatialReference::FromPrjFile(garbage); }, ErrorNumber::InvalidArgument,
              garbage);
  // A directory cannot be opened as a file, so it is also FileNotFound.
  ExpectError([&] { SpatialReference::FromPrjFile(testing::TempDir()); }, ErrorNumber::FileNotFound,
              "cannot be opened");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------------------------
// Snapping grids.

TEST(SpatialReference, GridDependsOnTheKind) {
  const auto geographic = SpatialReference::FromEpsg(4326);
  // Geographic systems use a 1e-9° grid from origin −400, with a tolerance ten times the
  // resolution, 1e-8.
  EXPECT_EQ(geographic->XYResolution(), 1e-9);
  EXPECT_EQ(geographic->FalseOriginX(), -400.0);
  EXPECT_EQ(geographic->FalseOriginY(), -400.0);
  EXPECT_DOUBLE_EQ(geographic->XYTolerance(), 1e-8);
  // Projected and unknown systems share the grid 0.0001 from origin −1e8, again with tolerance ten
  // times the resolution, 0.001.
  for (const auto& other : {SpatialReference::FromEpsg(32633), SpatialReference::Unknown()}) {
    SCOPED_TRACE(other->Name());
    EXPECT_EQ(other->XYResolution(), 0.0001);
    EXPECT_EQ(other->FalseOriginX(), -100000000.0);
    EXPECT_EQ(other->FalseOriginY(), -100000000.0);
    EXPECT_DOUBLE_EQ(other->XYTolerance(), 0.001);
  }
}

TEST(SpatialReference, SnapRoundsToTheNearestGridNode) {
  struct Case {
    SpatialReferencePtr sr;
    double x, y, expectedX, expectedY, tolerance;
  };
  const auto geographic = SpatialReference::FromEpsg(4326);
  const auto projected = SpatialReference::FromEpsg(32633);
  // 10.0000000004 lies 0.4 steps of 1e-9 above 10 and rounds down to 10; −33.0000000006 lies 0.6
  // steps below −33 and rounds to −33.000000001. On the 0.0001 grid, −0.00004 goes to 0 and
  // 0.00006 to 0.0001. −400 and 400 lie on the geographic grid already.
  const Case cases[] = {
      {geographic, 10.0000000004, -33.0000000006, 10.0, -33.000000001, 1e-12},
      {geographic, -179.99999999949, 89.99999999951, -179.999999999, 90.0, 1e-12},
      {geographic, -400.0, 400.0, -400.0, 400.0, 0},
      {projected, 500000.12344, 4649776.22346, 500000.1234, 4649776.2235, 1e-7},
      {projected, -0.00004, 0.00006, 0.0, 0.0001, 1e-7},
      {SpatialReference::Unknown(), 1.23456, -9.87654, 1.2346, -9.8765, 1e-7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sr->Name() + " " + std::to_string(c.x));
    double x = c.x, y = c.y;
    c.sr->Snap(x, y);
    // The expected values are decimal, so the snapped doubles are matched within a per-case
    // tolerance rather than exactly.
    EXPECT_NEAR(x, c.expectedX, c.tolerance);
    EXPECT_NEAR(y, c.expectedY, c.tolerance);
    // Snapping a snapped point changes nothing.
    double x2 = x, y2 = y;
    // Snapping an already snapped point must leave it bit for bit the same.
    c.sr->Snap(x2, y2);
    EXPECT_EQ(x2, x);
    EXPECT_EQ(y2, y);
  }
  double x = std::numeric_limits<double>::quiet_NaN(), y = kInf;
  // NaN and infinity pass through Snap unchanged.
  projected->Snap(x, y);
  EXPECT_TRUE(std::isnan(x));
  EXPECT_EQ(y, kInf);
}

// ---------------------------------------------------------------------------------------------
// Spheroids by code.

TEST(SpheroidFromCode, ReadsEpsgThenEsri) {
  struct Case {
    std::int32_t code;
    const char* authority;
    const char* name;
    double a, inverseFlattening;
  };
  // EPSG codes are looked up first, then ESRI's. An ESRI inverse flattening of 0 is a sphere, so b
  // = a.
  const Case cases[] = {
      {7030, "EPSG", "WGS 84", 6378137.0, 298.257223563},
      {7019, "EPSG", "GRS 1980", 6378137.0, 298.257222101},
      {107900, "ESRI", "Mercury_2000_IAU_IAG", 2439700.0, 0},
      {107905, "ESRI", "Mars_2000_IAU_IAG", 3396190.0, 169.894447223612},
      {107971, "ESRI", "Mars_2000_(Sphere)", 3396190.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto spheroid = SpatialReference::SpheroidFromCode(c.code);
    ASSERT_TRUE(spheroid.has_value());
    EXPECT_EQ(spheroid->authority, c.authority);
    EXPECT_EQ(spheroid->code, c.code);
    EXPECT_EQ(spheroid->name, c.name);
    EXPECT_EQ(spheroid->semiMajorAxis, c.a);
    EXPECT_NEAR(spheroid->semiMinorAxis, SemiMinorFromFlattening(c.a, c.inverseFlattening),
                kMetres);
  }
  // WGS 84's b must match 6356752.314245179 to 1e-9 m.
  EXPECT_NEAR(SpatialReference::SpheroidFromCode(7030)->semiMinorAxis, 6356752.314245179, 1e-9);
}

TEST(SpheroidFromCode, UnknownCodesGiveNothingAndPrintNothing) {
  testing::internal::CaptureStderr();
  // Code 1, code 0, a negative code and a huge code all give nullopt, with nothing printed.
  for (std::int32_t code : {1, 0, -7030, 999999999}) {
    EXPECT_FALSE(SpatialReference::SpheroidFromCode(code).has_value()) << code;
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// ---------------------------------------------------------------------------------------------
// Projection.

class Project : public testing::Test {
 protected:
  // Fixture members are built afresh for every test.
  const SpatialReferencePtr wgs84 = SpatialReference::FromEpsg(4326);
  const SpatialReferencePtr utm33 = SpatialReference::FromEpsg(32633);
  const SpatialReferencePtr nad27 = SpatialReference::FromEpsg(4267);
  const SpatialReferencePtr nad27Utm15 = SpatialReference::FromEpsg(26715);
  const SpatialReferencePtr wgs84Utm15 = SpatialReference::FromEpsg(32615);
  // Each test gets its own oracle and PROJ context.
  ProjOracle proj;
};

TEST_F(Project, PointsMatchProjBothWays) {
  struct Case {
    const char* from;
    const char* to;
    double x, y, tolerance;
  };
  // Every pair here is on WGS 84, so PROJ's own choice of operation involves no datum shift and
  // can be compared directly.
  const Case cases[] = {
      {"EPSG:4326", "EPSG:32633", 15.0, 0.0, kMetres},
      {"EPSG:4326", "EPSG:32633", 13.404954, 52.520008, kMetres},
      {"EPSG:4326", "EPSG:32633", 9.5, -45.25, kMetres},
      {"EPSG:32633", "EPSG:4326", 500000.0, 5000000.0, kDegrees},
      {"EPSG:32633", "EPSG:4326", 391779.0, 5820082.0, kDegrees},
      {"EPSG:32633", "EPSG:32634", 391779.0, 5820082.0, kMetres},
      {"EPSG:4326", "EPSG:3857", -73.985, 40.748, kMetres},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " " + std::to_string(c.x));
    Point point(c.x, c.y);
    // Z and M are set so the test can check that projection leaves them untouched.
    point.SetZ(12.5);
    point.SetM(7.0);
    point.SetSpatialReference(SpatialReference::FromUserInput(c.from));
    const auto target = SpatialReference::FromUserInput(c.to);
    // Project changes the point in place and gives it the target reference.
    platform::Project(point, target);
    const Coordinate expected = proj.CrsToCrs(c.from, c.to, c.x, c.y);
    EXPECT_NEAR(point.X(), expected.X, c.tolerance);
    EXPECT_NEAR(point.Y(), expected.Y, c.tolerance);
    EXPECT_EQ(point.Z(), 12.5);
    EXPECT_EQ(point.M(), 7.0);
    // Pointer equality: the point holds the target object itself.
    EXPECT_EQ(point.SpatialReference(), target);
  }
}

TEST_F(Project, PolylineMatchesProjVertexByVertex) {
  const std::vector<std::vector<Coordinate>> parts = {
      {{12.0, 50.0}, {13.5, 51.0}, {15.0, 52.5}, {17.9, 54.0}}, {{14.0, -10.0}, {16.0, -12.0}}};
  Polyline line;
  for (const auto& part : parts) line.AddPath(Path::FromPoints(part));
  line.SetSpatialReference(wgs84);
  platform::Project(line, utm33);
  EXPECT_EQ(line.SpatialReference(), utm33);
  ASSERT_EQ(line.PathCount(), 2);
  for (std::int32_t p = 0; p < 2; ++p) {
    const auto vertices = line.PathAt(p).Vertices();
    const auto& input = parts[static_cast<std::size_t>(p)];
    ASSERT_EQ(vertices.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
      const Coordinate expected = proj.CrsToCrs("EPSG:4326", "EPSG:32633", input[i].X, input[i].Y);
      EXPECT_NEAR(vertices[i].X, expected.X, kMetres) << p << "/" << i;
      EXPECT_NEAR(vertices[i].Y, expected.Y, kMetres) << p << "/" << i;
    }
  }

  // And back again, to the starting coordinates.
  platform::Project(line, wgs84);
  for (std::int32_t p = 0; p < 2; ++p) {
    const auto vertices = line.PathAt(p).Vertices();
    const auto& input = parts[static_cast<std::size_t>(p)];
    for (std::size_t i = 0; i < input.size(); ++i) {
      EXPECT_NEAR(vertices[i].X, input[i].X, kDegrees);
      EXPECT_NEAR(vertices[i].Y, input[i].Y, kDegrees);
    }
  }
}

// Threads projecting through the same two systems at once each get exactly what one thread
// alone gets (every thread keeps its own transformations).
TEST_F(Project, ThreadsProjectingTogetherGetWhatOneThreadGets) {
  const auto pointAt = [](int i) {
    // Gives 2000 distinct UTM 33 points, stepping 97.5 m in x and 131.25 m in y.
    return Coordinate{300000.0 + 97.5 * i, 5000000.0 + 131.25 * i};
  };
  constexpr int kPoints = 2000;
  std::vector<Coordinate> alone(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    Point point(pointAt(i).X, pointAt(i).Y);
    point.SetSpatialReference(utm33);
    platform::Project(point, wgs84);
    // The single-thread results are the reference.
    alone[static_cast<std::size_t>(i)] = point.Coords();
  }
  constexpr int kThreads = 6;
  std::vector<std::vector<Coordinate>> together(kThreads, std::vector<Coordinate>(kPoints));
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // Each thread writes only its own row of together, and t is captured by value.
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPoints; ++i) {
          Point point(pointAt(i).X, pointAt(i).Y);
          point.SetSpatialReference(utm33);
          platform::Project(point, wgs84);
          together[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] = point.Coords();
        }
      });
    }
  }
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kPoints; ++i) {
      const Coordinate& a = alone[static_cast<std::size_t>(i)];
      const Coordinate& b = together[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)];
      // Exact double equality; ASSERT stops at the first mismatch.
      ASSERT_EQ(a.X, b.X) << t << "/" << i;
      ASSERT_EQ(a.Y, b.Y) << t << "/" << i;
    }
  }
}

TEST_F(Project, MultipointEnvelopeAndBag) {
  Multipoint multipoint;
  multipoint.AddPoint(Coordinate{14.0, 45.0});
  multipoint.AddPoint(Coordinate{16.0, 47.0});
  multipoint.SetSpatialReference(wgs84);
  platform::Project(multipoint, utm33);
  ASSERT_EQ(multipoint.PointCount(), 2);
  for (std::int32_t i = 0; i < 2; ++i) {
    const double lon = 14.0 + 2.0 * i, lat = 45.0 + 2.0 * i;
    const Coordinate expected = proj.CrsToCrs("EPSG:4326", "EPSG:32633", lon, lat);
    EXPECT_NEAR(multipoint.PointAt(i).X(), expected.X, kMetres);
    EXPECT_NEAR(multipoint.PointAt(i).Y(), expected.Y, kMetres);
  }

  // An envelope becomes the box around its four projected corners.
  Envelope box(10.0, 40.0, 20.0, 50.0);
  box.SetSpatialReference(wgs84);
  platform::Project(box, utm33);
  // The box is built from the four corners only; edge midpoints play no part.
  double xMin = kInf, yMin = kInf, xMax = -kInf, yMax = -kInf;
  for (const auto& corner :
       {Coordinate{10, 40}, Coordinate{10, 50}, Coordinate{20, 50}, Coordinate{20, 40}}) {
    const Coordinate c = proj.CrsToCrs("EPSG:4326", "EPSG:32633", corner.X, corner.Y);
    xMin = std::min(xMin, c.X);
    yMin = std::min(yMin, c.Y);
    xMax = std::max(xMax, c.X);
    yMax = std::max(yMax, c.Y);
  }
  EXPECT_NEAR(box.XMin(), xMin, kMetres);
  EXPECT_NEAR(box.YMin(), yMin, kMetres);
  EXPECT_NEAR(box.XMax(), xMax, kMetres);
  EXPECT_NEAR(box.YMax(), yMax, kMetres);
  EXPECT_EQ(box.SpatialReference(), utm33);

  // A bag projects each member and puts every one in the target system.
  GeometryBag bag;
  auto point = std::make_shared<Point>(15.5, 48.5);
  auto line = std::make_shared<Polyline>();
  line->AddPath(Path::FromPoints({{13.0, 47.0}, {14.0, 48.0}}));
  bag.AddGeometry(point);
  bag.AddGeometry(line);
  // Only the bag is given a reference, yet after projection each member must hold the target.
  bag.SetSpatialReference(wgs84);
  platform::Project(bag, utm33);
  EXPECT_EQ(bag.SpatialReference(), utm33);
  ASSERT_EQ(bag.GeometryCount(), 2);
  const auto& projectedPoint = static_cast<const Point&>(*bag.GeometryAt(0));
  const Coordinate expected = proj.CrsToCrs("EPSG:4326", "EPSG:32633", 15.5, 48.5);
  EXPECT_NEAR(projectedPoint.X(), expected.X, kMetres);
  EXPECT_NEAR(projectedPoint.Y(), expected.Y, kMetres);
  EXPECT_EQ(projectedPoint.SpatialReference(), utm33);
  const auto& projectedLine = static_cast<const Polyline&>(*bag.GeometryAt(1));
  const Coordinate end = proj.CrsToCrs("EPSG:4326", "EPSG:32633", 14.0, 48.0);
  EXPECT_NEAR(projectedLine.PathAt(0).PointAt(1).X, end.X, kMetres);
  EXPECT_NEAR(projectedLine.PathAt(0).PointAt(1).Y, end.Y, kMetres);
}

TEST_F(Project, NeverShiftsTheDatum) {
  // Between geographic systems the numbers stay as they are, bit for bit.
  Point point(-93.25, 44.95);
  point.SetSpatialReference(nad27);
  platform::Project(point, wgs84);
  EXPECT_EQ(point.X(), -93.25);
  EXPECT_EQ(point.Y(), 44.95);
  EXPECT_EQ(point.SpatialReference(), wgs84);

  // NAD27 UTM 15N to WGS 84 UTM 15N: inverse UTM on Clarke 1866, forward UTM on WGS 84, the
  // longitude and latitude untouched in between.
  const std::string noShift =
      "+proj=pipeline +step +inv +proj=utm +zone=15 +ellps=clrk66 "
      "+step +proj=utm +zone=15 +ellps=WGS84";
  const std::string inverseOnly =
      "+proj=pipeline +step +inv +proj=utm +zone=15 +ellps=clrk66 "
      "+step +proj=unitconvert +xy_in=rad +xy_out=deg";
  for (const auto& c : {Coordinate{480000.0, 4978000.0}, Coordinate{320000.0, 3500000.0},
                        Coordinate{690000.0, 5600000.0}}) {
    SCOPED_TRACE(std::to_string(c.X) + " " + std::to_string(c.Y));
    Point utm(c.X, c.Y);
    utm.SetSpatialReference(nad27Utm15);
    platform::Project(utm, wgs84Utm15);
    const Coordinate expected = proj.Pipeline(noShift, c.X, c.Y);
    EXPECT_NEAR(utm.X(), expected.X, kMetres);
    EXPECT_NEAR(utm.Y(), expected.Y, kMetres);
    // PROJ's own choice would shift the datum by tens of metres; we must not.
    const Coordinate shifted = proj.CrsToCrs("EPSG:26715", "EPSG:32615", c.X, c.Y);
    // Over 1 m from PROJ's shifted result, so agreement with the no-shift pipeline above cannot be
    // by chance.
    EXPECT_GT(std::hypot(utm.X() - shifted.X, utm.Y() - shifted.Y), 1.0);

    Point geographic(c.X, c.Y);
    geographic.SetSpatialReference(nad27Utm15);
    // NAD27 UTM 15N to WGS 84 geographic is just the inverse UTM on Clarke 1866.
    platform::Project(geographic, wgs84);
    const Coordinate lonLat = proj.Pipeline(inverseOnly, c.X, c.Y);
    EXPECT_NEAR(geographic.X(), lonLat.X, kDegrees);
    EXPECT_NEAR(geographic.Y(), lonLat.Y, kDegrees);
  }
}

TEST_F(Project, SameSystemsOnlyChangeTheReference) {
  // Same system through another object, both unknown, no reference at all: coordinates stay
  // bit for bit, the reference becomes the target.
  struct Case {
    SpatialReferencePtr from, to;
  };
  // The same system through another object, both systems unknown, and a null source paired with
  // Unknown.
  const Case cases[] = {
      {wgs84, SpatialReference::FromWkt(wgs84->ToEsriWkt())},
      {utm33, SpatialReference::FromUserInput("EPSG:32633")},
      {SpatialReference::Unknown(), SpatialReference::Unknown()},
      {nullptr, SpatialReference::Unknown()},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    Polyline line;
    line.AddPath(Path::FromPoints({{12.123456789012, 45.987654321098}, {13.5, 46.25}}));
    line.SetSpatialReference(cases[i].from);
    // A snapshot taken before projection, for a bit-for-bit comparison afterwards.
    const auto before = Vertices(line);
    platform::Project(line, cases[i].to);
    EXPECT_EQ(line.SpatialReference(), cases[i].to);
    const auto after = Vertices(line);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < after.size(); ++k) {
      EXPECT_EQ(after[k].X, before[k].X);
      EXPECT_EQ(after[k].Y, before[k].Y);
    }
  }
}

TEST_F(Project, UnknownAgainstKnownRaises) {
  struct Case {
    SpatialReferencePtr from, to;
    const char* named;
  };
  // A null source behaves like Unknown; the message names whichever side is known.
  const Case cases[] = {
      {SpatialReference::Unknown(), wgs84, "GCS_WGS_1984"},
      {utm33, SpatialReference::Unknown(), "WGS_1984_UTM_Zone_33N"},
      {nullptr, utm33, "WGS_1984_UTM_Zone_33N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    Point point(15.0, 45.0);
    point.SetSpatialReference(c.from);
    ExpectError([&] { platform::Project(point, c.to); }, ErrorNumber::InvalidArgument,
                std::string("Cannot project between an unknown coordinate system and ") + c.named);
    // On failure the point keeps its coordinates and its original reference.
    EXPECT_EQ(point.X(), 15.0);
    EXPECT_EQ(point.Y(), 45.0);
    EXPECT_EQ(point.SpatialReference(), c.from);
  }
  Point point(15.0, 45.0);
  point.SetSpatialReference(wgs84);
  // A null target is ObjectNotSet, unlike the InvalidArgument above.
  ExpectError([&] { platform::Project(point, nullptr); }, ErrorNumber::ObjectNotSet,
              "spatial reference");
}

TEST_F(Project, TrueCurvesAreDensifiedFirst) {
  // A circle of 10 km in UTM: every vertex of the projected ring, taken back to UTM by PROJ,
  // lies on the circle.
  const Coordinate center{500000.0, 5000000.0};
  const double radius = 10000.0;
  Path circle;
  circle.AddSegment(std::make_unique<CircularArc>(CircularArc::Circle(center, radius, false)));
  Polygon polygon;
  polygon.AddRing(Ring(std::move(circle)));
  polygon.SetSpatialReference(utm33);
  platform::Project(polygon, wgs84);
  EXPECT_FALSE(polygon.HasTrueCurves());
  // Densification must give at least 9 points.
  ASSERT_GE(polygon.PointCount(), 9);
  for (std::int32_t i = 0; i < polygon.PointCount(); ++i) {
    const Coordinate lonLat = polygon.PointAt(i);
    const Coordinate back = proj.CrsToCrs("EPSG:4326", "EPSG:32633", lonLat.X, lonLat.Y);
    // Each vertex, taken back to UTM, must lie within radius/1000 = 10 m of the circle.
    EXPECT_NEAR(std::hypot(back.X - center.X, back.Y - center.Y), radius, radius / 1000) << i;
  }

  // Between geographic systems nothing is densified.
  Polygon arcs;
  Path path;
  path.AddSegment(std::make_unique<CircularArc>(CircularArc::Circle({10.0, 50.0}, 1.0, false)));
  arcs.AddRing(Ring(std::move(path)));
  arcs.SetSpatialReference(nad27);
  // Between geographic systems no coordinate changes, so the arcs stay true curves.
  platform::Project(arcs, wgs84);
  EXPECT_TRUE(arcs.HasTrueCurves());
}

TEST_F(Project, FailureLeavesTheGeometryUnchanged) {
  // One vertex beyond the pole, after a true curve: nothing is projected, nothing densified.
  Polyline line;
  Path path;
  path.AddSegment(std::make_unique<CircularArc>(
      CircularArc::FromThreePoints({14.0, 45.0}, {15.0, 46.0}, {16.0, 45.0})));
  // Latitude 95 lies beyond the pole and cannot be projected.
  path.AddPoint({16.0, 95.0});
  line.AddPath(std::move(path));
  line.SetSpatialReference(wgs84);
  ASSERT_TRUE(line.HasTrueCurves());
  const auto before = Vertices(line);
  ExpectError([&] { platform::Project(line, utm33); }, ErrorNumber::InvalidArgument,
              "Cannot project the point");
  // The arc is still a true curve, so no densified copy was kept after the failure.
  EXPECT_TRUE(line.HasTrueCurves());
  EXPECT_EQ(line.SpatialReference(), wgs84);
  const auto after = Vertices(line);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].X, before[k].X);
    EXPECT_EQ(after[k].Y, before[k].Y);
  }

  // Infinite coordinates, and an envelope with a corner beyond the pole.
  Point infinite(kInf, 45.0);
  infinite.SetSpatialReference(wgs84);
  // An infinite X fails with the same message, and the point keeps its values.
  ExpectError([&] { platform::Project(infinite, utm33); }, ErrorNumber::InvalidArgument,
              "Cannot project the point");
  EXPECT_EQ(infinite.X(), kInf);
  EXPECT_EQ(infinite.SpatialReference(), wgs84);

  // The box's top corners lie at latitude 100.
  Envelope box(10.0, 80.0, 20.0, 100.0);
  box.SetSpatialReference(wgs84);
  // The message names both systems.
  ExpectError([&] { platform::Project(box, utm33); }, ErrorNumber::InvalidArgument,
              "GCS_WGS_1984 to WGS_1984_UTM_Zone_33N");
  EXPECT_EQ(box.YMax(), 100.0);
  EXPECT_EQ(box.SpatialReference(), wgs84);
}

TEST_F(Project, PolygonVerticesMatchProjAndStayShared) {
  // A 50-vertex ring with a hole in UTM 33N, to its own geographic base: every vertex agrees
  // with PROJ to 1e-12 degrees, Z and M are kept, and each segment still starts exactly where
  // the previous one ends (a vertex shared by two segments is projected to one value).
  constexpr double kTight = 1e-12;
  Polygon polygon;
  for (const auto& [cx, cy, r, n] :
       {std::tuple{391779.0, 5820082.0, 800.0, 50}, std::tuple{391779.0, 5820082.0, 150.0, 12}}) {
    std::vector<Coordinate> points;
    for (int i = 0; i < n; ++i) {
      // The outer ring steps by negative angles and the hole by positive ones, so they run
      // opposite ways.
      const double a = (r > 500 ? -2.0 : 2.0) * 3.14159265358979 * i / n;
      // The x radius cycles through 1, 1.1 and 1.2 times r with i % 3, making the ring irregular.
      Coordinate c{cx + r * (1 + 0.1 * (i % 3)) * std::cos(a), cy + r * std::sin(a)};
      // Z and M differ at every vertex, so any mix-up between vertices would show.
      c.Z = 100.0 + i;
      c.M = 0.5 * i;
      points.push_back(c);
    }
    polygon.AddRing(Ring::FromPoints(points));
  }
  polygon.SetSpatialReference(utm33);
  std::vector<Coordinate> input = Vertices(polygon);
  const SpatialReferencePtr base = utm33->GeographicCoordinateSystem();
  platform::Project(polygon, base);
  EXPECT_EQ(polygon.SpatialReference(), base);
  const std::vector<Coordinate> output = Vertices(polygon);
  ASSERT_EQ(output.size(), input.size());
  for (std::size_t k = 0; k < input.size(); ++k) {
    const Coordinate expected = proj.CrsToCrs("EPSG:32633", "EPSG:4326", input[k].X, input[k].Y);
    EXPECT_NEAR(output[k].X, expected.X, kTight) << k;
    EXPECT_NEAR(output[k].Y, expected.Y, kTight) << k;
    EXPECT_EQ(output[k].Z, input[k].Z) << k;
    EXPECT_EQ(output[k].M, input[k].M) << k;
  }
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r) {
    const Ring& ring = polygon.RingAt(r);
    // Starting at 1, each segment's start is compared exactly with the previous segment's end.
    for (std::int32_t i = 1; i < ring.SegmentCount(); ++i) {
      EXPECT_EQ(ring.SegmentAt(i).From().X, ring.SegmentAt(i - 1).To().X) << r << "/" << i;
      EXPECT_EQ(ring.SegmentAt(i).From().Y, ring.SegmentAt(i - 1).To().Y) << r << "/" << i;
    }
    EXPECT_TRUE(ring.IsClosed()) << r;
  }
}

TEST_F(Project, FailureInALaterPartLeavesEarlierPartsUnchanged) {
  // Straight geometries are projected where they are: nothing may be written before every
  // coordinate of every part has been projected.
  auto line = std::make_shared<Polyline>();
  line->AddPath(Path::FromPoints({{13.0, 47.0}, {14.0, 48.0}, {15.0, 47.5}}));
  // The second member lies at latitude 95 and fails.
  auto beyondThePole = std::make_shared<Point>(15.0, 95.0);
  GeometryBag bag;
  bag.AddGeometry(line);
  bag.AddGeometry(beyondThePole);
  bag.SetSpatialReference(wgs84);
  // The line gets its own reference so the test can check it is left unchanged.
  line->SetSpatialReference(wgs84);
  const auto before = Vertices(*line);
  // The message prints the failing point to six decimals, then both system names.
  ExpectError([&] { platform::Project(bag, utm33); }, ErrorNumber::InvalidArgument,
              "Cannot project the point (15.000000, 95.000000) from GCS_WGS_1984 to "
              "WGS_1984_UTM_Zone_33N");
  const auto after = Vertices(*line);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].X, before[k].X) << k;
    EXPECT_EQ(after[k].Y, before[k].Y) << k;
  }
  EXPECT_EQ(bag.SpatialReference(), wgs84);
  EXPECT_EQ(line->SpatialReference(), wgs84);

  // The same within one polygon: its last vertex fails, the first ones stay as they were.
  Polygon polygon;
  // Only the last vertex, at latitude 91, is bad.
  polygon.AddRing(Ring::FromPoints({{14.0, 45.0}, {14.0, 46.0}, {15.0, 46.0}, {15.0, 91.0}}));
  polygon.SetSpatialReference(wgs84);
  ExpectError([&] { platform::Project(polygon, utm33); }, ErrorNumber::InvalidArgument,
              "Cannot project the point (15.000000, 91.000000)");
  EXPECT_EQ(polygon.RingAt(0).PointAt(0).X, 14.0);
  EXPECT_EQ(polygon.RingAt(0).PointAt(1).Y, 46.0);
  EXPECT_EQ(polygon.SpatialReference(), wgs84);
}

TEST_F(Project, VertexArraysGetTheBitsTheirPathGets) {
  // Both directions between a projected system and its base, and between two projected
  // systems; a NaN vertex is left as it is, as in a path.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    SpatialReferencePtr from, to;
    std::vector<Coordinate> points;
  };
  const std::vector<Case> cases = {
      {"to the geographic base", utm33, wgs84,
       {{391779.0, 5820082.0}, {391779.5, 5820182.25}, {401779.0, 5820082.0}, {391779.0, 5820082.0}}},
      {"from the geographic base", wgs84, utm33, {{13.4, 52.5}, {13.5, 52.6}, {14.9, 52.0}}},
      {"between two zones", utm33, wgs84Utm15, {{391779.0, 5820082.0}, {500000.0, 0.0}}},
      {"a NaN vertex", wgs84, utm33, {{13.4, 52.5}, {nan, 52.6}, {14.9, 52.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Path path = Path::FromPoints(c.points);
    path.SetSpatialReference(c.from);
    // The path's projection is the reference that the raw arrays must match.
    platform::Project(path, c.to);
    std::vector<double> x, y;
    for (const Coordinate& p : c.points) {
      x.push_back(p.X);
      y.push_back(p.Y);
    }
    // The same input as separate X and Y arrays, projected in place.
    platform::ProjectVertices(c.from, c.to, x, y);
    const auto vertices = path.Vertices();
    ASSERT_EQ(vertices.size(), x.size());
    for (std::size_t k = 0; k < x.size(); ++k) {
      // For a NaN vertex, X stays NaN and Y is left as given.
      if (std::isnan(c.points[k].X)) {
        EXPECT_TRUE(std::isnan(x[k]));
        EXPECT_EQ(y[k], c.points[k].Y);
        continue;
      }
      // bit_cast compares bit patterns, so even a last-bit difference or a different sign of zero
      // fails.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(x[k]), std::bit_cast<std::uint64_t>(vertices[k].X)) << k;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(y[k]), std::bit_cast<std::uint64_t>(vertices[k].Y)) << k;
    }
  }

  // A vertex that cannot be projected: the same failure, and no vertex written.
  std::vector<double> x = {14.0, 14.0, 15.0, 15.0}, y = {45.0, 46.0, 46.0, 91.0};
  ExpectError([&] { platform::ProjectVertices(wgs84, utm33, x, y); },
              ErrorNumber::InvalidArgument,
              "Cannot project the point (15.000000, 91.000000) from GCS_WGS_1984 to "
              "WGS_1984_UTM_Zone_33N");
  // Both arrays must be exactly as they were before the call.
  EXPECT_EQ(x, (std::vector<double>{14.0, 14.0, 15.0, 15.0}));
  EXPECT_EQ(y, (std::vector<double>{45.0, 46.0, 46.0, 91.0}));
}

// Projection between a system and its geographic base gives, bit for bit, what GDAL's
// coordinate transformation gives for the same points, in both directions, for systems of
// every common method and axis layout (easting first, northing first, westing and southing,
// feet, ESRI definitions, Web Mercator), and fails on the same points.
TEST_F(Project, GivesTheBitsOfGdalsTransformation) {
  const char* const systems[] = {"EPSG:32633", "EPSG:2193",  "EPSG:2053",   "EPSG:3857",
                                 "EPSG:27700", "EPSG:2154",  "EPSG:5070",   "EPSG:2263",
                                 "EPSG:3031",  "EPSG:28992", "EPSG:2056",   "EPSG:3035",
                                 "EPSG:6933",  "ESRI:54009", "ESRI:102003", "EPSG:22275"};
  for (const char* code : systems) {
    SCOPED_TRACE(code);
    const SpatialReferencePtr system = SpatialReference::FromUserInput(code);
    const SpatialReferencePtr base = system->GeographicCoordinateSystem();
    OGRSpatialReference ogrSystem, ogrBase;
    ASSERT_EQ(ogrSystem.SetFromUserInput(code), OGRERR_NONE);
    // Traditional GIS order puts longitude or easting first, the order Project uses.
    ogrSystem.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // CloneGeogCS returns a new object, which the unique_ptr owns and frees.
    std::unique_ptr<OGRSpatialReference> ogrBaseOwned(ogrSystem.CloneGeogCS());
    ogrBaseOwned->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> inverse(
        OGRCreateCoordinateTransformation(&ogrSystem, ogrBaseOwned.get()));
    std::unique_ptr<OGRCoordinateTransformation> forward(
        OGRCreateCoordinateTransformation(ogrBaseOwned.get(), &ogrSystem));
    ASSERT_TRUE(inverse && forward);
    // Points around the system's area of use, from its centre in longitude and latitude.
    double west = 0, south = 0, east = 0, north = 0;
    const char* area = nullptr;
    // The area of use comes in degrees.
    ASSERT_TRUE(ogrSystem.GetAreaOfUse(&west, &south, &east, &north, &area));
    // An area crossing the antimeridian has east < west; adding 360 puts the midpoint inside it,
    // and the next line returns it to ±180. For example, west 160 and east −170 become 160..190,
    // centre 175.
    if (east < west) east += 360;
    double cx = (west + east) / 2, cy = (south + north) / 2;
    if (cx > 180) cx -= 360;
    int centred = 0;
    // Projects the centre in place into system coordinates.
    forward->Transform(1, &cx, &cy, nullptr, &centred);
    std::vector<double> x, y;
    // A 20×20 grid with offsets −10..9 in steps of about 15 km, uneven so no point falls on a
    // round value.
    for (int i = 0; i < 400; ++i) {
      x.push_back(cx + (i % 20 - 10) * 15013.7);
      y.push_back(cy + (i / 20 - 10) * 14987.3);
    }
    for (const bool toBase : {true, false}) {
      SCOPED_TRACE(toBase ? "to the base" : "from the base");
      std::vector<double> ours = x, oursY = y, theirs = x, theirsY = y;
      if (!toBase) {
        // Longitudes and latitudes: project the grid first, keeping the points that project.
        ours.clear();
        oursY.clear();
        std::vector<int> ok(x.size());
        std::vector<double> gx = x, gy = y;
        // The grid is taken to longitude and latitude first; points that fail or come out
        // non-finite are dropped, so the from-base pass tests only valid inputs.
        inverse->Transform(static_cast<int>(gx.size()), gx.data(), gy.data(), nullptr, ok.data());
        for (std::size_t k = 0; k < gx.size(); ++k)
          if (ok[k] && std::isfinite(gx[k]) && std::isfinite(gy[k])) {
            ours.push_back(gx[k]);
            oursY.push_back(gy[k]);
          }
        theirs = ours;
        theirsY = oursY;
      }
      std::vector<int> ok(theirs.size());
      (toBase ? inverse : forward)
          ->Transform(static_cast<int>(theirs.size()), theirs.data(), theirsY.data(), nullptr,
                      ok.data());
      for (std::size_t k = 0; k < ours.size(); ++k) {
        // One point per ProjectVertices call: a failure leaves the whole array unwritten, which
        // would hide the other points' results.
        std::vector<double> px = {ours[k]}, py = {oursY[k]};
        // A point counts as a GDAL success only with its flag set and finite outputs.
        const bool gdalOk = ok[k] && std::isfinite(theirs[k]) && std::isfinite(theirsY[k]);
        bool projected = true;
        try {
          platform::ProjectVertices(toBase ? system : base, toBase ? base : system, px, py);
        } catch (const platform::Error&) {
          projected = false;
        }
        // Both libraries must fail on exactly the same points.
        ASSERT_EQ(projected, gdalOk) << k;
        if (!projected) continue;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(px[0]), std::bit_cast<std::uint64_t>(theirs[k]))
            << k;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(py[0]), std::bit_cast<std::uint64_t>(theirsY[k]))
            << k;
      }
    }
  }
}

// An X of Web Mercator too far out to be a place (infinite, or beyond 25,000 turns round the
// world) fails at once instead of keeping the projection busy for ever; X values of that many
// turns and fewer still give GDAL's wrapped longitude.
TEST_F(Project, FarOutWebMercatorFailsAtOnce) {
  const SpatialReferencePtr mercator = SpatialReference::FromEpsg(3857);
  const SpatialReferencePtr base = mercator->GeographicCoordinateSystem();
  for (const double far : {1e30, -1e20, 1e13, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(far);
    // The first vertex is ordinary; a failure must leave both arrays untouched, that vertex
    // included.
    std::vector<double> x = {1000.0, far}, y = {2000.0, 0.0};
    EXPECT_THROW(platform::ProjectVertices(mercator, base, x, y), platform::Error);
    EXPECT_EQ(x[1], far);  // the arrays as they were
  }
  // 1e12 m is just under 25,000 turns of 2π × 6378137 ≈ 40,075,017 m, so it still wraps. −3e7 m is
  // about −269.5° of longitude, which wraps to about 90.5°, and Y 1e30 gives latitude 90.
  std::vector<double> x = {1e12, -3e7}, y = {0.0, 1e30};
  platform::ProjectVertices(mercator, base, x, y);
  EXPECT_NEAR(x[0], 72.8411958, 1e-6);
  EXPECT_NEAR(x[1], 90.5054148, 1e-6);
  EXPECT_EQ(y[1], 90.0);
}

TEST_F(Project, EmptyGeometriesOnlyChangeTheReference) {
  Point point;
  point.SetSpatialReference(wgs84);
  // An empty point only takes the target reference.
  platform::Project(point, utm33);
  EXPECT_TRUE(point.IsEmpty());
  EXPECT_EQ(point.SpatialReference(), utm33);

  Polyline line;
  line.SetSpatialReference(utm33);
  // An empty polyline only takes the target reference.
  platform::Project(line, wgs84);
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_EQ(line.SpatialReference(), wgs84);

  Envelope box;
  box.SetSpatialReference(wgs84);
  // An empty envelope stays empty and only takes the target reference.
  platform::Project(box, utm33);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(box.SpatialReference(), utm33);
}

}  // namespace
}  // namespace platform
