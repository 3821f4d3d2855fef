// Tests of the Calculate Geometry measure table and of the geometry options record: every case
// pinned row by row against its texts typed out again, the field-box order and flags, the
// lookups at and past the edges of a case, the kind of a spatial reference, and the record's
// invariants.
#include "quillon/calc_geometry/GeometryMeasureTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/spatialref/SpatialReference.h"

namespace {

using platform::GeometryType;
using quillon::CoordinateSystemKind;
using quillon::GeometryMeasure;
using Kind = CoordinateSystemKind;
using M = GeometryMeasure;

// One typed-out row of a case: its caption, the two default field names, the two labels and the
// measure. An empty secondField marks a single-field measure, and HasSecondField is checked
// against it.
struct ExpectedRow {
  std::string caption, firstField, secondField, firstLabel, secondLabel;
  GeometryMeasure measure;
};

// Key of a case (shape and kind) with its title and rows in box order. A row's position in rows
// plus one is its box number.
struct ExpectedCase {
  GeometryType shape;
  Kind kind;
  std::string title;
  std::vector<ExpectedRow> rows;
};

// The measure table, typed out again independently of the code.
const std::vector<ExpectedCase>& ListedCases() {
  // A function-local static is built on the first call and returned by reference, so every test
  // reads the same vector. It holds twelve cases, three kinds for each of four shapes, listed as
  // Projected, Geographic, Other.
  static const std::vector<ExpectedCase> cases = {
      {GeometryType::Point,
       Kind::Projected,
       "Point Feature Class:  Projected Coordinate System",
       {{"Coordinates", "X_Coord", "Y_Coord", "Projected X-Coordinate", "Projected Y-Coordinate",
         M::PointCoordinates},
        {"Longitude / Latitude", "Longitude", "Latitude", "Longitude", "Latitude",
         M::PointLongitudeLatitude}}},
      {GeometryType::Point,
       Kind::Geographic,
       "Point Feature Class:  Geographic Coordinate System",
       {{"Longitude / Latitude", "Longitude", "Latitude", "Longitude", "Latitude",
         M::PointCoordinates}}},
      {GeometryType::Point,
       Kind::Other,
       "Point Feature Class:  Unknown Coordinate System",
       {{"Coordinates", "X_Coord", "Y_Coord", "X-Coordinate", "Y-Coordinate",
         M::PointCoordinates}}},
      {GeometryType::Multipoint,
       Kind::Projected,
       "Multipoint Feature Class:  Projected Coordinate System",
       {{"Centroid", "Cent_X", "Cent_Y", "Centroid X-Coordinate", "Centroid Y-Coordinate",
         M::MeanCentroid},
        {"Sph. Centroid", "Sph_Cen_X", "Sph_Cen_Y", "Spherical Centroid X-Coordinate",
         "Spherical Centroid Y-Coordinate", M::SpheroidalCentroid},
        {"Number of Points", "Points", "", "Point Count", "", M::PointCount}}},
      {GeometryType::Multipoint,
       Kind::Geographic,
       "Multipoint Feature Class:  Geographic Coordinate System",
       {{"Sph. Centroid", "Sph_Cen_X", "Sph_Cen_Y", "Spherical Centroid X-Coordinate",
         "Spherical Centroid Y-Coordinate", M::SpheroidalCentroid},
        {"Number of Points", "Points", "", "Point Count", "", M::PointCount}}},
      {GeometryType::Multipoint,
       Kind::Other,
       "Multipoint Feature Class:  Unknown Coordinate System",
       {{"Centroid", "Cent_X", "Cent_Y", "Centroid X-Coordinate", "Centroid Y-Coordinate",
         M::MeanCentroid},
        {"Number of Points", "Points", "", "Point Count", "", M::PointCount}}},
      {GeometryType::Polyline,
       Kind::Projected,
       "Polyline Feature Class:  Projected Coordinate System",
       {{"Plan. Length", "Plan_Len", "", "Planimetric Length", "", M::PlanarLength},
        {"Spheroidal Length", "Sph_Len", "", "Spheroidal Length", "", M::SpheroidalLength},
        {"Starting Point", "Start_X", "Start_Y", "Start Point X-Coordinate",
         "Start Point Y-Coordinate", M::StartPoint},
        {"Midpoint", "Mid_X", "Mid_Y", "Projected Midpoint X-Coordinate",
         "Projected Midpoint Y-Coordinate", M::PlanarMidpoint},
        {"Spheroidal Midpoint", "Sph_Mid_X", "Sph_Mid_Y", "Spheroidal Midpoint X-Coordinate",
         "Spheroidal Midpoint Y-Coordinate", M::SpheroidalMidpoint},
        {"Ending Point", "End_X", "End_Y", "End Point X-Coordinate", "End Point Y-Coordinate",
         M::EndPoint},
        {"Projected Azimuth", "Prj_Az", "", "Projected Azimuth", "", M::PlanarAzimuth},
        {"Sph. Start Azimuth", "Start_Az", "", "Spheroidal Start Azimuth", "",
         M::SpheroidalStartAzimuth},
        {"Sph. End Azimuth", "End_Az", "", "Spheroidal End Azimuth", "", M::SpheroidalEndAzimuth},
        {"Number of Parts", "Parts", "", "Count of Sub-Polylines", "", M::PartCount},
        {"Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount}}},
      {GeometryType::Polyline,
       Kind::Geographic,
       "Polyline Feature Class:  Geographic Coordinate System",
       {{"Spheroidal Length", "Sph_Len", "", "Spheroidal Length", "", M::SpheroidalLength},
        {"Starting Point", "Start_X", "Start_Y", "Start Point Longitude", "Start Point Latitude",
         M::StartPoint},
        {"Midpoint", "Mid_X", "Mid_Y", "Spheroidal Midpoint Longitude",
         "Spheroidal Midpoint Latitude", M::SpheroidalMidpoint},
        {"Ending Point", "End_X", "End_Y", "End Point Longitude", "End Point Latitude",
         M::EndPoint},
        {"Start Azimuth", "Start_Az", "", "Spheroidal Start Azimuth", "",
         M::SpheroidalStartAzimuth},
        {"End Azimuth", "End_Az", "", "Spheroidal End Azimuth", "", M::SpheroidalEndAzimuth},
        {"Number of Parts", "Parts", "", "Count of Sub-Polylines", "", M::PartCount},
        {"Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount}}},
      {GeometryType::Polyline,
       Kind::Other,
       "Polyline Feature Class:  Unknown Coordinate System",
       {{"Length", "Length", "", "Length", "", M::PlanarLength},
        {"Starting Point", "Start_X", "Start_Y", "Start Point X-Coordinate",
         "Start Point Y-Coordinate", M::StartPoint},
        {"Midpoint", "Mid_X", "Mid_Y", "Midpoint X-Coordinate", "Midpoint Y-Coordinate",
         M::PlanarMidpoint},
        {"Ending Point", "End_X", "End_Y", "End Point X-Coordinate", "End Point Y-Coordinate",
         M::EndPoint},
        {"Average Azimuth", "Azimuth", "", "Average Azimuth", "", M::PlanarAzimuth},
        {"Number of Parts", "Parts", "", "Count of Sub-Polylines", "", M::PartCount},
        {"Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount}}},
      {GeometryType::Polygon,
       Kind::Projected,
       "Polygon Feature Class:  Projected Coordinate System",
       {{"Plan. Area", "Plan_Area", "", "Planimetric Area", "", M::PlanarArea},
        {"Spherical Area", "Sph_Area", "", "Spherical Area", "", M::SphericalArea},
        {"Plan. Centroid", "Cent_X", "Cent_Y", "Planimetric Centroid X-Coordinate",
         "Planimetric Centroid Y-Coordinate", M::PlanarCentroid},
        {"Sph. Centroid", "Sph_Cen_X", "Sph_Cen_Y", "Spherical Centroid X-Coordinate",
         "Spherical Centroid Y-Coordinate", M::SphericalCentroid},
        {"Plan. Perimeter", "Pl_Perim", "", "Projected Perimeter Length", "", M::PlanarPerimeter},
        {"Sph. Perimeter", "Sph_Perim", "", "Spheroidal Perimeter Length", "",
         M::SpheroidalPerimeter},
        {"Number of Parts", "Parts", "", "Count of Sub-Polygons", "", M::PartCount},
        {"Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount}}},
      {GeometryType::Polygon,
       Kind::Geographic,
       "Polygon Feature Class:  Geographic Coordinate System",
       {{"Sph. Area", "Sph_Area", "", "Spherical Area", "", M::SphericalArea},
        {"Sph. Centroid", "Longitude", "Latitude", "Spherical Centroid X-Coordinate",
         "Spherical Centroid Y-Coordinate", M::SphericalCentroid},
        {"Perimeter Length", "Sph_Len", "", "Spheroidal Perimeter Length", "",
         M::SpheroidalPerimeter},
        {"Number of Parts", "Parts", "", "Count of Sub-Polygons", "", M::PartCount},
        {"Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount}}},
      {GeometryType::Polygon,
       Kind::Other,
       "Polygon Feature Class:  Unknown Coordinate System",
       {{"Area", "Poly_Area", "", "Area", "", M::PlanarArea},
        {"Centroid", "X_Coord", "Y_Coord", "Centroid X-Coordinate", "Centroid Y-Coordinate",
         M::PlanarCentroid},
        {"Perimeter Length", "Length", "", "Perimeter Length", "", M::PlanarPerimeter},
        {"Number of Parts", "Parts", "", "Count of Sub-Polygons", "", M::PartCount},
        {"Number of Vertices", "Vertices", "", "Number of Vertices", "", M::VertexCount}}},
  };
  return cases;
}

// Used as SCOPED_TRACE text so that a failing assertion names its case by title.
std::string CaseName(const ExpectedCase& c) { return c.title; }

TEST(GeometryMeasureTable, EveryCaseMatchesItsRowsCharacterForCharacter) {
  // Asserting the count first stops the test here if a case was lost or added, instead of
  // comparing the table only in part.
  ASSERT_EQ(ListedCases().size(), 12u);
  for (const ExpectedCase& expected : ListedCases()) {
    SCOPED_TRACE(CaseName(expected));
    EXPECT_EQ(quillon::GeometryCaseTitle(expected.shape, expected.kind), expected.title);
    const auto rows = quillon::GeometryMeasureRows(expected.shape, expected.kind);
    // ASSERT and not EXPECT: the loop below indexes both vectors by i, so a size mismatch must end
    // the test before expected.rows is read out of range.
    ASSERT_EQ(rows.size(), expected.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("box " + std::to_string(i + 1));
      const ExpectedRow& want = expected.rows[i];
      // Box numbers are 1-based and contiguous: row i carries box i+1. For example, the third
      // Polyline Projected row, "Starting Point", is box 3.
      EXPECT_EQ(rows[i].Box, static_cast<int>(i + 1));
      EXPECT_EQ(rows[i].Caption, want.caption);
      EXPECT_EQ(rows[i].FirstField, want.firstField);
      EXPECT_EQ(rows[i].SecondField, want.secondField);
      EXPECT_EQ(rows[i].FirstLabel, want.firstLabel);
      EXPECT_EQ(rows[i].SecondLabel, want.secondLabel);
      EXPECT_EQ(rows[i].Measure, want.measure);
      // A typed second field such as "" on "Number of Points" means HasSecondField must be false.
      // "Start_Y" on "Starting Point" means it must be true.
      EXPECT_EQ(rows[i].HasSecondField(), !want.secondField.empty());
      // Boxes 7 to 11 have one field box only.
      if (i + 1 >= 7) {
        // The field-box layout gives boxes 7 to 11 a single box each, so no case may put a
        // two-field measure there. For example, Polyline Projected box 7 is "Projected Azimuth"
        // with one field.
        EXPECT_FALSE(rows[i].HasSecondField());
      }

      // Looking up each listed box number must give back the same row. The ASSERT that follows
      // ends the test before a missing result is dereferenced.
      const auto looked =
          quillon::LookUpGeometryMeasure(expected.shape, expected.kind, static_cast<int>(i + 1));
      ASSERT_TRUE(looked.has_value());
      EXPECT_EQ(looked->Caption, want.caption);
      EXPECT_EQ(looked->Measure, want.measure);
    }
    // The box after the last row is hidden: no row.
    EXPECT_FALSE(quillon::LookUpGeometryMeasure(expected.shape, expected.kind,
                                                static_cast<int>(rows.size() + 1)));
  }
}

// Checks the row count of each case against numbers given separately from the typed rows.
TEST(GeometryMeasureTable, RowCountsPerCase) {
  struct Count {
    GeometryType shape;
    int projected, geographic, other;
  };
  const Count counts[] = {{GeometryType::Point, 2, 1, 1},
                          {GeometryType::Multipoint, 3, 2, 2},
                          {GeometryType::Polyline, 11, 8, 7},
                          {GeometryType::Polygon, 8, 5, 5}};
  for (const Count& c : counts) {
    // GeometryType is traced by its integer value.
    SCOPED_TRACE(static_cast<int>(c.shape));
    EXPECT_EQ(quillon::GeometryMeasureRows(c.shape, Kind::Projected).size(),
              static_cast<std::size_t>(c.projected));
    EXPECT_EQ(quillon::GeometryMeasureRows(c.shape, Kind::Geographic).size(),
              static_cast<std::size_t>(c.geographic));
    EXPECT_EQ(quillon::GeometryMeasureRows(c.shape, Kind::Other).size(),
              static_cast<std::size_t>(c.other));
  }
}

TEST(GeometryMeasureTable, LookupOutsideACaseGivesNothing) {
  // Box numbers outside the case, including the ones the dialog hides.
  for (int box : {-1, 0, 2, 11, 12}) {
    // Point Geographic has only box 1. So 2 is the box just past its end, and 11 is valid in other
    // cases but not in this one.
    EXPECT_FALSE(quillon::LookUpGeometryMeasure(GeometryType::Point, Kind::Geographic, box)) << box;
  }
  // Polyline Projected is the largest case, with 11 rows. So box 11 is found and 12 is not.
  EXPECT_TRUE(quillon::LookUpGeometryMeasure(GeometryType::Polyline, Kind::Projected, 11));
  EXPECT_FALSE(quillon::LookUpGeometryMeasure(GeometryType::Polyline, Kind::Projected, 12));
  // Shape types and kinds without a case: no rows, no title, no field box in use.
  const auto noKind = static_cast<Kind>(3);
  struct NoCase {
    GeometryType shape;
    Kind kind;
  };
  // Null, Envelope and Bag have no case under any kind, and Polygon and Point get out-of-range
  // kinds. Each pair must give empty rows, an empty title, no lookup and seventeen false flags.
  const NoCase noCases[] = {{GeometryType::Null, Kind::Projected},
                            {GeometryType::Envelope, Kind::Geographic},
                            {GeometryType::Bag, Kind::Other},
                            {GeometryType::Polygon, noKind},
                            {GeometryType::Point, static_cast<Kind>(-1)}};
  for (const NoCase& c : noCases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.shape)) + "/" +
                 std::to_string(static_cast<int>(c.kind)));
    EXPECT_TRUE(quillon::GeometryMeasureRows(c.shape, c.kind).empty());
    EXPECT_EQ(quillon::GeometryCaseTitle(c.shape, c.kind), "");
    EXPECT_FALSE(quillon::LookUpGeometryMeasure(c.shape, c.kind, 1));
    // Value-initialised, so all 17 flags are false.
    const std::array<bool, 17> none{};
    EXPECT_EQ(quillon::GeometryFieldBoxesInUse(c.shape, c.kind), none);
  }
}

// Boxes 1 to 6 take two slots each (indices 0 to 11) and boxes 7 to 11 take one each (12 to 16).
// FieldBoxIndex and FieldBoxName must agree with this order.
TEST(GeometryMeasureTable, FieldBoxesStandInTheirFixedOrder) {
  // Each name is cbx, then the box number, then the field number. For example, box 10 field 1 is
  // "cbx101" at index 15, and box 11 is "cbx111" at index 16.
  const char* names[17] = {"cbx11", "cbx12", "cbx21", "cbx22",  "cbx31", "cbx32",
                           "cbx41", "cbx42", "cbx51", "cbx52",  "cbx61", "cbx62",
                           "cbx71", "cbx81", "cbx91", "cbx101", "cbx111"};
  int index = 0;
  for (int box = 1; box <= 11; ++box) {
    // Two fields for boxes up to 6, one after that, matching the slot counts above.
    for (int field = 1; field <= (box <= 6 ? 2 : 1); ++field) {
      SCOPED_TRACE(names[index]);
      EXPECT_EQ(quillon::FieldBoxIndex(box, field), index);
      EXPECT_EQ(quillon::FieldBoxName(box, field), names[index]);
      ++index;
    }
  }
  // 6×2 + 5×1 = 17, so the loops visited every slot exactly once.
  EXPECT_EQ(index, 17);
  // Field boxes that do not exist.
  const int missing[][2] = {{7, 2}, {11, 2}, {0, 1}, {12, 1}, {-3, 1}, {1, 0}, {1, 3}};
  for (const auto& m : missing) {
    EXPECT_EQ(quillon::FieldBoxIndex(m[0], m[1]), -1) << m[0] << "," << m[1];
    EXPECT_EQ(quillon::FieldBoxName(m[0], m[1]), "") << m[0] << "," << m[1];
  }
}

TEST(GeometryMeasureTable, FieldBoxesInUseFollowTheCaseLayout) {
  // T and F keep the 17-wide flag rows readable. Each position is a field-box index as
  // FieldBoxIndex numbers them.
  constexpr bool T = true, F = false;
  using Flags = std::array<bool, 17>;
  struct FlagCase {
    GeometryType shape;
    Kind kind;
    Flags flags;
  };
  // Worked example for Polygon Projected, 8 rows: single rows 1, 2, 5 and 6 set indices 0, 2, 8
  // and 10. Two-field rows 3 and 4 set 4, 5 and 6, 7. Rows 7 and 8 set 12 and 13. Indices 1, 3, 9,
  // 11 and 14 to 16 stay false.
  const FlagCase cases[] = {
      // The worked example: a projected polygon layer.
      {GeometryType::Polygon, Kind::Projected, {T, F, T, F, T, T, T, T, T, F, T, F, T, T, F, F, F}},
      // Every box of a projected polyline, cbx52 and cbx62 in use.
      {GeometryType::Polyline,
       Kind::Projected,
       {T, F, T, F, T, T, T, T, T, T, T, T, T, T, T, T, T}},
      // Geographic polyline: box 5 and 6 are single-field azimuths.
      {GeometryType::Polyline,
       Kind::Geographic,
       {T, F, T, T, T, T, T, T, T, F, T, F, T, T, F, F, F}},
      {GeometryType::Point, Kind::Projected, {T, T, T, T, F, F, F, F, F, F, F, F, F, F, F, F, F}},
      {GeometryType::Point, Kind::Geographic, {T, T, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F}},
      {GeometryType::Multipoint,
       Kind::Projected,
       {T, T, T, T, T, F, F, F, F, F, F, F, F, F, F, F, F}},
      {GeometryType::Polygon,
       Kind::Geographic,
       {T, F, T, T, T, F, T, F, T, F, F, F, F, F, F, F, F}},
  };
  // Each hand-written flag array is compared whole, traced by the case title.
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(quillon::GeometryCaseTitle(c.shape, c.kind));
    EXPECT_EQ(quillon::GeometryFieldBoxesInUse(c.shape, c.kind), c.flags);
  }
  // In every case a flag is set exactly where the row has a default name.
  for (const ExpectedCase& expected : ListedCases()) {
    SCOPED_TRACE(expected.title);
    // Starts all false, and only rows present set flags. Boxes past a case's last row therefore
    // stay false, such as 14 to 16 for an 8-row case.
    Flags want{};
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
      // By the formula, box 3 gives indices 4 and 5, box 6 gives 10 and 11, and box 9 gives 14.
      const std::size_t box = i + 1;
      // First field box of box N at 2N-2 (N up to 6) or N+5; the second at 2N-1.
      want[box <= 6 ? 2 * box - 2 : box + 5] = true;
      // The second index is reached only for rows with a second name. Those all sit in boxes up to
      // 6, as the first test proves.
      if (!expected.rows[i].secondField.empty()) want[2 * box - 1] = true;
    }
    EXPECT_EQ(quillon::GeometryFieldBoxesInUse(expected.shape, expected.kind), want);
  }
}

// Pins the enum's integer values and what ReturnCoordinateSystemKind gives for several references.
TEST(GeometryMeasureTable, KindOfASpatialReference) {
  // Other is 0, so "kind 0" in MeasuresThatNeedTheSpheroid means Other, and 3 and -1 above fall
  // outside the defined kinds.
  EXPECT_EQ(static_cast<int>(Kind::Other), 0);
  EXPECT_EQ(static_cast<int>(Kind::Projected), 1);
  EXPECT_EQ(static_cast<int>(Kind::Geographic), 2);
  // A null reference is expected to give Other rather than fail.
  EXPECT_EQ(quillon::ReturnCoordinateSystemKind(nullptr), Kind::Other);
  EXPECT_EQ(quillon::ReturnCoordinateSystemKind(platform::SpatialReference::Unknown()),
            Kind::Other);
  EXPECT_EQ(quillon::ReturnCoordinateSystemKind(platform::SpatialReference::FromEpsg(4326)),
            Kind::Geographic);
  EXPECT_EQ(quillon::ReturnCoordinateSystemKind(platform::SpatialReference::FromEpsg(32633)),
            Kind::Projected);
  // A geographic system on a spheroid given only by a name and two axes is expected to be
  // Geographic, the same as the EPSG 4326 reference.
  EXPECT_EQ(quillon::ReturnCoordinateSystemKind(platform::SpatialReference::GeographicOnSpheroid(
                "Mars_2000", 3396190.0, 3376200.0)),
            Kind::Geographic);
}

// Splits the 22 listed measures into 8 that use the spheroid and 14 that do not. It then checks
// that no row of an Other case offers one of the 8.
TEST(GeometryMeasureTable, MeasuresThatNeedTheSpheroid) {
  // Spherical area and spherical centroid count as spheroid measures too. This matches the
  // "spheroidal and spherical measures" text checked later.
  const GeometryMeasure spheroidal[] = {M::SpheroidalCentroid,   M::SpheroidalLength,
                                        M::SpheroidalMidpoint,   M::SpheroidalStartAzimuth,
                                        M::SpheroidalEndAzimuth, M::SphericalArea,
                                        M::SphericalCentroid,    M::SpheroidalPerimeter};
  const GeometryMeasure planar[] = {M::PointCoordinates, M::PointLongitudeLatitude,
                                    M::MeanCentroid,     M::PointCount,
                                    M::PlanarLength,     M::StartPoint,
                                    M::PlanarMidpoint,   M::EndPoint,
                                    M::PlanarAzimuth,    M::PartCount,
                                    M::VertexCount,      M::PlanarArea,
                                    M::PlanarCentroid,   M::PlanarPerimeter};
  for (GeometryMeasure m : spheroidal) EXPECT_TRUE(quillon::MeasureUsesSpheroid(m)) << int(m);
  for (GeometryMeasure m : planar) EXPECT_FALSE(quillon::MeasureUsesSpheroid(m)) << int(m);
  // Cases of kind 0 offer no spheroidal or spherical measure.
  for (GeometryType shape : {GeometryType::Point, GeometryType::Multipoint, GeometryType::Polyline,
                             GeometryType::Polygon}) {
    // Every row of an Other case must be planar. SpheroidalMeasuresNeedUsableAxes relies on this
    // at its end, where it passes with no spheroid at all.
    for (const auto& row : quillon::GeometryMeasureRows(shape, Kind::Other)) {
      EXPECT_FALSE(quillon::MeasureUsesSpheroid(row.Measure)) << row.Caption;
    }
  }
}

// A record as the dialog's OK builds it for a projected polygon layer with boxes 1 and 3 ticked.
class GeometryOptionsRecord : public ::testing::Test {
 protected:
  // Builds the record before each test. Box 1 is single-field and box 3 two-field, the flags come
  // from the same Polygon Projected case, and the axes are finite with major above minor. An
  // untouched record therefore reports no problem.
  void SetUp() override {
    // Layer is a shared pointer, so BrokenInvariantsAreNamed can reset it to reach the no-layer
    // message.
    options.Layer = std::make_shared<platform::FeatureLayer>(
        platform::DataSource{"/nowhere", platform::WorkspaceType::Shapefile, "parcels"});
    options.AllRecords = true;
    // Each request is {box, first field name, second field name}. An empty second name marks a
    // single-field request.
    options.Requests = {{1, "Plan_Area", ""}, {3, "Cent_X", "Cent_Y"}};
    options.FieldBoxInUse =
        quillon::GeometryFieldBoxesInUse(GeometryType::Polygon, Kind::Projected);
    options.SpheroidName = "WGS_1984";
    options.SemiMajorAxis = 6378137.0;
    options.SemiMinorAxis = 6356752.314245179;
  }
  // Runs the case-aware check against the case the fixture was built for. The one-argument
  // overload takes no shape or kind, so it can only judge the record on its own.
  std::string Problem() const {
    return quillon::GeometryOptionsProblem(options, GeometryType::Polygon, Kind::Projected);
  }
  quillon::GeometryOptions options;
};

TEST_F(GeometryOptionsRecord, WorkedExampleIsSound) {
  EXPECT_EQ(quillon::GeometryOptionsProblem(options), "");
  EXPECT_EQ(Problem(), "");
  // Names are kept as typed: an emptied first name and odd letter case pass unchanged.
  options.Requests = {{1, "", ""}, {3, " cent_x ", "CENT_Y"}};
  EXPECT_EQ(Problem(), "");
  EXPECT_EQ(options.Requests[1].FirstField, " cent_x ");
  // Only box 7 ticked.
  options.Requests = {{7, "Parts", ""}};
  EXPECT_EQ(Problem(), "");
}

TEST_F(GeometryOptionsRecord, BrokenInvariantsAreNamed) {
  struct Broken {
    const char* what;
    std::vector<quillon::MeasureRequest> requests;
    const char* messagePart;
  };
  // Boxes 1 to 11 and then 11 again make twelve requests. The message must mention 12 measures.
  std::vector<quillon::MeasureRequest> twelve;
  for (std::int16_t n = 1; n <= 11; ++n) twelve.push_back({n, "F", ""});
  twelve.push_back({11, "F", ""});
  // Together these require a record with at least one request, boxes within 1 to 11, strictly
  // ascending box numbers (equal is "twice", lower is "out of order") and no second name on boxes
  // 7 to 11.
  const Broken cases[] = {
      {"no request", {}, "request no measure"},
      {"twelve requests", twelve, "12 measures"},
      {"box 0", {{0, "A", ""}}, "Measure box 0 does not exist"},
      {"box 12", {{12, "A", ""}}, "Measure box 12 does not exist"},
      {"negative box", {{-1, "A", ""}}, "Measure box -1 does not exist"},
      {"box twice", {{3, "A", "B"}, {3, "C", "D"}}, "requested twice"},
      {"descending", {{3, "A", "B"}, {1, "C", ""}}, "out of order"},
      {"second name on box 7", {{7, "Parts", "X"}}, "one field box only"},
  };
  for (const Broken& b : cases) {
    SCOPED_TRACE(b.what);
    options.Requests = b.requests;
    const std::string problem = quillon::GeometryOptionsProblem(options);
    EXPECT_NE(problem.find(b.messagePart), std::string::npos) << problem;
    EXPECT_EQ(Problem(), problem);  // the case check reports the record's own problem first
  }
  // One valid request is restored so that the missing layer is the only fault left, and its
  // message is compared whole.
  options.Requests = {{1, "Plan_Area", ""}};
  options.Layer.reset();
  EXPECT_EQ(quillon::GeometryOptionsProblem(options),
            "The geometry options name no feature layer.");
}

// Checks against the layer's case: whether the box is offered, the row's field count, whether the
// flags match, and whether a case exists.
TEST_F(GeometryOptionsRecord, RequestsMustFitTheLayersCase) {
  // Box 9 does not exist for a projected polygon (8 boxes).
  options.Requests = {{9, "X", ""}};
  // Box 9 lies within 1 to 11, so the record check passes it. Polygon Projected has only 8 rows,
  // though, and the message carries the case title and that count.
  EXPECT_NE(Problem().find("Measure box 9 is not offered for a Polygon Feature Class:  "
                           "Projected Coordinate System (8 boxes)."),
            std::string::npos)
      << Problem();
  // Box 1 is a one-field measure in this case.
  options.Requests = {{1, "Plan_Area", "Y"}};
  // Box 1 here is the single-field "Plan. Area", so the second name "Y" is rejected, naming the
  // row by its caption.
  EXPECT_NE(Problem().find("(\"Plan. Area\") has one field"), std::string::npos) << Problem();
  // Flags from another layer's case.
  options.Requests = {{1, "Plan_Area", ""}};
  // Polygon Geographic flags differ from Projected ones, first at index 3 (the second field of box
  // 2). The record no longer matches the Polygon Projected case.
  options.FieldBoxInUse = quillon::GeometryFieldBoxesInUse(GeometryType::Polygon, Kind::Geographic);
  EXPECT_NE(Problem().find("field boxes in use do not match"), std::string::npos) << Problem();
  // No case for the shape type.
  EXPECT_NE(quillon::GeometryOptionsProblem(options, GeometryType::Envelope, Kind::Projected)
                .find("has no measures for shape type 5"),
            std::string::npos);
}

TEST_F(GeometryOptionsRecord, SpheroidalMeasuresNeedUsableAxes) {
  // Together with nan below, these let the pairs test non-finite axes as well as zero, negative
  // and inverted ones.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Every pair is unusable: a zero or negative axis, NaN or infinity, a minor above the major
  // (6400000 > 6378137), or a major of 5 below a minor of 3376200.
  const double bad[][2] = {{0.0, 6356752.0},       {6378137.0, 0.0}, {-6378137.0, 6356752.0},
                           {nan, 6356752.0},       {6378137.0, inf}, {inf, inf},
                           {6378137.0, 6400000.0}, {5.0, 3376200.0}};
  for (const auto& axes : bad) {
    SCOPED_TRACE(std::to_string(axes[0]) + ", " + std::to_string(axes[1]));
    options.SemiMajorAxis = axes[0];
    options.SemiMinorAxis = axes[1];
    // Box 2 of Polygon Projected is Spherical Area, which needs the spheroid.
    options.Requests = {{2, "Sph_Area", ""}};  // spherical area
    // Only the start of the message is matched. The text after "The semi-" depends on which axis
    // is at fault.
    EXPECT_NE(Problem().find("cannot be used for spheroidal and spherical measures: The semi-"),
              std::string::npos)
        << Problem();
    // Planar measures do not use the spheroid: unusable axes are no problem for them.
    options.Requests = {{1, "Plan_Area", ""}, {3, "Cent_X", "Cent_Y"}, {8, "Vertices", ""}};
    // Areas, centroids and vertex counts on the plane pass with the same bad axes; box 8 is the
    // single-field Vertices row.
    EXPECT_EQ(Problem(), "");
  }
  // A layer of unknown coordinate system: the dialog may hold no spheroid at all.
  options.SpheroidName.clear();
  // Zero axes would fail for a spheroidal measure, but every Other row is planar, so this record
  // must still pass.
  options.SemiMajorAxis = 0.0;
  options.SemiMinorAxis = 0.0;
  options.Requests = {{1, "Poly_Area", ""}, {2, "X_Coord", "Y_Coord"}};
  // Flags are switched to the Other case so that the flag comparison matches. Box 2 there is the
  // two-field centroid X_Coord and Y_Coord.
  options.FieldBoxInUse = quillon::GeometryFieldBoxesInUse(GeometryType::Polygon, Kind::Other);
  EXPECT_EQ(quillon::GeometryOptionsProblem(options, GeometryType::Polygon, Kind::Other), "");
}

}  // namespace
