// Cursors: geometry round trips of every kind through shapefiles, file-geodatabase classes and
// classes in feature datasets (read back with plain OGR), search with where clauses and
// spatial filters, update in place, delete, buffered insert, interleaved cursors, recycling,
// and syncing to disk on every exit path.
#include "platform/geodatabase/Cursor.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"
#include "support/GeometryBuilders.h"

namespace {

using namespace quillon::test;
using Cursor = GeodatabaseTest;

// Each parameterised suite runs once per target; shapefiles get no OBJECTID field and number rows
// from 0, while both geodatabase targets share one data.gdb and number from 1.
enum class Target { Shapefile, Geodatabase, FeatureDataset };

struct Output {
  std::shared_ptr<platform::FeatureClass> featureClass;
  std::string ogrPath;   // what plain OGR opens
  std::string ogrLayer;  // "" for shapefiles
};

Output CreateClass(const TempFolder& folder, Target target, const std::string& name,
                   GeometryType type, bool hasZ = false,
                   std::vector<platform::Field> attributes = {}) {
  auto reference = platform::SpatialReference::FromEpsg(32633);
  auto fields = MakeClassFields(type, reference, attributes,
                                target == Target::Shapefile ? "" : "OBJECTID", hasZ);
  Output out;
  if (target == Target::Shapefile) {
    auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder.Path());
    out.featureClass = ws->CreateFeatureClass(name, fields, 1, "Shape");
    out.ogrPath = folder / (name + ".shp");
  } else {
    auto factory = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase);
    // Without the IsWorkspace check, the second class created in the same test would try to create
    // data.gdb again.
    auto ws = factory->IsWorkspace(folder / "data.gdb") ? factory->OpenFromFile(folder / "data.gdb")
                                                        : factory->Create(folder.Path(), "data");
    if (target == Target::Geodatabase) {
      out.featureClass = ws->CreateFeatureClass(name, fields, 1, "Shape");
    } else {
      auto names = ws->FeatureDatasetNames();
      // An empty list means this is the first feature-dataset class of the test; after that,
      // Survey is opened rather than created.
      auto dataset = names.empty() ? ws->CreateFeatureDataset("Survey", reference)
                                   : ws->OpenFeatureDataset("Survey");
      out.featureClass = dataset->CreateFeatureClass(name, fields, 1, "Shape");
    }
    out.ogrPath = folder / "data.gdb";
    out.ogrLayer = name;
  }
  return out;
}

platform::GeometryPtr TwoPaths() {
  auto polyline = std::make_shared<platform::Polyline>();
  polyline->AddPath(platform::Path::FromPoints({{0, 0}, {1, 1}}));
  polyline->AddPath(platform::Path::FromPoints({{2, 2}, {3, 3}, {4, 2}}));
  return polyline;
}

// Three rings: the 0..10 square, a separate triangle at 20..30, and the 2..4 square inside the
// first, which is its hole. The expected WKT lists the 0..10 square, its hole and the triangle as
// three separate polygons.
platform::GeometryPtr TwoPartsAndAHole() {
  return quillon::test::MakePolygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}},
                                     {{20, 20}, {20, 30}, {30, 20}},
                                     {{2, 2}, {4, 2}, {4, 4}, {2, 4}}});
}

// A straight piece from (-1,0) to (0,0), an arc through (1,1) ending at (2,0), then a straight
// piece to (3,0). A shapefile cannot store the arc, so its length is compared with a 1e-3 relative
// tolerance.
platform::GeometryPtr ArcPath() {
  auto polyline = std::make_shared<platform::Polyline>();
  platform::Path path;
  path.AddPoint({-1, 0});
  path.AddPoint({0, 0});
  path.AddSegment(std::make_unique<platform::CircularArc>(
      platform::CircularArc::FromThreePoints({0, 0}, {1, 1}, {2, 0})));
  path.AddPoint({3, 0});
  polyline->AddPath(std::move(path));
  return polyline;
}

// A full circle of radius 2 about (5,5), built from one arc segment; its area is 4π, about 12.566.
platform::GeometryPtr Circle() {
  auto polygon = std::make_shared<platform::Polygon>();
  platform::Path path;
  path.AddSegment(
      std::make_unique<platform::CircularArc>(platform::CircularArc::Circle({5, 5}, 2, false)));
  polygon->AddRing(platform::Ring(std::move(path)));
  return polygon;
}

platform::GeometryPtr ZLine() {
  auto polyline = std::make_shared<platform::Polyline>();
  polyline->AddPoint({0, 0, 10});
  polyline->AddPoint({1, 2, 20});
  return polyline;
}

// An empty WKT skips the exact text comparison; arc and circle are instead checked for
// CIRCULARSTRING and by length and area.
struct RoundTrip {
  std::string name;
  GeometryType type;
  std::function<platform::GeometryPtr()> make;
  bool hasZ;
  std::string shapefileWkt;    // as plain OGR reads it back (rings unorganised)
  std::string geodatabaseWkt;  // "" when checked below instead
};

std::vector<RoundTrip> RoundTrips() {
  return {
      {"point", GeometryType::Point, [] { return std::make_shared<platform::Point>(1, 2); }, false,
       "POINT (1 2)", "POINT (1 2)"},
      {"multipoint", GeometryType::Multipoint,
       [] {
         return std::make_shared<platform::Multipoint>(
             quillon::test::MakeMultipoint({{1, 2}, {3, 4}}));
       },
       false, "MULTIPOINT ((1 2),(3 4))", "MULTIPOINT ((1 2),(3 4))"},
      {"polyline", GeometryType::Polyline, TwoPaths, false,
       "MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 2))", "MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 2))"},
      // Stored as components: A, its hole, B; each ring keeps its orientation.
      {"polygon", GeometryType::Polygon, TwoPartsAndAHole, false,
       "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((2 2,4 2,4 4,2 4,2 2)),((20 20,20 30,30 20,20 "
       "20)))",
       "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((2 2,4 2,4 4,2 4,2 2)),((20 20,20 30,30 20,20 "
       "20)))"},
      // Shapefile Z types always carry M; GDAL reads the zeros it wrote back.
      {"polyline z", GeometryType::Polyline, ZLine, true, "LINESTRING ZM (0 0 10 0,1 2 20 0)",
       "MULTILINESTRING Z ((0 0 10,1 2 20))"},
      {"arc", GeometryType::Polyline, ArcPath, false, "", ""},
      {"circle", GeometryType::Polygon, Circle, false, "", ""},
  };
}

class CursorRoundTrip : public GeodatabaseTest, public ::testing::WithParamInterface<Target> {};

TEST_P(CursorRoundTrip, EveryGeometryKindComesBackAsWritten) {
  int index = 0;
  for (const auto& c : RoundTrips()) {
    // A fresh name per case (c0, c1, …) lets every class coexist in the same folder or
    // geodatabase.
    const std::string name = "c" + std::to_string(index++);
    Output out = CreateClass(folder_, GetParam(), name, c.type, c.hasZ);
    const platform::GeometryPtr original = c.make();
    {
      auto cursor = out.featureClass->Insert(true);
      auto buffer = out.featureClass->CreateFeatureBuffer();
      buffer->SetShape(original);
      // InsertFeature returns the new row's OID: 0 for a shapefile's first record, 1 for a
      // geodatabase's.
      EXPECT_EQ(cursor->InsertFeature(*buffer), GetParam() == Target::Shapefile ? 0 : 1) << c.name;
      buffer->SetShape(nullptr);
      cursor->InsertFeature(*buffer);  // a null shape
    }
    const auto rows = quillon::test::ReadWithOgr(out.ogrPath, out.ogrLayer);
    ASSERT_EQ(rows.size(), 2u) << c.name;
    const std::string& expected =
        GetParam() == Target::Shapefile ? c.shapefileWkt : c.geodatabaseWkt;
    if (!expected.empty()) {
      EXPECT_EQ(rows[0].wkt, expected) << c.name;
    }
    EXPECT_EQ(rows[1].wkt, "") << c.name;
    // True curves survive only in geodatabases; in a shapefile the arcs come back as plain
    // vertices.
    if (c.name == "arc" || c.name == "circle") {
      const bool curves = rows[0].wkt.find("CIRCULARSTRING") != std::string::npos;
      EXPECT_EQ(curves, GetParam() != Target::Shapefile) << c.name << ": " << rows[0].wkt;
    }

    // Our own reading: same structure, same measures, the class's spatial reference.
    auto cursor = out.featureClass->Search(nullptr, false);
    auto feature = cursor->NextFeature();
    ASSERT_TRUE(feature) << c.name;
    auto shape = feature->Shape();
    EXPECT_EQ(shape->Type(), c.type);
    ASSERT_TRUE(shape->SpatialReference());
    EXPECT_EQ(shape->SpatialReference()->Name(), "WGS_1984_UTM_Zone_33N");
    // Points and multipoints are not polycurves, so they skip the part, length and area checks.
    if (auto* curve = dynamic_cast<platform::Polycurve*>(shape.get())) {
      const auto& before = static_cast<const platform::Polycurve&>(*original);
      EXPECT_EQ(curve->PartCount(), before.PartCount()) << c.name;
      EXPECT_NEAR(curve->Length(), before.Length(),
                  before.Length() * (GetParam() == Target::Shapefile ? 1e-3 : 1e-9))
          << c.name;
      EXPECT_EQ(curve->HasTrueCurves(), before.HasTrueCurves() && GetParam() != Target::Shapefile)
          << c.name;
      if (c.type == GeometryType::Polygon) {
        const double area = static_cast<const platform::Polygon&>(before).Area();
        // For the circle, the shapefile tolerance of 5e-3 allows about 0.063 of area lost to
        // densifying.
        EXPECT_NEAR(static_cast<platform::Polygon&>(*curve).Area(), area,
                    std::abs(area) * (GetParam() == Target::Shapefile ? 5e-3 : 1e-9))
            << c.name;
      }
    }
    if (c.hasZ) {
      EXPECT_EQ(static_cast<platform::Polyline&>(*shape).PointAt(1).Z, 20);
    }
    // A row stored with a null shape reads back as an empty geometry of the class's type, not as a
    // null pointer.
    auto nullShape = cursor->NextFeature();
    ASSERT_TRUE(nullShape);
    EXPECT_TRUE(nullShape->Shape()->IsEmpty());
    EXPECT_EQ(nullShape->Shape()->Type(), c.type);
    EXPECT_FALSE(cursor->NextFeature());
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, CursorRoundTrip,
                         ::testing::Values(Target::Shapefile, Target::Geodatabase,
                                           Target::FeatureDataset));

// ---- a class of ten squares ------------------------------------------------------------------

class CursorOnSquares : public GeodatabaseTest, public ::testing::WithParamInterface<Target> {
 protected:
  // Inserts ten 5 by 5 squares at x = 0, 10, …, 90, square i carrying Value i and Label "sqi". The
  // single buffer is refilled for each insert.
  void SetUp() override {
    out_ = CreateClass(folder_, GetParam(), "squares", GeometryType::Polygon, false,
                       {MakeField("Value", FieldType::Double, 16, 8),
                        MakeField("Label", FieldType::String, 0, 0, 10)});
    auto cursor = out_.featureClass->Insert(true);
    auto buffer = out_.featureClass->CreateFeatureBuffer();
    const int value = buffer->Fields().FindField("Value");
    const int label = buffer->Fields().FindField("Label");
    for (int i = 0; i < 10; ++i) {
      const double x = 10.0 * i;
      buffer->SetShape(quillon::test::MakePolygon({{{x, 0}, {x, 5}, {x + 5, 5}, {x + 5, 0}}}));
      buffer->SetValue(value, platform::Variant{1.0 * i});
      buffer->SetValue(label, platform::Variant{"sq" + std::to_string(i)});
      cursor->InsertFeature(*buffer);
    }
  }
  int Field(const char* name) const { return out_.featureClass->FindField(name); }
  // Drains the cursor, so it can be called only once per cursor.
  std::vector<std::int32_t> Oids(platform::Cursor& cursor) const {
    std::vector<std::int32_t> oids;
    while (auto row = cursor.NextRow()) oids.push_back(row->OID());
    return oids;
  }
  std::int32_t FirstOid() const { return GetParam() == Target::Shapefile ? 0 : 1; }

  Output out_;
};

TEST_P(CursorOnSquares, SearchHonoursWhereClausesAndSpatialFilters) {
  auto& fc = *out_.featureClass;
  platform::QueryFilter where;
  where.whereClause = "Value >= 7";
  auto cursor = fc.Search(&where, false);
  EXPECT_EQ(Oids(*cursor),
            (std::vector<std::int32_t>{FirstOid() + 7, FirstOid() + 8, FirstOid() + 9}));

  platform::SpatialFilter spatial;
  // Square 1 spans x 10..15, square 2 spans 20..25 and square 3 spans 30..35, so the box at x
  // 12..31 overlaps all three. The where clause then drops sq2, leaving squares 1 and 3.
  spatial.geometry =
      std::make_shared<platform::Envelope>(12, 1, 31, 2);  // touches squares 1, 2 and 3
  spatial.whereClause = "Label <> 'sq2'";
  EXPECT_EQ(Oids(*fc.Search(&spatial, false)),
            (std::vector<std::int32_t>{FirstOid() + 1, FirstOid() + 3}));
  EXPECT_EQ(fc.FeatureCount(&spatial), 2);
  // A diagonal line that passes the boxes of squares 0 and 1 but crosses only square 0.
  auto diagonal = std::make_shared<platform::Polyline>();
  // The line's bounding box, x 0..16 and y 0..10, overlaps square 1's box at x 10..15, but the
  // line stays above y 5 there. Only square 0 may match, so the filter must test the real
  // geometry, not envelopes.
  diagonal->AddPath(platform::Path::FromPoints({{0, 0}, {5, 5}, {9, 5}, {9, 10}, {16, 10}}));
  platform::SpatialFilter line;
  line.geometry = diagonal;
  EXPECT_EQ(Oids(*fc.Search(&line, false)), (std::vector<std::int32_t>{FirstOid()}));

  platform::QueryFilter bad;
  bad.whereClause = "NoSuchField > 1";
  try {
    fc.Search(&bad, false);
    FAIL() << "a bad where clause was accepted";
  } catch (const platform::Error& e) {
    // The error names both the rejected clause and the class, quoted as 'squares'.
    EXPECT_NE(e.Description().find("NoSuchField > 1"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("'squares'"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(fc.FeatureCount(), 10);  // the refused filter left nothing behind
}

TEST_P(CursorOnSquares, UpdateWritesInPlaceAndDeleteRemoves) {
  auto& fc = *out_.featureClass;
  {
    auto cursor = fc.Update(nullptr, true);
    while (auto row = cursor->NextFeature()) {
      const double value = std::get<double>(row->Value(Field("Value")));
      // The deleted row skips UpdateFeature. Every other Value becomes value*2+0.125: 0 becomes
      // 0.125, 5 becomes 10.125 and 9 becomes 18.125.
      if (value == 4) {
        cursor->DeleteRow();
        continue;
      }
      row->SetValue(Field("Value"), platform::Variant{value * 2 + 0.125});
      if (value == 0) row->SetShape(quillon::test::MakePolygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}));
      cursor->UpdateFeature(*row);
    }
  }
  const bool shapefile = GetParam() == Target::Shapefile;
  const auto rows = quillon::test::ReadWithOgr(out_.ogrPath, out_.ogrLayer);
  // With sq4 deleted, OGR's fifth row (rows[4]) is sq5.
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(std::stod(rows[0].values.at("Value")), 0.125);
  EXPECT_EQ(rows[0].wkt, shapefile ? "POLYGON ((0 0,0 1,1 1,1 0,0 0))"
                                   : "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)))");
  EXPECT_EQ(std::stod(rows[4].values.at("Value")), 10.125);
  EXPECT_EQ(rows[4].values.at("Label"), "sq5");
  EXPECT_EQ(fc.FeatureCount(), 9);
  if (shapefile) {
    // A shapefile's FID is its record number: the records after the deleted one move up.
    EXPECT_EQ(std::get<std::string>(fc.GetFeature(4)->Value(Field("Label"))), "sq5");
    EXPECT_EQ(std::get<double>(fc.GetFeature(8)->Value(Field("Value"))), 18.125);
  } else {
    // Geodatabase OIDs stay fixed, so reading the deleted OID throws, while the last row keeps OID
    // FirstOid()+9.
    EXPECT_THROW(fc.GetFeature(FirstOid() + 4), platform::Error);
    EXPECT_EQ(std::get<double>(fc.GetFeature(FirstOid() + 9)->Value(Field("Value"))), 18.125);
  }
}

TEST_P(CursorOnSquares, InterleavedCursorsAndCountsKeepTheirOwnPlace) {
  auto& fc = *out_.featureClass;
  platform::QueryFilter odd;
  odd.whereClause = "Label IN ('sq1', 'sq3', 'sq5', 'sq7', 'sq9')";
  auto all = fc.Search(nullptr, false);
  auto some = fc.Search(&odd, false);
  std::vector<std::int32_t> a, b;
  // FeatureCount and Extent run between NextRow calls to check that neither disturbs either open
  // cursor's position.
  for (int i = 0; i < 10; ++i) {
    if (auto row = all->NextRow()) a.push_back(row->OID());
    EXPECT_EQ(fc.FeatureCount(), 10);
    if (auto row = some->NextRow()) b.push_back(row->OID());
    fc.Extent();
  }
  const std::int32_t f = FirstOid();
  EXPECT_EQ(a, (std::vector<std::int32_t>{f, f + 1, f + 2, f + 3, f + 4, f + 5, f + 6, f + 7, f + 8,
                                          f + 9}));
  EXPECT_EQ(b, (std::vector<std::int32_t>{f + 1, f + 3, f + 5, f + 7, f + 9}));
}

TEST_P(CursorOnSquares, RecyclingHandsBackOneRowObject) {
  auto recycling = out_.featureClass->Search(nullptr, true);
  auto first = recycling->NextRow();
  auto second = recycling->NextRow();
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->OID(), FirstOid() + 1);
  auto fresh = out_.featureClass->Search(nullptr, false);
  auto one = fresh->NextRow();
  auto two = fresh->NextRow();
  EXPECT_NE(one, two);
  EXPECT_EQ(one->OID(), FirstOid());
}

TEST_P(CursorOnSquares, CursorsSyncWhatTheyWroteOnEveryExitPath) {
  auto& fc = *out_.featureClass;
  // An exception leaves the insert cursor's scope: what was inserted is on disk.
  try {
    auto cursor = fc.Insert(true);
    auto buffer = fc.CreateFeatureBuffer();
    for (int i = 0; i < 5; ++i) {
      buffer->SetShape(quillon::test::MakePolygon({{{0, 100}, {0, 101}, {1, 101}, {1, 100}}}));
      cursor->InsertFeature(*buffer);
    }
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  // The 10 squares from SetUp plus the 5 inserted before the throw give 15.
  EXPECT_EQ(quillon::test::ReadWithOgr(out_.ogrPath, out_.ogrLayer).size(), 15u);

  // Flush makes the rows visible to another reader while the cursor stays open.
  auto cursor = fc.Insert(true);
  auto buffer = fc.CreateFeatureBuffer();
  cursor->InsertFeature(*buffer);
  cursor->Flush();
  EXPECT_EQ(quillon::test::ReadWithOgr(out_.ogrPath, out_.ogrLayer).size(), 16u);

  // An update cursor interrupted by an exception keeps the rows it updated.
  try {
    auto update = fc.Update(nullptr, false);
    auto row = update->NextRow();
    row->SetValue(Field("Label"), platform::Variant{std::string("changed")});
    update->UpdateRow(*row);
    row = update->NextRow();
    // Label was created with width 10, and "much too long" has 13 characters, so SetValue itself
    // throws. Row 1 is never updated, while the UpdateRow on row 0 is kept.
    row->SetValue(Field("Label"), platform::Variant{std::string("much too long")});
    FAIL() << "an over-long text was accepted";
  } catch (const platform::Error& e) {
    EXPECT_NE(e.Description().find("Label"), std::string::npos) << e.Description();
  }
  const auto rows = quillon::test::ReadWithOgr(out_.ogrPath, out_.ogrLayer);
  EXPECT_EQ(rows[0].values.at("Label"), "changed");
  EXPECT_EQ(rows[1].values.at("Label"), "sq1");
}

TEST_P(CursorOnSquares, CursorsRefuseTheWrongOperations) {
  auto& fc = *out_.featureClass;
  auto search = fc.Search(nullptr, false);
  auto row = search->NextRow();
  EXPECT_THROW(search->UpdateRow(*row), platform::Error);
  EXPECT_THROW(search->DeleteRow(), platform::Error);
  EXPECT_THROW(search->InsertRow(*row), platform::Error);
  auto insert = fc.Insert(false);
  EXPECT_THROW(insert->NextRow(), platform::Error);
  auto update = fc.Update(nullptr, false);
  // DeleteRow before any NextRow has no current row to remove, so it throws.
  EXPECT_THROW(update->DeleteRow(), platform::Error);  // no current row yet
}

INSTANTIATE_TEST_SUITE_P(Formats, CursorOnSquares,
                         ::testing::Values(Target::Shapefile, Target::Geodatabase,
                                           Target::FeatureDataset));

TEST_F(Cursor, TablesWithoutShapesHaveRowsButNoFeatures) {
  quillon::test::WriteWithOgr(folder_ / "lookup.dbf", "ESRI Shapefile", "lookup", wkbNone,
                              {"", ""});
  auto table = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                   ->OpenFromFile(folder_.Path())
                   ->OpenTable("lookup");
  EXPECT_EQ(table->Fields().Field(0).Name(), "OID");
  auto cursor = table->Search(nullptr, false);
  auto row = cursor->NextRow();
  ASSERT_TRUE(row);
  EXPECT_EQ(dynamic_cast<platform::Feature*>(row.get()), nullptr);
  EXPECT_EQ(std::get<double>(row->Value(1)), 0.0);
  EXPECT_THROW(cursor->NextFeature(), platform::Error);
}

// Rows of a file geodatabase that grow when they are updated (fields added after the rows were
// written get their first values) read back exactly as written, the physically last row too;
// GDAL's writer alone loses that row's last value.
TEST_F(Cursor, FileGeodatabaseRowsThatGrowAreStoredWhole) {
  const std::string gdb = folder_ / "grow.gdb";
  quillon::test::WriteWithOgr(gdb, "OpenFileGDB", "points", wkbMultiPoint,
                              {"MULTIPOINT ((428333.552 5539109.815), (464315.417 5560987.628), "
                               "(500000 5527512.342), (464315.417 5560987.628))",
                               "MULTIPOINT ((369669.685 5484597.786))"},
                              "EPSG:32633");
  auto featureClass = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)
                          ->OpenFromFile(gdb)
                          ->OpenFeatureClass("points");
  // Adding the fields after both rows are written means each row grows when it is updated below.
  const std::vector<std::string> names = {"A", "B", "C", "D", "E"};
  for (const std::string& name : names)
    featureClass->AddField(MakeField(name, FieldType::Double, 16, 12));
  {
    auto cursor = featureClass->Update(nullptr, false);
    while (auto feature = cursor->NextFeature()) {
      for (std::size_t k = 0; k < names.size(); ++k)
        feature->SetValue(featureClass->FindField(names[k]),
                          platform::Variant{100.0 * feature->OID() + static_cast<double>(k)});
      cursor->UpdateFeature(*feature);
    }
  }
  const auto rows = quillon::test::ReadWithOgr(gdb, "points");
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& row : rows) {
    for (std::size_t k = 0; k < names.size(); ++k)
      EXPECT_EQ(std::stod(row.values.at(names[k])),
                100.0 * static_cast<double>(row.fid) + static_cast<double>(k))
          << "row " << row.fid << " field " << names[k];
  }
}

}  // namespace
