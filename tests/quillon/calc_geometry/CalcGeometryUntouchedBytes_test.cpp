// A Calculate Geometry run changes only the cells it writes: on a shapefile with odd but valid
// content (a hole, a counterclockwise ring, Z and M, cp1252 text, a date and a logical field,
// a 20-digit identifier, many decimals, text in a numeric field, a value wider than its field)
// the .shp and .shx keep every byte and the .dbf every byte outside the written cells; on a
// file geodatabase (holes, curves, Z and M) every shape reads back as the same WKB and every
// other field as the same value. A second identical run gives the same measures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "quillon/calc_geometry/CalcGeometry.h"
#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The cells of a .dbf as its header lays them out, read here independently of the data layer.
struct DbfCell {
  std::size_t offset = 0;  // from the record's start
  std::size_t width = 0;
};
struct DbfLayout {
  std::size_t headerLength = 0, recordLength = 0, records = 0;
  std::map<std::string, DbfCell> cells;
};
DbfLayout ReadDbfLayout(const std::string& bytes) {
  const auto u = [&](std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
  DbfLayout layout;
  layout.records = u(4) | u(5) << 8 | u(6) << 16 | static_cast<std::size_t>(u(7)) << 24;
  layout.headerLength = u(8) | u(9) << 8;
  layout.recordLength = u(10) | u(11) << 8;
  std::size_t offset = 1;
  for (std::size_t at = 32; u(at) != 0x0D; at += 32) {
    const std::string name(bytes.c_str() + at);
    layout.cells[name] = {offset, u(at + 16)};
    offset += u(at + 16);
  }
  return layout;
}
// Puts text, right-aligned, into the named cell of record: values other software stores.
void PatchCell(const std::string& dbf, int record, const std::string& field,
               const std::string& text) {
  std::string bytes = FileBytes(dbf);
  const DbfLayout layout = ReadDbfLayout(bytes);
  const DbfCell cell = layout.cells.at(field);
  ASSERT_LE(text.size(), cell.width) << field;
  const std::size_t at =
      layout.headerLength + static_cast<std::size_t>(record) * layout.recordLength + cell.offset;
  bytes.replace(at, cell.width, std::string(cell.width - text.size(), ' ') + text);
  std::ofstream(dbf, std::ios::binary | std::ios::trunc) << bytes;
}

// A counterclockwise square as the .shp stores it after PatchVertex: vertices 1 and 3 swapped.
void MakeCounterclockwise(const std::string& folder, const LayerPlan& plan, int record, double x,
                          double y, double size) {
  PatchVertex(folder, plan, record, 1, x + size, y);
  PatchVertex(folder, plan, record, 3, x, y + size);
}

// Every feature of a layer read with plain OGR, rings as stored: its shape as ISO WKB and its
// fields other than `skip` as text.
struct Snapshot {
  std::map<long long, std::string> shapes;
  std::map<long long, std::map<std::string, std::string>> values;
};
Snapshot TakeSnapshot(const std::string& path, const std::string& layerName,
                      const std::string& skip) {
  CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", "SKIP");
  Snapshot snapshot;
  {
    const OpenedPlan opened = OpenWithOgr(std::filesystem::path(path).parent_path().string(),
                                          LayerPlan{Store::FileGdb, layerName});
    EXPECT_NE(opened.layer, nullptr) << layerName;
    while (opened.layer != nullptr) {
      OGRFeatureUniquePtr f(opened.layer->GetNextFeature());
      if (!f) break;
      std::string wkb;
      if (const OGRGeometry* g = f->GetGeometryRef()) {
        wkb.resize(g->WkbSize());
        g->exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(wkb.data()), wkbVariantIso);
      }
      snapshot.shapes[f->GetFID()] = wkb;
      for (int i = 0; i < f->GetFieldCount(); ++i) {
        const std::string name = f->GetFieldDefnRef(i)->GetNameRef();
        if (name == skip) continue;
        snapshot.values[f->GetFID()][name] =
            f->IsFieldSetAndNotNull(i) ? f->GetFieldAsString(i) : "<null>";
      }
    }
  }
  CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", nullptr);
  return snapshot;
}

using CalcGeometryUntouchedBytes = CalcGeometryTest;

constexpr const char* kHoleZm =
    "POLYGON ZM ((0 0 1 5,0 10 1 6,10 10 1 7,10 0 1 8,0 0 1 5),"
    "(2 2 1 1,4 2 1 1,4 4 1 1,2 4 1 1,2 2 1 1))";

// The shapefile: record 0 a square with a hole (area 96), record 1 a square stored
// counterclockwise (area -100 as stored), record 2 two islands; Z and M throughout.
TEST_F(CalcGeometryUntouchedBytes, ShapefileKeepsShapesAndEveryCellItDoesNotWrite) {
  const std::string folder = folder_.Path();
  const LayerPlan plan{Store::Shapefile, "odd", wkbPolygonZM};
  OgrFixture fixture{
      .path = folder + "/odd.shp",
      .layer = "odd",
      .type = wkbPolygonZM,
      .fields = {{.name = "NAME", .type = OFTString, .width = 12},
                 {.name = "BIGID", .type = OFTReal, .width = 20},
                 {.name = "FINE", .type = OFTReal, .width = 24, .precision = 20},
                 {.name = "TEXTNUM", .type = OFTReal, .width = 10, .precision = 2},
                 {.name = "POP", .type = OFTReal, .width = 24, .precision = 15},
                 {.name = "WHEN", .type = OFTDate},
                 {.name = "FLAG", .type = OFTInteger, .subType = OFSTBoolean},
                 {.name = "Poly_Area", .type = OFTReal, .width = 24, .precision = 8}},
      .features = {{kHoleZm, {"Ça coûte", "1", "0.5", "1", "1", "2024/02/29", "1", "0"}},
                   {"POLYGON ZM ((20 0 0 0,20 10 0 0,30 10 0 0,30 0 0 0,20 0 0 0))",
                    {"naïve", "2", "0.25", "2", "2", "1999/12/31", "0", "0"}},
                   {"MULTIPOLYGON ZM (((40 0 0 1,40 1 0 1,41 1 0 1,41 0 0 1,40 0 0 1)),"
                    "((50 0 0 2,50 2 0 2,52 2 0 2,52 0 0 2,50 0 0 2)))",
                    {"€ euro", "3", "0.125", "3", "3", "2000/01/01", "1", "0"}}},
      .options = {"ENCODING=CP1252"}};
  WriteOgrFixture(fixture);
  MakeCounterclockwise(folder, plan, 1, 20, 0, 10);
  const std::string dbf = folder + "/odd.dbf";
  PatchCell(dbf, 0, "BIGID", "12345678901234567890");
  PatchCell(dbf, 1, "FINE", "0.12345678901234567891");
  PatchCell(dbf, 2, "TEXTNUM", "n/a");
  PatchCell(dbf, 2, "POP", "318622525.00000000000000");  // 14 decimals where 15 are declared

  const std::string shp = FileBytes(folder + "/odd.shp");
  const std::string shx = FileBytes(folder + "/odd.shx");
  const std::string before = FileBytes(dbf);
  const DbfLayout layout = ReadDbfLayout(before);
  ASSERT_EQ(layout.records, 3u);
  const DbfCell area = layout.cells.at("Poly_Area");

  auto layer = OpenLayer(plan);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    GeometryOptions options = Options(layer, {1});
    const std::string report = Run(options);
    EXPECT_THAT(report, HasSubstr("(n = 3)"));
    EXPECT_THAT(report, Not(HasSubstr("Failed Calculations")));
    EXPECT_TRUE(Reports().empty());

    EXPECT_TRUE(FileBytes(folder + "/odd.shp") == shp) << ".shp changed";
    EXPECT_TRUE(FileBytes(folder + "/odd.shx") == shx) << ".shx changed";
    const std::string after = FileBytes(dbf);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, layout.headerLength), before.substr(0, layout.headerLength));
    for (std::size_t r = 0; r < layout.records; ++r) {
      const std::size_t start = layout.headerLength + r * layout.recordLength;
      const auto outside = [&](const std::string& bytes) {
        return bytes.substr(start, area.offset) +
               bytes.substr(start + area.offset + area.width,
                            layout.recordLength - area.offset - area.width);
      };
      EXPECT_EQ(outside(after), outside(before)) << "record " << r;
    }
    EXPECT_EQ(after.substr(layout.headerLength + layout.records * layout.recordLength),
              before.substr(layout.headerLength + layout.records * layout.recordLength));
    const auto measured = Read(plan);
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_DOUBLE_EQ(*measured[0].numbers.at("Poly_Area"), 96.0);
    EXPECT_DOUBLE_EQ(*measured[1].numbers.at("Poly_Area"), -100.0);
    EXPECT_DOUBLE_EQ(*measured[2].numbers.at("Poly_Area"), 5.0);
  }
}

// The file geodatabase: holes, a curved polygon with a hole, Z and M; 17-digit identifiers.
TEST_F(CalcGeometryUntouchedBytes, FileGeodatabaseKeepsShapesAndUntouchedValues) {
  const std::string gdb = folder_.Path() + "/data.gdb";
  struct Case {
    const char* name;
    OGRwkbGeometryType type;
    std::vector<std::string> wkts;
    std::vector<double> areas;
  };
  const std::vector<Case> cases = {
      {"zm",
       wkbMultiPolygonZM,
       {std::string("MULTIPOLYGON ZM (((0 0 1 5,0 10 2 6,10 10 3 7,10 0 4 8,0 0 1 5),"
                    "(2 2 1 1,4 2 1 1,4 4 1 1,2 4 1 1,2 2 1 1)),"
                    "((20 0 0 0,20 1 0 0,21 1 0 0,21 0 0 0,20 0 0 0)))")},
       {97.0}},
      {"arcs",
       wkbMultiSurface,
       {"MULTISURFACE (CURVEPOLYGON (COMPOUNDCURVE (CIRCULARSTRING (0 0,5 5,10 0),(10 0,0 0)),"
        "(4 1,4 2,6 2,6 1,4 1)))"},
       {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OgrFixture fixture{.driver = "OpenFileGDB",
                       .path = gdb,
                       .layer = c.name,
                       .type = c.type,
                       .fields = {{.name = "NAME", .type = OFTString, .width = 12},
                                  {.name = "BIGID", .type = OFTInteger64},
                                  {.name = "FINE", .type = OFTReal},
                                  {.name = "WHEN", .type = OFTDateTime},
                                  {.name = "FLAG", .type = OFTInteger, .subType = OFSTInt16},
                                  {.name = "Poly_Area", .type = OFTReal}},
                       .features = {}};
    for (const std::string& wkt : c.wkts)
      fixture.features.push_back(
          {wkt, {"Ça coûte", "12345678901234567", "0.1", "2024/02/29 13:14:15", "1", "0"}});
    WriteOgrFixture(fixture);
    const Snapshot before = TakeSnapshot(gdb, c.name, "Poly_Area");
    const LayerPlan plan{Store::FileGdb, c.name, c.type};
    auto layer = OpenLayer(plan);
    std::vector<double> first;
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE("run " + std::to_string(run + 1));
      GeometryOptions options = Options(layer, {1});
      EXPECT_THAT(Run(options), Not(HasSubstr("Failed Calculations")));
      EXPECT_TRUE(Reports().empty());
      const Snapshot after = TakeSnapshot(gdb, c.name, "Poly_Area");
      EXPECT_EQ(after.shapes, before.shapes);
      EXPECT_EQ(after.values, before.values);
      std::vector<double> areas;
      for (const auto& f : Read(plan)) areas.push_back(f.numbers.at("Poly_Area").value_or(-1));
      if (run == 0) first = areas;
      EXPECT_EQ(areas, first) << "a second run measured other areas";
      if (!c.areas.empty()) {
        EXPECT_EQ(areas, c.areas);
      }
    }
  }
}

}  // namespace
}  // namespace quillon::test
