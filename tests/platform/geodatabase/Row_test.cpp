// Row values: reading each kind, the host's coercions, and "a value written is a value
// stored": dBASE widths and decimals, text lengths, ranges, NaN; non-editable fields.
#include "platform/geodatabase/Row.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"
#include "support/GeometryBuilders.h"

namespace {

using namespace quillon::test;
using platform::Variant;
using Row = GeodatabaseTest;

// Attribute fields shared by every class these tests make. Name holds at most 5 characters, which
// the refusal test's "longer than the 5 characters" case relies on.
std::vector<platform::Field> Attributes() {
  return {
      MakeField("Area", FieldType::Double, 16, 8),   MakeField("Lat", FieldType::Double, 16, 12),
      MakeField("Count", FieldType::Integer),        MakeField("Small", FieldType::SmallInteger),
      MakeField("Name", FieldType::String, 0, 0, 5), MakeField("Day", FieldType::Date)};
}

// Makes an empty point class with no spatial reference. A shapefile class gets no OID field name
// (""), while a geodatabase class gets OBJECTID.
std::shared_ptr<platform::FeatureClass> MakeClass(const TempFolder& folder, WorkspaceType type) {
  auto fields = MakeClassFields(GeometryType::Point, nullptr, Attributes(),
                                type == WorkspaceType::Shapefile ? "" : "OBJECTID");
  // A shapefile workspace is the folder itself, opened as it stands. A geodatabase is created as
  // "data" inside the folder.
  if (type == WorkspaceType::Shapefile)
    return WorkspaceFactory::ForType(type)
        ->OpenFromFile(folder.Path())
        ->CreateFeatureClass("pts", fields, 1, "Shape");
  return WorkspaceFactory::ForType(type)
      ->Create(folder.Path(), "data")
      ->CreateFeatureClass("pts", fields, 1, "Shape");
}

// One value that SetValue must refuse. expected is a phrase the error description must contain.
// shapefileOnly marks limits that come only from dBASE storage (width, decimals, non-finite
// numbers), which a geodatabase accepts.
struct Refusal {
  const char* field;
  Variant value;
  const char* expected;
  bool shapefileOnly;
};

// Every case must throw from SetValue itself. No row is ever inserted, so the count checked at the
// end shows that nothing reached the class.
TEST_F(Row, ValuesTheFieldCannotHoldAreRefusedBeforeAnythingIsWritten) {
  const double inf = std::numeric_limits<double>::infinity();
  // 40000 lies beyond the SmallInteger maximum of 32767, and 3e9 beyond the 32-bit maximum of
  // 2147483647, so those two overflow in both workspace kinds.
  const std::vector<Refusal> cases = {
      // Width 25 with 8 decimals holds 15 integer digits with the sign.
      {"Area", Variant{1e16}, "does not fit", true},
      {"Area", Variant{-1e15}, "does not fit", true},
      {"Lat", Variant{-1e15}, "does not fit", true},
      {"Area", Variant{std::nan("")}, "finite numbers only", true},
      {"Area", Variant{inf}, "finite numbers only", true},
      {"Name", Variant{std::string("abcdef")}, "longer than the 5 characters", false},
      {"Small", Variant{40000}, "Overflow", false},
      {"Count", Variant{3e9}, "Overflow", false},
      {"Count", Variant{std::string("12x")}, "is not a number", false},
      {"Day", Variant{1.5}, "only dates", false},
  };
  // Each workspace kind gets a fresh folder and class, so the two runs cannot see each other's
  // files.
  for (WorkspaceType type : {WorkspaceType::Shapefile, WorkspaceType::FileGeodatabase}) {
    TempFolder folder;
    auto fc = MakeClass(folder, type);
    // The one buffer is reused across all cases, so a refused value must leave it usable for the
    // next case.
    auto buffer = fc->CreateFeatureBuffer();
    for (const auto& c : cases) {
      if (c.shapefileOnly && type != WorkspaceType::Shapefile) continue;
      try {
        buffer->SetValue(fc->FindField(c.field), c.value);
        // Reaching this line means SetValue accepted the value.
        ADD_FAILURE() << c.field << " accepted a value it cannot hold (workspace "
                      << static_cast<int>(type) << ")";
      } catch (const platform::Error& e) {
        EXPECT_NE(e.Description().find(c.expected), std::string::npos) << e.Description();
        // The description must also name the field, quoted, so the user can tell which value was
        // refused.
        EXPECT_NE(e.Description().find(std::string("'") + c.field + "'"), std::string::npos)
            << e.Description();
      }
    }
    // The refusals alone must not have created any row.
    EXPECT_EQ(fc->FeatureCount(), 0);
  }
}

// A whole-number dBASE field of an existing shapefile holds as many characters as its width,
// the minus sign included: N(4,0) holds -999 to 9999.
TEST_F(Row, WholeNumbersFitTheirFieldWidthWithTheSign) {
  // Writes a shapefile with a whole-number field CODE of width 4 through OGR, so the width comes
  // from an existing .dbf and not from a class this code created.
  WriteOgrFixture({.path = folder_ / "codes.shp",
                   .layer = "codes",
                   .type = wkbPoint,
                   .fields = {{.name = "CODE", .type = OFTInteger, .width = 4}}});
  auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                ->OpenFromFile(folder_.Path())
                ->OpenFeatureClass("codes");
  const std::int32_t code = fc->FindField("CODE");
  auto buffer = fc->CreateFeatureBuffer();
  struct Case {
    Variant value;
    bool fits;
  };
  // Values are rounded before the width check: 9999.4 becomes 9999 (4 characters), while -999.6
  // becomes -1000 (5 characters) and is refused. -32768 would fit a small integer, but it needs 6
  // characters.
  const Case cases[] = {{Variant{0}, true},       {Variant{9999}, true},   {Variant{-999}, true},
                        {Variant{9999.4}, true},  {Variant{10000}, false}, {Variant{-1000}, false},
                        {Variant{-999.6}, false}, {Variant{-32768}, false}};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    // Tags any failure with the case index, since the cases share one buffer.
    SCOPED_TRACE("case " + std::to_string(k));
    if (c.fits) {
      EXPECT_NO_THROW(buffer->SetValue(code, c.value));
    } else {
      try {
        buffer->SetValue(code, c.value);
        ADD_FAILURE() << "accepted";
      } catch (const platform::Error& e) {
        EXPECT_NE(e.Description().find("does not fit field 'CODE'"), std::string::npos)
            << e.Description();
        // The refusal states the width it was checked against.
        EXPECT_NE(e.Description().find("(width 4)"), std::string::npos) << e.Description();
      }
    }
  }
}

// Inserts one row per value, then reads the rows back in the same order. Each read value must
// equal the expected one, which may differ from the written value where a coercion applies.
TEST_F(Row, EveryValueThatFitsIsStoredAsWritten) {
  for (WorkspaceType type : {WorkspaceType::Shapefile, WorkspaceType::FileGeodatabase}) {
    TempFolder folder;
    auto fc = MakeClass(folder, type);
    struct Value {
      const char* field;
      Variant written;
      Variant read;
    };
    // Coercions shown here: 2.5 rounds half to even, so it becomes 2 (3.5 would become 4). true
    // becomes -1. " 42 " is trimmed and parsed as 42. 12.5 in a text field becomes "12.5". An
    // empty Variant stays null.
    const std::vector<Value> values = {
        {"Area", Variant{999999999999999.5}, Variant{999999999999999.5}},
        {"Area", Variant{-99999999999999.25}, Variant{-99999999999999.25}},
        {"Area", Variant{0.12345678}, Variant{0.12345678}},
        {"Lat", Variant{-179.123456789012}, Variant{-179.123456789012}},
        {"Count", Variant{std::numeric_limits<std::int32_t>::min()},
         Variant{std::numeric_limits<std::int32_t>::min()}},
        {"Count", Variant{2.5}, Variant{2}},    // half to even
        {"Count", Variant{true}, Variant{-1}},  // True is -1
        {"Count", Variant{std::string(" 42 ")}, Variant{42}},
        {"Small", Variant{-32768}, Variant{-32768}},
        {"Name", Variant{12.5}, Variant{std::string("12.5")}},
        {"Name", Variant{std::string("\xC3\xA9t\xC3\xA9")},
         Variant{std::string("\xC3\xA9t\xC3\xA9")}},
        {"Day", Variant{platform::DateTime{2024, 2, 29, 0, 0, 0}},
         Variant{platform::DateTime{2024, 2, 29, 0, 0, 0}}},
        {"Area", Variant{}, Variant{}},
    };
    {
      // The inner scope ends the insert cursor before the search cursor below opens.
      auto cursor = fc->Insert(true);
      auto buffer = fc->CreateFeatureBuffer();
      // All rows share this one point shape. Only the attributes vary.
      buffer->SetShape(std::make_shared<platform::Point>(1, 1));
      for (const auto& v : values) {
        // Each row gets exactly one value, in the field its entry names.
        buffer->SetValue(fc->FindField(v.field), v.written);
        cursor->InsertFeature(*buffer);
        // Resets the field to null after the insert, so every row holds only its own value.
        // Otherwise a later row would carry earlier values in fields it does not test.
        buffer->SetValue(fc->FindField(v.field), Variant{});
      }
    }
    // The read loop below assumes the search returns rows in insertion order.
    auto cursor = fc->Search(nullptr, false);
    for (const auto& v : values) {
      auto row = cursor->NextRow();
      ASSERT_TRUE(row);
      EXPECT_EQ(row->Value(fc->FindField(v.field)), v.read)
          << v.field << " in workspace " << static_cast<int>(type);
      // Field 0 is the OID field in both kinds, even for a shapefile, and its value must equal
      // OID().
      EXPECT_EQ(std::get<std::int32_t>(row->Value(0)), row->OID());
      // Field 1 holds the shape, which Value does not return as a value.
      EXPECT_TRUE(std::holds_alternative<std::monostate>(row->Value(1)));  // the shape field
    }
  }
}

// A polygon class in a geodatabase gets OBJECTID, Shape, Shape_Area and Shape_Length. SetValue
// must refuse each one, including Shape, whose geometry goes through SetShape.
TEST_F(Row, FieldsThatAreNotEditableRefuseValues) {
  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  auto fc = gdb->CreateFeatureClass("Parcels", MakeClassFields(GeometryType::Polygon, nullptr, {}),
                                    1, "Shape");
  auto buffer = fc->CreateFeatureBuffer();
  for (const char* name : {"OBJECTID", "Shape", "Shape_Area", "Shape_Length"}) {
    try {
      buffer->SetValue(fc->FindField(name), Variant{1.0});
      ADD_FAILURE() << name << " took a value";
    } catch (const platform::Error& e) {
      EXPECT_NE(e.Description().find("is not editable"), std::string::npos) << e.Description();
    }
  }
  // An index past the last field is refused as well.
  EXPECT_THROW(buffer->SetValue(99, Variant{1.0}), platform::Error);
  // A point shape on a polygon class is refused.
  EXPECT_THROW(buffer->SetShape(std::make_shared<platform::Point>(1, 1)), platform::Error);
  // A buffer that was never inserted has no OID and reports -1.
  EXPECT_EQ(buffer->OID(), -1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shapes handed on with their vertices transformed in the stored arrays

namespace stored_transform {

// The test's vertex transform: scaled and moved, so that every value changes bits.
void Move(double& x, double& y) {
  // For example, (10, 10) moves to (7.625, 3.333…) and (0, 0) to (0.125, 0), so no input
  // coordinate keeps its bits.
  x = x * 0.75 + 0.125;
  y = y / 3;
}

// The callback given to StoreTransformedShape. It moves every vertex in place, and returning true
// accepts the result.
bool MoveArrays(double* x, double* y, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Move(x[i], y[i]);
  return true;
}

// What the geometry's way stores: the shape read, each vertex moved, set on the buffer.
platform::GeometryPtr MovedCopy(const platform::Feature& feature) {
  // Copies the feature's shape and moves each coordinate, so the feature's own shape stays as it
  // was.
  platform::GeometryPtr shape = feature.ShapeCopy();
  shape->TransformCoordinates([](platform::Coordinate& c) { Move(c.X, c.Y); });
  return shape;
}

std::string Bytes(const std::string& path) {
  // A file that cannot be opened yields an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The shapes of a layer as WKB, read with plain OGR (bit-exact coordinates, exact structure).
std::vector<std::string> StoredWkb(const std::string& path, const std::string& layerName) {
  // Returns one entry per feature, in read order.
  std::vector<std::string> shapes;
  GDALDataset* ds =
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  // A dataset that fails to open gives an empty list, which the size check after the writes then
  // reports.
  if (ds == nullptr) return shapes;
  // An empty layer name takes the first layer (a .shp holds one). A geodatabase is searched by
  // name.
  OGRLayer* layer = layerName.empty() ? ds->GetLayer(0) : ds->GetLayerByName(layerName.c_str());
  while (OGRFeature* f = layer->GetNextFeature()) {
    std::string wkb;
    // A feature without geometry keeps an empty string, so null shapes hold their place in the
    // sequence.
    if (const OGRGeometry* g = f->GetGeometryRef()) {
      wkb.resize(g->WkbSize());
      g->exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(wkb.data()), wkbVariantIso);
    }
    shapes.push_back(std::move(wkb));
    OGRFeature::DestroyFeature(f);
  }
  GDALClose(ds);
  return shapes;
}

// One shape written to the input layer, in order. taken is what StoreTransformedShape must return
// for a geodatabase. takenFromShapefile is what it must return for a shapefile, and defaults to
// taken.
struct Case {
  const char* name;
  std::string wkt;
  bool taken;  // stored from the arrays (false: left to the geometry's way)
  // Shapefiles: a Z shape reads back with M as well, which a Z class does not store.
  bool takenFromShapefile = taken;
};

// One input layer: its name, its OGR geometry type, and its shapes in the order written.
struct Layout {
  const char* layer;
  OGRwkbGeometryType type;
  std::vector<Case> cases;
};

// The flat layout mixes shapes that are taken with ones that are not, so the buffer's stored
// arrays are written after shapes of other kinds and sizes.
std::vector<Layout> Layouts() {
  return {
      {"flat",
       wkbPolygon,
       {{"clockwise ring", "POLYGON ((0 0,0 10,10 10,10 0,0 0))", true},
        // A lone ring is written alone whatever its orientation.
        {"counterclockwise ring", "POLYGON ((0 0,10 0,10 10,0 10,0 0))", true},
        {"repeated vertices", "POLYGON ((0 0,0 10,0 10,10 10,10 10,10 0,0 0))", true},
        {"negative zero", "POLYGON ((-0 0,0 10,10 10,10 -0,-0 0))", true},
        // The writer groups rings into components and drops short rings: not taken.
        {"ring with a hole",
         "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))", false},
        {"two parts", "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((5 5,5 6,6 6,6 5,5 5)))", false},
        {"null shape", "", false},
        // The buffer's shape is written anew after each of the kinds above, longer and shorter.
        {"ring after a null shape", "POLYGON ((0 0,0 3,1 4,3 3,3 0,0 0))", true},
        {"ring after the hole", "POLYGON ((1 1,1 2,2 2,2 1,1 1),(1.2 1.2,1.8 1.2,1.5 1.8,1.2 1.2))",
         false},
        {"shorter ring", "POLYGON ((7 7,7 8,8 8,7 7))", true}}},
      {"with_z",
       wkbPolygon25D,
       {{"ring with z", "POLYGON Z ((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1))", true, false}}},
      {"with_zm",
       wkbPolygonZM,
       {{"ring with z and m", "POLYGON ZM ((0 0 1 5,0 10 2 6,10 10 3 7,10 0 4 8,0 0 1 5))",
         true}}},
  };
}

}  // namespace stored_transform

// Writes each feature twice. "direct" receives the arrays moved by StoreTransformedShape when it
// takes the shape, and MovedCopy otherwise. "general" always receives MovedCopy. Both classes must
// end up holding identical shapes.
TEST_F(Row, ATransformedStoredShapeIsWrittenAsTheTransformedGeometryWouldBe) {
  using namespace stored_transform;
  for (WorkspaceType type : {WorkspaceType::Shapefile, WorkspaceType::FileGeodatabase}) {
    const bool shapefile = type == WorkspaceType::Shapefile;
    // For shapefiles "in" is a folder holding one .shp per layout. For geodatabases "in.gdb" holds
    // every layout as a layer.
    const std::string inPath = folder_ / (shapefile ? "in" : "in.gdb");
    for (const Layout& layout : Layouts()) {
      // Each layout's two outputs in a workspace of their own.
      const std::string outName = std::string(shapefile ? "shp_" : "gdb_") + layout.layer;
      const std::string outFolder = folder_ / outName;
      // A shapefile workspace must exist as a folder before it opens. Create makes the geodatabase
      // further down.
      if (shapefile) std::filesystem::create_directories(outFolder);
      std::vector<std::string> wkts;
      for (const Case& c : layout.cases) wkts.push_back(c.wkt);
      WriteWithOgr(shapefile ? inPath + "/" + layout.layer + ".shp" : inPath,
                   shapefile ? "ESRI Shapefile" : "OpenFileGDB", layout.layer, layout.type,
                   wkts, "EPSG:4326");
      auto input = platform::OpenFeatureClassFromPath(inPath, type, layout.layer);
      ASSERT_TRUE(input) << layout.layer;
      auto workspace = shapefile
                           ? WorkspaceFactory::ForType(type)->OpenFromFile(outFolder)
                           : WorkspaceFactory::ForType(type)->Create(folder_.Path(), outName);
      const auto fields =
          MakeClassFields(GeometryType::Polygon, input->SpatialReference(), {},
                          shapefile ? "" : "OBJECTID", input->HasZ(), input->HasM());
      auto direct = workspace->CreateFeatureClass("direct", fields, 1, "Shape");
      auto general = workspace->CreateFeatureClass("general", fields, 1, "Shape");
      {
        auto read = input->Search(nullptr, false);
        auto directCursor = direct->Insert(true);
        auto generalCursor = general->Insert(true);
        auto directBuffer = direct->CreateFeatureBuffer();
        auto generalBuffer = general->CreateFeatureBuffer();
        std::size_t index = 0;
        while (auto feature = read->NextFeature()) {
          // Guards the case index against an input holding more features than cases.
          ASSERT_LT(index, layout.cases.size());
          const Case& c = layout.cases[index++];
          const bool taken = feature->StoreTransformedShape(*directBuffer, MoveArrays);
          EXPECT_EQ(taken, shapefile ? c.takenFromShapefile : c.taken)
              << layout.layer << ": " << c.name;
          // A refused shape leaves the buffer unchanged, so without this line the direct row would
          // repeat the previous row's shape.
          if (!taken) directBuffer->SetShape(MovedCopy(*feature));
          generalBuffer->SetShape(MovedCopy(*feature));
          directCursor->InsertFeature(*directBuffer);
          generalCursor->InsertFeature(*generalBuffer);
        }
        EXPECT_EQ(index, layout.cases.size());
      }
      const std::string where = std::string(shapefile ? "shapefile " : "geodatabase ") +
                                layout.layer;
      if (shapefile) {
        // For shapefiles the stored .shp and .shx must match byte for byte.
        EXPECT_EQ(Bytes(outFolder + "/direct.shp"), Bytes(outFolder + "/general.shp")) << where;
        EXPECT_EQ(Bytes(outFolder + "/direct.shx"), Bytes(outFolder + "/general.shx")) << where;
      }
      const std::string ogrPath = shapefile ? outFolder : outFolder + ".gdb";
      // An empty layer name makes StoredWkb take the single layer of a .shp.
      const auto directShapes = StoredWkb(ogrPath + (shapefile ? "/direct.shp" : ""), shapefile ? "" : "direct");
      EXPECT_EQ(directShapes.size(), layout.cases.size()) << where;
      // Compares exact WKB, so coordinate bits, ring order and null positions must all agree.
      EXPECT_EQ(directShapes,
                StoredWkb(ogrPath + (shapefile ? "/general.shp" : ""), shapefile ? "" : "general"))
          << where;
    }
  }
}

// When the callback returns false, StoreTransformedShape must also return false and must not touch
// the buffer's shape.
TEST_F(Row, ARefusedTransformLeavesTheTargetAsItWas) {
  WriteWithOgr(folder_ / "in/ring.shp", "ESRI Shapefile", "ring", wkbPolygon,
               {"POLYGON ((0 0,0 10,10 10,10 0,0 0))"}, "EPSG:4326");
  auto input = platform::OpenFeatureClassFromPath(folder_ / "in", WorkspaceType::Shapefile, "ring");
  auto output = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                    ->OpenFromFile(folder_.Path())
                    ->CreateFeatureClass(
                        "out", MakeClassFields(GeometryType::Polygon, input->SpatialReference(), {}),
                        1, "Shape");
  auto buffer = output->CreateFeatureBuffer();
  // A shape set beforehand, so the test can see that the buffer kept it.
  const platform::GeometryPtr before = quillon::test::MakePolygon({{{1, 1}, {1, 2}, {2, 2}}});
  buffer->SetShape(before);
  auto feature = input->Search(nullptr, false)->NextFeature();
  ASSERT_TRUE(feature);
  bool called = false;
  EXPECT_FALSE(feature->StoreTransformedShape(*buffer, [&](double*, double*, std::size_t) {
    called = true;
    return false;
  }));
  // Shows the callback was reached, so the false result came from its refusal.
  EXPECT_TRUE(called);
  EXPECT_EQ(buffer->Shape(), before);
  // Nor is a shape handed to a class of another kind.
  auto points = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                    ->OpenFromFile(folder_.Path())
                    ->CreateFeatureClass("pts", MakeClassFields(GeometryType::Point, nullptr, {}),
                                         1, "Shape");
  auto pointBuffer = points->CreateFeatureBuffer();
  // Polygon arrays are not stored into a point class.
  EXPECT_FALSE(feature->StoreTransformedShape(*pointBuffer, stored_transform::MoveArrays));
}
