// New shapefile rows written behind OGR: the .shp, .shx and .dbf an insert cursor leaves are
// byte for byte the files OGR's own writer makes of the same features (each feature as the cursor
// handed it over, stored with plain CreateFeature into a class created the same way), for every
// shape type, Z and M, field type, null and empty shape, reads and inserts interleaved, and rows
// that cannot be stored or written.
#include "platform/geodatabase/ShapefileAppender.h"

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"
#include "platform/geodatabase/Cursor.h"
#include "platform/geodatabase/Internal.h"
#include "platform/geodatabase/OgrGeometry.h"

namespace {

using namespace quillon::test;
using ShapefileAppender = GeodatabaseTest;

// Every field type the project writes to dBASE: S small integer (N 6), I integer (N 11, read
// back as a 64-bit integer), R real with 4 decimals, T text of 16 bytes, D date.
platform::Fields ClassFields(GeometryType type, bool z, bool m) {
  return MakeClassFields(
      type, platform::SpatialReference::FromEpsg(32633),
      {MakeField("S", FieldType::SmallInteger, 6), MakeField("I", FieldType::Integer, 11),
       MakeField("R", FieldType::Double, 15, 4), MakeField("T", FieldType::String, 0, 0, 16),
       MakeField("D", FieldType::Date)},
      "", z, m);
}

// The attribute values of row i: negative and positive numbers, non-ASCII text, dates, and a
// null in every field now and then.
std::vector<platform::Variant> Values(int i) {
  using platform::Variant;
  const bool nulls = i % 4 == 3;
  return {nulls ? Variant{} : Variant{std::int32_t{(i * 37) % 20000 - 10000}},
          nulls ? Variant{} : Variant{std::int32_t{2000000000 - i * 7919}},
          nulls ? Variant{} : Variant{i * 1234.56789 - 3.25},
          nulls ? Variant{}
                : Variant{std::string(i % 3 == 0 ? "Zürich €" : "row ") + std::to_string(i)},
          nulls ? Variant{} : Variant{platform::DateTime{1990 + i % 40, 1 + i % 12, 1 + i % 28}}};
}

struct Sample {
  std::string wkt;  // "" for no shape
  std::vector<platform::Variant> values;
};

std::vector<Sample> Samples(const std::vector<std::string>& wkts) {
  std::vector<Sample> samples;
  for (std::size_t i = 0; i < wkts.size(); ++i)
    samples.push_back({wkts[i], Values(static_cast<int>(i))});
  return samples;
}

platform::GeometryPtr ShapeOf(const std::string& wkt, const platform::FeatureClass& fc) {
  OGRGeometry* g = nullptr;
  EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &g), OGRERR_NONE) << wkt;
  OGRGeometryUniquePtr owned(g);
  return platform::detail::GeometryFromOgr(g, fc.ShapeType(), nullptr);
}

// What InsertSamples stored: copies of the OGR features the cursor stored (what it would have
// handed to OGR's CreateFeature) and how many of the rows the appender took.
struct Inserted {
  std::vector<OGRFeatureUniquePtr> features;
  int appended = 0;
};

// Inserts the samples through cursor, flushing after every flushEvery rows (0: never), and checks
// the OIDs run on from `first`.
Inserted InsertSamples(platform::FeatureClass& fc, platform::Cursor& cursor,
                       const std::vector<Sample>& samples, int first, std::size_t flushEvery = 0) {
  Inserted inserted;
  auto buffer = fc.CreateFeatureBuffer();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Sample& sample = samples[i];
    buffer->SetShape(sample.wkt.empty() ? nullptr : ShapeOf(sample.wkt, fc));
    for (std::size_t f = 0; f < sample.values.size(); ++f)
      buffer->SetValue(fc.FindField(std::string(1, "SIRTD"[f])), sample.values[f]);
    EXPECT_EQ(cursor.InsertFeature(*buffer), first + static_cast<int>(i)) << sample.wkt;
    // A row the appender leaves to OGR ends its run: no appender is left on the class.
    if (fc.Entry().appender != nullptr) ++inserted.appended;
    inserted.features.emplace_back(buffer->State().feature->Clone());
    if (flushEvery > 0 && (i + 1) % flushEvery == 0) cursor.Flush();
  }
  return inserted;
}

// Makes the empty class `name` in a folder.
using ClassMaker = std::function<void(const std::string& folder, const std::string& name)>;

ClassMaker NewClassFiles(GeometryType type, bool z, bool m) {
  return [=](const std::string& folder, const std::string& name) {
    auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder);
    ws->CreateFeatureClass(name, ClassFields(type, z, m), 1, "Shape");
  };
}

// A class made as the cursor's was, filled with plain OGR CreateFeature.
std::string WriteWithPlainOgr(const TempFolder& folder, const std::string& name,
                              const ClassMaker& make,
                              const std::vector<OGRFeatureUniquePtr>& features) {
  const std::string sub = folder / ("plain_" + name);
  std::filesystem::create_directories(sub);
  make(sub, name);
  const std::string base = sub + "/" + name;
  GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx(
      (base + ".shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
  EXPECT_NE(ds, nullptr);
  if (ds == nullptr) return base;
  OGRLayer* layer = ds->GetLayer(0);
  for (const auto& feature : features) {
    OGRFeature copy(layer->GetLayerDefn());
    EXPECT_EQ(copy.SetFrom(feature.get()), OGRERR_NONE);
    EXPECT_EQ(layer->CreateFeature(&copy), OGRERR_NONE);
  }
  GDALClose(ds);
  return base;
}

void ExpectSameFiles(const std::string& ours, const std::string& plain) {
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const std::string a = FileBytes(ours + ext), b = FileBytes(plain + ext);
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    EXPECT_TRUE(a == b) << ext << ": " << a.size() << " bytes against OGR's " << b.size()
                        << ", first difference at byte " << at;
  }
}

// Makes an empty polygon class written by plain OGR with a text field NAME of textWidth bytes
// and a real field V of the width and decimals given, with OGR's layer creation options.
ClassMaker PolygonsWithTextAndNumber(int textWidth, int width, int decimals,
                                     std::vector<std::string> options) {
  return [=](const std::string& folder, const std::string& name) {
    WriteOgrFixture(
        {.path = folder + "/" + name + ".shp",
         .layer = name,
         .type = wkbPolygon,
         .fields = {{.name = "NAME", .type = OFTString, .width = textWidth},
                    {.name = "V", .type = OFTReal, .width = width, .precision = decimals}},
         .options = options});
  };
}

platform::FeatureClassPtr NewClass(const TempFolder& folder, const std::string& name,
                                   GeometryType type, bool z, bool m) {
  NewClassFiles(type, z, m)(folder.Path(), name);
  return WorkspaceFactory::ForType(WorkspaceType::Shapefile)
      ->OpenFromFile(folder.Path())
      ->OpenFeatureClass(name);
}

TEST_F(ShapefileAppender, InsertedRowsAreTheBytesOgrWritesForThem) {
  struct Case {
    const char* name;
    GeometryType type;
    bool z, m;
    std::vector<std::string> wkts;
    int appended = -1;  // rows the appender takes (-1: all)
  };
  const std::string hole = "((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))";
  const std::vector<Case> cases = {
      {"points",
       GeometryType::Point,
       false,
       false,
       {"POINT (1 2)", "", "POINT (-3.5 7.25)", "POINT EMPTY", "POINT (1e7 -0.0)"}},
      {"multipoints",
       GeometryType::Multipoint,
       false,
       false,
       {"MULTIPOINT ((1 2),(3 4),(5 -6))", "MULTIPOINT ((7 7))", "", "MULTIPOINT EMPTY"}},
      {"polylines",
       GeometryType::Polyline,
       false,
       false,
       {"LINESTRING (0 0,1 1,2 0)", "MULTILINESTRING ((0 0,1 1),(5 5,6 7,8 8))", "",
        "LINESTRING EMPTY"}},
      {"polygons",
       GeometryType::Polygon,
       false,
       false,
       {"POLYGON " + hole,
        "MULTIPOLYGON (((20 0,20 5,25 5,25 0,20 0)),((30 0,30 5,35 5,35 0,30 0)))", "",
        "POLYGON EMPTY", "MULTIPOLYGON (" + hole + ",((40 40,40 50,50 50,40 40)))"}},
      {"first_null",
       GeometryType::Polygon,
       false,
       false,
       {"", "POLYGON ((5 5,5 6,6 6,6 5,5 5))", "POLYGON ((7 8,7 9,8 9,8 8,7 8))"}},
      {"points_z", GeometryType::Point, true, false, {"POINT Z (1 2 3)", "POINT Z (4 5 -6)", ""}},
      {"points_m", GeometryType::Point, false, true, {"POINT M (1 2 3)", "", "POINT M (4 5 6)"}},
      {"lines_z",
       GeometryType::Polyline,
       true,
       false,
       {"LINESTRING Z (0 0 1,1 1 2,2 0 3)", "", "MULTILINESTRING Z ((0 0 0,1 1 1),(5 5 5,6 6 9))"}},
      {"lines_m",
       GeometryType::Polyline,
       false,
       true,
       {"LINESTRING M (0 0 10,1 1 20,2 0 30)", "MULTILINESTRING M ((0 0 0,1 1 -1),(5 5 5,6 6 9))"}},
      {"polygons_zm",
       GeometryType::Polygon,
       true,
       true,
       {"POLYGON ZM ((0 0 3 5,0 10 3 6,10 10 3 7,10 0 3 8,0 0 3 5),(2 2 3 0,4 2 3 1,4 4 3 2,2 4 3 "
        "3,2 2 3 0))",
        "", "POLYGON ZM ((20 0 -1 -1,20 5 -2 -2,25 5 -3 -3,25 0 -4 -4,20 0 -1 -1))"}},
      // A ring whose Z varies counts as an outer ring for OGR, which then turns the hole in it
      // clockwise: OGR writes that row, and those after it until the cursor flushes.
      {"polygons_z_sloped",
       GeometryType::Polygon,
       true,
       false,
       {"POLYGON Z ((0 0 9,0 1 9,1 1 9,1 0 9,0 0 9))",
        "POLYGON Z ((0 0 1,0 10 2,10 10 3,10 0 4,0 0 1),(2 2 0,4 2 0,4 4 0,2 4 0,2 2 0))",
        "POLYGON Z ((5 5 1,5 6 1,6 6 1,6 5 1,5 5 1))"},
       1},
      {"multipoints_zm",
       GeometryType::Multipoint,
       true,
       true,
       {"MULTIPOINT ZM ((1 2 3 4),(5 6 7 8))", "", "MULTIPOINT ZM ((-1 -2 -3 -4))"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fc = NewClass(folder_, c.name, c.type, c.z, c.m);
    std::vector<OGRFeatureUniquePtr> stored;
    {
      auto cursor = fc->Insert(true);
      Inserted inserted = InsertSamples(*fc, *cursor, Samples(c.wkts), 0);
      EXPECT_EQ(inserted.appended, c.appended < 0 ? static_cast<int>(c.wkts.size()) : c.appended);
      stored = std::move(inserted.features);
      cursor->Flush();
    }
    EXPECT_EQ(fc->FeatureCount(), static_cast<std::int32_t>(c.wkts.size()));
    ExpectSameFiles(folder_ / c.name,
                    WriteWithPlainOgr(folder_, c.name, NewClassFiles(c.type, c.z, c.m), stored));
  }
}

// Many rows fill the buffers several times over; rows OGR writes itself (a ring OGR rewinds, a
// date before the year 1000) sit among them, and cells repeat the row before's values.
TEST_F(ShapefileAppender, ManyRowsAndRowsLeftToOgrStillGiveOgrsBytes) {
  std::vector<Sample> samples;
  for (int i = 0; i < 30000; ++i) {
    const double x = (i % 300) * 10.0, y = (i / 300) * 10.0;
    std::string ring = "POLYGON ((" + std::to_string(x) + " " + std::to_string(y);
    for (int k = 1; k < 24; ++k) {
      const double angle = -k * 2 * 3.14159265358979 / 24;
      ring += "," + std::to_string(x + 4 * std::cos(angle)) + " " +
              std::to_string(y + 4 * std::sin(angle));
    }
    // Runs of three rows share most values (as the parts of one split feature do), the second
    // field changes every row.
    std::vector<platform::Variant> values = Values(i / 3);
    values[1] = Values(i)[1];
    samples.push_back({ring + "," + std::to_string(x) + " " + std::to_string(y) + "))", values});
  }
  // The last row of two batches: OGR writes it (and would write the rest of its batch).
  samples[14999].wkt = "POLYGON ((0 0,10 0,10 10,0 10,0 0))";  // counterclockwise
  samples[24999].values[4] = platform::DateTime{999, 5, 6};
  auto fc = NewClass(folder_, "many", GeometryType::Polygon, false, false);
  std::vector<OGRFeatureUniquePtr> stored;
  {
    auto cursor = fc->Insert(true);
    Inserted inserted = InsertSamples(*fc, *cursor, samples, 0, 5000);
    EXPECT_EQ(inserted.appended, 29998);
    stored = std::move(inserted.features);
  }
  ExpectSameFiles(folder_ / "many",
                  WriteWithPlainOgr(folder_, "many",
                                    NewClassFiles(GeometryType::Polygon, false, false), stored));
}

// Reads between inserts (by OID, a search cursor opened before the inserts, a count) see every
// row inserted so far, and the inserts that follow them still give OGR's bytes.
TEST_F(ShapefileAppender, ReadsBetweenInsertsSeeTheRowsAndChangeNoByte) {
  std::vector<std::string> wkts;
  for (int i = 0; i < 12; ++i) wkts.push_back(SquareWkt(i * 3.0, 1.0, 2.0));
  const std::vector<Sample> samples = Samples(wkts);
  auto fc = NewClass(folder_, "mixed", GeometryType::Polygon, false, false);
  auto search = fc->Search(nullptr, false);
  std::vector<OGRFeatureUniquePtr> stored;
  {
    auto cursor = fc->Insert(true);
    const auto part = [&](int from, int to) {
      Inserted rows = InsertSamples(
          *fc, *cursor, std::vector<Sample>(samples.begin() + from, samples.begin() + to), from);
      EXPECT_EQ(rows.appended, to - from);
      for (auto& row : rows.features) stored.push_back(std::move(row));
    };
    part(0, 4);
    EXPECT_EQ(fc->GetFeature(2)->Value(fc->FindField("S")), samples[2].values[0]);
    part(4, 7);
    for (int i = 0; i < 7; ++i) {
      auto row = search->NextFeature();
      ASSERT_NE(row, nullptr) << i;
      EXPECT_EQ(row->OID(), i);
      EXPECT_EQ(row->Value(fc->FindField("T")), samples[static_cast<std::size_t>(i)].values[3]);
    }
    EXPECT_EQ(search->NextFeature(), nullptr);
    part(7, 9);
    EXPECT_EQ(fc->FeatureCount(), 9);
    {
      auto other = fc->Insert(true);
      Inserted rows = InsertSamples(*fc, *other, {samples[9]}, 9);
      stored.push_back(std::move(rows.features[0]));
    }
    part(10, 12);
  }
  search.reset();
  EXPECT_EQ(ReadWithOgr(folder_ / "mixed.shp", "").size(), 12u);
  ExpectSameFiles(folder_ / "mixed",
                  WriteWithPlainOgr(folder_, "mixed",
                                    NewClassFiles(GeometryType::Polygon, false, false), stored));
}

// An update cursor between inserts writes into the rows just inserted (they reach the files
// first), and the result is what OGR writes for the rows with their updated values.
TEST_F(ShapefileAppender, AnUpdateBetweenInsertsChangesTheInsertedRow) {
  std::vector<Sample> samples = Samples({SquareWkt(0, 0, 1), SquareWkt(2, 0, 1), SquareWkt(4, 0, 1)});
  auto fc = NewClass(folder_, "edit", GeometryType::Polygon, false, false);
  std::vector<OGRFeatureUniquePtr> stored;
  {
    auto cursor = fc->Insert(true);
    stored = InsertSamples(*fc, *cursor, {samples[0], samples[1]}, 0).features;
    {
      auto update = fc->Update(nullptr, false);
      update->NextFeature();
      auto second = update->NextFeature();
      ASSERT_NE(second, nullptr);
      second->SetValue(fc->FindField("T"), std::string("changed"));
      update->UpdateFeature(*second);
    }
    stored[1]->SetField(stored[1]->GetFieldIndex("T"), "changed");
    Inserted last = InsertSamples(*fc, *cursor, {samples[2]}, 2);
    EXPECT_EQ(last.appended, 1);
    stored.push_back(std::move(last.features[0]));
  }
  ExpectSameFiles(folder_ / "edit", WriteWithPlainOgr(folder_, "edit",
                                                      NewClassFiles(GeometryType::Polygon, false, false),
                                                      stored));
}

// A row whose text the file's encoding cannot hold raises before any byte of it is written: the
// files hold exactly the rows before it, as OGR would have written them. Texts are recoded to
// the encoding the .cpg names.
TEST_F(ShapefileAppender, ARowThatDoesNotFitLeavesOnlyTheRowsBeforeIt) {
  const ClassMaker cp1252 = PolygonsWithTextAndNumber(6, 12, 3, {"ENCODING=CP1252"});
  cp1252(folder_.Path(), "fit");
  auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                ->OpenFromFile(folder_.Path())
                ->OpenFeatureClass("fit");
  std::vector<OGRFeatureUniquePtr> stored;
  std::string message;
  {
    auto cursor = fc->Insert(true);
    auto buffer = fc->CreateFeatureBuffer();
    const std::vector<std::pair<std::string, double>> rows = {
        {"é€", 1.5}, {"plain", -2.25}, {"Жук", 3}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
      buffer->SetShape(ShapeOf(SquareWkt(2.0 * static_cast<double>(i), 0, 1), *fc));
      buffer->SetValue(fc->FindField("NAME"), rows[i].first);
      buffer->SetValue(fc->FindField("V"), rows[i].second);
      try {
        EXPECT_EQ(cursor->InsertFeature(*buffer), static_cast<std::int32_t>(i));
        stored.emplace_back(buffer->State().feature->Clone());
      } catch (const platform::Error& error) {
        message = error.Description();
      }
    }
  }
  EXPECT_EQ(message.rfind("A row could not be inserted into", 0), 0u) << message;
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_EQ(ReadWithOgr(folder_ / "fit.shp", "").size(), 2u);
  ExpectSameFiles(folder_ / "fit", WriteWithPlainOgr(folder_, "fit", cp1252, stored));
}

// Keeps file sizes under a limit for its life (writes beyond it fail with EFBIG).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousSignal_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousSignal_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousSignal_ = SIG_DFL;
};

// A write that fails (here a file size limit) raises saying what the class holds, and leaves
// three consistent files: the rows written whole before the failure, as OGR writes them.
TEST_F(ShapefileAppender, AFailedWriteLeavesConsistentFilesWithTheRowsWritten) {
  std::vector<std::string> wkts;
  for (int i = 0; i < 40000; ++i) wkts.push_back(SquareWkt(i % 200, i / 200, 0.5));
  const std::vector<Sample> samples = Samples(wkts);
  auto fc = NewClass(folder_, "full", GeometryType::Polygon, false, false);
  std::vector<OGRFeatureUniquePtr> stored;
  {
    auto cursor = fc->Insert(true);
    stored =
        InsertSamples(*fc, *cursor, std::vector<Sample>(samples.begin(), samples.begin() + 10), 0)
            .features;
    cursor->Flush();
    std::string message;
    {
      FileSizeLimit limit(std::filesystem::file_size(folder_ / "full.shp") + 100000);
      try {
        auto buffer = fc->CreateFeatureBuffer();
        for (std::size_t i = 10; i < samples.size(); ++i) {
          buffer->SetShape(ShapeOf(samples[i].wkt, *fc));
          cursor->InsertFeature(*buffer);
        }
        cursor->Flush();
      } catch (const platform::Error& error) {
        message = error.Description();
      }
    }
    EXPECT_NE(message.find("it holds its first 10 rows"), std::string::npos) << message;
  }
  EXPECT_EQ(fc->FeatureCount(), 10);
  EXPECT_EQ(ReadWithOgr(folder_ / "full.shp", "").size(), 10u);
  ExpectSameFiles(folder_ / "full",
                  WriteWithPlainOgr(folder_, "full",
                                    NewClassFiles(GeometryType::Polygon, false, false), stored));
}

}  // namespace

namespace {

using namespace quillon::test;
using ShapefileWrites = GeodatabaseTest;

// The square SquareWkt gives, its ring turned counterclockwise: OGR's writer would rewind it, so
// the row writer leaves a row of it to OGR.
std::string CounterclockwiseSquareWkt(double x, double y, double size) {
  std::ostringstream wkt;
  wkt.precision(17);
  wkt << "POLYGON ((" << x << " " << y << ", " << x + size << " " << y << ", " << x + size << " "
      << y + size << ", " << x << " " << y + size << ", " << x << " " << y << "))";
  return wkt.str();
}

// The values of field `name` of the class's rows, read with plain OGR.
std::vector<std::string> StoredValues(const std::string& shp, const std::string& name) {
  std::vector<std::string> values;
  for (const OgrRow& row : ReadWithOgr(shp, "")) values.push_back(row.values.at(name));
  return values;
}

// Every path a text takes into a shapefile converts it to the file's encoding (ISO-8859-1 for a
// .dbf without a .cpg) and refuses, naming the field and the value, a text the encoding cannot
// hold: new rows through the row writer and through OGR's writer, in-place cell updates and
// updates with a new shape. GDAL says that a text did not convert only once per process, so the
// same values go through every path in both orders, one run after the other in this process.
TEST_F(ShapefileWrites, TextsTheEncodingCannotHoldAreRefusedOnEveryPath) {
  const std::vector<std::string> values = {"中文", "Ωmega", "😀", "Zürich", "plain"};
  const auto unstorable = [](const std::string& v) { return v != "Zürich" && v != "plain"; };
  enum class Path { RowWriter, Ogr, Cells, CellsWithShape };
  int run = 0;
  for (const Path path : {Path::RowWriter, Path::Ogr, Path::Cells, Path::CellsWithShape}) {
    for (const bool reversed : {false, true}) {
      const std::string name = "texts" + std::to_string(run++);
      SCOPED_TRACE(name);
      std::vector<std::string> order = values;
      if (reversed) std::reverse(order.begin(), order.end());
      const bool update = path == Path::Cells || path == Path::CellsWithShape;
      OgrFixture fixture{.path = folder_ / (name + ".shp"),
                         .layer = name,
                         .type = wkbPolygon,
                         .fields = {{.name = "NAME", .type = OFTString, .width = 50}}};
      for (std::size_t i = 0; update && i < order.size(); ++i)
        fixture.features.push_back({SquareWkt(2.0 * static_cast<double>(i), 0, 1), {"old"}});
      WriteOgrFixture(fixture);
      auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                    ->OpenFromFile(folder_.Path())
                    ->OpenFeatureClass(name);
      const std::int32_t field = fc->FindField("NAME");
      std::vector<std::string> expected;
      {
        auto cursor = update ? fc->Update(nullptr, false) : fc->Insert(true);
        auto buffer = fc->CreateFeatureBuffer();
        for (std::size_t i = 0; i < order.size(); ++i) {
          const double x = 2.0 * static_cast<double>(i);
          platform::FeaturePtr row = update ? cursor->NextFeature() : buffer;
          ASSERT_NE(row, nullptr);
          if (path != Path::Cells)
            row->SetShape(ShapeOf(
                path == Path::Ogr ? CounterclockwiseSquareWkt(x, 0, 1) : SquareWkt(x, 0.5, 1),
                *fc));
          row->SetValue(field, order[i]);
          try {
            if (update)
              cursor->UpdateFeature(*row);
            else
              cursor->InsertFeature(*row);
            EXPECT_FALSE(unstorable(order[i])) << order[i] << " was stored";
            expected.push_back(order[i]);
          } catch (const platform::Error& error) {
            EXPECT_TRUE(unstorable(order[i])) << error.Description();
            EXPECT_NE(error.Description().find("field 'NAME'"), std::string::npos)
                << error.Description();
            EXPECT_NE(error.Description().find("'" + order[i] + "'"), std::string::npos)
                << error.Description();
            if (update) expected.push_back("old");
          }
        }
      }
      EXPECT_EQ(StoredValues(folder_ / (name + ".shp"), "NAME"), expected);
    }
  }
}

// A row whose values the .dbf cannot hold, on its way to OGR's writer (its ring is one OGR
// rewinds), is refused before anything of it is written: the files hold the rows before and
// after it, byte for byte as OGR writes those. The values are put on the row's OGR feature
// itself, where nothing but the cursor checks them.
TEST_F(ShapefileWrites, ARowOgrWouldStoreAlteredLeavesNothingOfItself) {
  const ClassMaker make = PolygonsWithTextAndNumber(254, 24, 15, {});
  make(folder_.Path(), "altered");
  auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                ->OpenFromFile(folder_.Path())
                ->OpenFeatureClass("altered");
  struct Case {
    std::string text;
    double value;
    const char* refusedField;  // nullptr: the row is stored
  };
  const std::vector<Case> cases = {{"first", 1.5, nullptr},
                                   {std::string(300, 'x'), 2.5, "NAME"},
                                   {"huge", 1e300, "V"},
                                   {"last", -2.25, nullptr}};
  std::vector<OGRFeatureUniquePtr> stored;
  {
    auto cursor = fc->Insert(true);
    auto buffer = fc->CreateFeatureBuffer();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(i);
      buffer->SetShape(ShapeOf(CounterclockwiseSquareWkt(2.0 * static_cast<double>(i), 0, 1), *fc));
      OGRFeature& feature = *buffer->State().feature;
      feature.SetField(feature.GetFieldIndex("NAME"), cases[i].text.c_str());
      feature.SetField(feature.GetFieldIndex("V"), cases[i].value);
      try {
        cursor->InsertFeature(*buffer);
        EXPECT_EQ(cases[i].refusedField, nullptr);
        stored.emplace_back(feature.Clone());
      } catch (const platform::Error& error) {
        ASSERT_NE(cases[i].refusedField, nullptr) << error.Description();
        EXPECT_EQ(error.Description().rfind("A row could not be inserted into", 0), 0u)
            << error.Description();
        EXPECT_NE(error.Description().find("field '" + std::string(cases[i].refusedField) + "'"),
                  std::string::npos)
            << error.Description();
      }
    }
  }
  EXPECT_EQ(StoredValues(folder_ / "altered.shp", "NAME"),
            (std::vector<std::string>{"first", "last"}));
  ExpectSameFiles(folder_ / "altered", WriteWithPlainOgr(folder_, "altered", make, stored));
}

// A write of OGR's own writer that fails (rows whose rings OGR rewinds, under a file size limit)
// raises saying how many rows the class holds, and leaves the three files cut back to those
// rows, written whole, with headers that match: the files OGR writes for them.
TEST_F(ShapefileWrites, AFailedWriteOfOgrsLeavesConsistentFilesWithTheRowsWritten) {
  auto fc = NewClass(folder_, "full", GeometryType::Polygon, false, false);
  std::vector<Sample> samples;
  for (int i = 0; i < 40000; ++i)
    samples.push_back(
        {i < 10 ? SquareWkt(i, 0, 0.5) : CounterclockwiseSquareWkt(i % 200, i / 200, 0.5),
         Values(i)});
  std::vector<OGRFeatureUniquePtr> stored;
  std::string message;
  {
    auto cursor = fc->Insert(true);
    stored =
        InsertSamples(*fc, *cursor, std::vector<Sample>(samples.begin(), samples.begin() + 10), 0)
            .features;
    cursor->Flush();
    FileSizeLimit limit(std::filesystem::file_size(folder_ / "full.shp") + 100000);
    try {
      auto buffer = fc->CreateFeatureBuffer();
      for (std::size_t i = 10; i < samples.size(); ++i) {
        buffer->SetShape(ShapeOf(samples[i].wkt, *fc));
        for (std::size_t f = 0; f < samples[i].values.size(); ++f)
          buffer->SetValue(fc->FindField(std::string(1, "SIRTD"[f])), samples[i].values[f]);
        cursor->InsertFeature(*buffer);
        stored.emplace_back(buffer->State().feature->Clone());
      }
      cursor->Flush();
    } catch (const platform::Error& error) {
      message = error.Description();
    }
  }
  const std::string said = "it holds its first ";
  const std::size_t at = message.find(said);
  ASSERT_NE(at, std::string::npos) << message;
  const std::size_t held = std::stoul(message.substr(at + said.size()));
  EXPECT_GT(held, 10u) << message;
  ASSERT_LE(held, stored.size()) << message;
  stored.resize(held);
  EXPECT_EQ(fc->FeatureCount(), static_cast<std::int32_t>(held));
  EXPECT_EQ(ReadWithOgr(folder_ / "full.shp", "").size(), held);
  ExpectSameFiles(folder_ / "full",
                  WriteWithPlainOgr(folder_, "full",
                                    NewClassFiles(GeometryType::Polygon, false, false), stored));
}

// A class with M whose first row has no shape goes on storing M arrays after a flush, although
// OGR opened anew on such files takes them for a class without M: rows through the row writer
// and through OGR's writer (a ring it rewinds) are the bytes OGR writes through one handle.
TEST_F(ShapefileWrites, AClassWithMKeepsItsMAfterAFlush) {
  struct Case {
    const char* name;
    GeometryType type;
    bool z;
    std::vector<std::string> wkts;
  };
  const std::vector<Case> cases = {
      {"points_zm", GeometryType::Point, true, {"", "POINT ZM (1 2 3 4)", "POINT ZM (5 6 7 8)"}},
      {"points_m", GeometryType::Point, false, {"", "POINT M (1 2 3)", "", "POINT M (4 5 6)"}},
      {"polygons_zm",
       GeometryType::Polygon,
       true,
       {"", "POLYGON ZM ((0 0 1 2,0 1 1 3,1 1 1 4,1 0 1 5,0 0 1 2))",
        "POLYGON ZM ((5 5 1 1,6 5 1 2,6 6 1 3,5 6 1 4,5 5 1 1))"}},
      {"lines_m",
       GeometryType::Polyline,
       false,
       {"", "LINESTRING M (0 0 10,1 1 20)", "MULTILINESTRING M ((0 0 1,1 1 2),(5 5 5,6 6 9))"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fc = NewClass(folder_, c.name, c.type, c.z, true);
    std::vector<OGRFeatureUniquePtr> stored;
    {
      auto cursor = fc->Insert(true);
      stored = InsertSamples(*fc, *cursor, Samples(c.wkts), 0, 1).features;
    }
    ExpectSameFiles(folder_ / c.name,
                    WriteWithPlainOgr(folder_, c.name, NewClassFiles(c.type, c.z, true), stored));
  }
}

}  // namespace
