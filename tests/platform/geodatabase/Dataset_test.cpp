// Tables and feature classes: the host field view (OID, shape, type codes, Editable, aliases,
// case-insensitive FindField), categories and properties, counts, extents and tolerances,
// adding fields, deleting datasets with every sidecar file.
#include "platform/geodatabase/Dataset.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"
#include "platform/geodatabase/Internal.h"

namespace {

namespace fs = std::filesystem;
using namespace quillon::test;
using Dataset = GeodatabaseTest;

// One expected column for ExpectFields; a zero length, precision or scale means that property is
// not checked, and an empty alias means the alias must equal the name.
struct ExpectedField {
  std::string name;
  FieldType type;
  bool editable;
  std::string alias;
  int length = 0;
  int precision = 0;
  int scale = 0;
};

// Compares a class's field view with the list in order, by name, type, Editable flag, alias and
// any nonzero size; the count is asserted first so the loop never indexes past the end of the
// expected list.
void ExpectFields(const platform::Table& table, const std::vector<ExpectedField>& expected) {
  const auto& fields = table.Fields();
  ASSERT_EQ(fields.FieldCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < fields.FieldCount(); ++i) {
    const auto& f = fields.Field(i);
    const auto& e = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(f.Name(), e.name) << i;
    EXPECT_EQ(f.Type(), e.type) << e.name;
    EXPECT_EQ(f.Editable(), e.editable) << e.name;
    // A field with no alias of its own is expected to report its name as its alias.
    EXPECT_EQ(f.AliasName(), e.alias.empty() ? e.name : e.alias) << e.name;
    // Zero here means "don't check", so a test can leave sizes out for formats that report their
    // own.
    if (e.length) {
      EXPECT_EQ(f.Length(), e.length) << e.name;
    }
    if (e.precision) {
      EXPECT_EQ(f.Precision(), e.precision) << e.name;
    }
    if (e.scale) {
      EXPECT_EQ(f.Scale(), e.scale) << e.name;
    }
  }
}

// Six user fields shared by the shapefile and file-geodatabase views below, which show how each
// format reports the same requests; only Name carries an alias, so each test can see whether the
// format keeps it.
std::vector<platform::Field> SampleAttributes() {
  auto name = MakeField("Name", FieldType::String, 0, 0, 20);
  name.SetAliasName("Place name");
  return {name,
          MakeField("Count", FieldType::Integer),
          MakeField("Small", FieldType::SmallInteger),
          MakeField("Area", FieldType::Double, 16, 8),
          MakeField("Lat", FieldType::Double, 16, 12),
          MakeField("Ratio", FieldType::Single)};
}

TEST_F(Dataset, ShapefileFieldView) {
  auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_.Path());
  auto fc = ws->CreateFeatureClass(
      "places",
      MakeClassFields(GeometryType::Point, platform::SpatialReference::FromEpsg(4326),
                      SampleAttributes()),
      1, "Shape");
  // In the shapefile view the OID is FID, neither FID nor Shape is editable, and the alias "Place
  // name" is gone. Integer reports precision 11 and SmallInteger 6. The doubles come back as 25/8
  // and 29/12 from requests of 16/8 and 16/12, and Single comes back as Double 28/11.
  ExpectFields(*fc, {{"FID", FieldType::OID, false, ""},
                     {"Shape", FieldType::Geometry, false, ""},
                     {"Name", FieldType::String, true, "", 20},
                     {"Count", FieldType::Integer, true, "", 0, 11},
                     {"Small", FieldType::SmallInteger, true, "", 0, 6},
                     {"Area", FieldType::Double, true, "", 0, 25, 8},
                     {"Lat", FieldType::Double, true, "", 0, 29, 12},
                     {"Ratio", FieldType::Double, true, "", 0, 28, 11}});
  EXPECT_EQ(fc->OIDFieldName(), "FID");
  EXPECT_TRUE(fc->HasOID());
  EXPECT_EQ(fc->ShapeFieldName(), "Shape");
  EXPECT_EQ(fc->ShapeType(), GeometryType::Point);
  // Field 1 is the shape field, whose geometry definition carries the type and the spatial
  // reference built from EPSG 4326.
  const auto& def = fc->Fields().Field(1).GeometryDefinition();
  EXPECT_EQ(def.geometryType, GeometryType::Point);
  EXPECT_EQ(def.spatialReference->Name(), "GCS_WGS_1984");
  // Lookup ignores case: all three spellings find Area at index 5.
  for (const char* name : {"area", "AREA", "Area"}) EXPECT_EQ(fc->FindField(name), 5) << name;
  EXPECT_EQ(fc->FindField("fid"), 0);
  EXPECT_EQ(fc->FindField("shape"), 1);
  // An unknown name gives -1 rather than throwing.
  EXPECT_EQ(fc->FindField("Missing"), -1);
  // The view has eight fields (0 to 7), so index 8 must throw platform::Error.
  EXPECT_THROW(fc->Fields().Field(8), platform::Error);
  EXPECT_EQ(fc->Category(), "Shapefile Feature Class");
  // A shapefile class has no properties at all.
  EXPECT_EQ(fc->PropertySet().Count(), 0);
}

TEST_F(Dataset, FileGeodatabaseFieldView) {
  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  // The last argument of MakeClassFields names the OID field, so this class uses Object_ID instead
  // of the default.
  auto fc = gdb->CreateFeatureClass(
      "Places",
      MakeClassFields(GeometryType::Polygon, platform::SpatialReference::FromEpsg(32633),
                      SampleAttributes(), "Object_ID"),
      1, "Shape");
  // A polygon class in a file geodatabase gets read-only Shape_Area and Shape_Length right after
  // Shape, shifting the user fields to index 4. Unlike the shapefile view, it keeps the alias and
  // keeps Single.
  ExpectFields(*fc, {{"Object_ID", FieldType::OID, false, ""},
                     {"Shape", FieldType::Geometry, false, ""},
                     {"Shape_Area", FieldType::Double, false, ""},
                     {"Shape_Length", FieldType::Double, false, ""},
                     {"Name", FieldType::String, true, "Place name", 20},
                     {"Count", FieldType::Integer, true, ""},
                     {"Small", FieldType::SmallInteger, true, ""},
                     {"Area", FieldType::Double, true, ""},
                     {"Lat", FieldType::Double, true, ""},
                     {"Ratio", FieldType::Single, true, ""}});
  EXPECT_EQ(fc->Category(), "File Geodatabase Feature Class");
  EXPECT_EQ(fc->FindField("OBJECT_ID"), 0);
  // The added geometry fields are found case-insensitively like any other, Shape_Length at index
  // 3.
  EXPECT_EQ(fc->FindField("shape_length"), 3);
  auto properties = fc->PropertySet();
  ASSERT_TRUE(properties.Contains("Datafile Format"));
  // The property is stored as a 32-bit integer; std::get would throw if the variant held another
  // alternative.
  EXPECT_EQ(std::get<std::int32_t>(properties.Item("Datafile Format")), 0);
  EXPECT_TRUE(fc->CanEditWithoutEditSession());
  EXPECT_FALSE(fc->IsVersioned());
  EXPECT_EQ(fc->FeatureType(), 1);
  EXPECT_EQ(fc->FeatureDatasetName(), "");

  // The default OID name, and a class written by other software with its own names.
  auto plain =
      gdb->CreateFeatureClass("Plain", MakeClassFields(GeometryType::Point, nullptr, {}), 1, "");
  EXPECT_EQ(plain->OIDFieldName(), "OBJECTID");
  // A class created through GDAL's OpenFileGDB driver rather than this library, to check the view
  // of names chosen by other software.
  quillon::test::WriteWithOgr(folder_ / "other.gdb", "OpenFileGDB", "Other", wkbPoint,
                              {"POINT (1 1)"});
  auto other = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)
                   ->OpenFromFile(folder_ / "other.gdb")
                   ->OpenFeatureClass("other");
  EXPECT_EQ(other->Name(), "Other");
  EXPECT_EQ(other->OIDFieldName(), "OBJECTID");
  EXPECT_EQ(other->ShapeFieldName(), "SHAPE");
  // Index 2 is the first attribute after OBJECTID and SHAPE; a field written by the driver must
  // still report itself editable.
  EXPECT_TRUE(other->Fields().Field(2).Editable());  // "Value"
}

TEST_F(Dataset, CountsExtentsAndTolerances) {
  // The empty WKT gives a row with no geometry, so there are four rows but only three points for
  // the extent.
  quillon::test::WriteWithOgr(folder_ / "pts.shp", "ESRI Shapefile", "pts", wkbPoint,
                              {"POINT (1 2)", "POINT (3 -4)", "", "POINT (-5 6)"});
  auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                ->OpenFromFile(folder_.Path())
                ->OpenFeatureClass("pts");
  EXPECT_EQ(fc->FeatureCount(), 4);
  platform::QueryFilter filter;
  filter.whereClause = "Value > 1";  // values 0, 1.5, 3, 4.5
  // Three of the four values are above 1, so the filtered count is 3.
  EXPECT_EQ(fc->FeatureCount(&filter), 3);
  // Only the three points count: x is 1, 3 and -5, giving -5 to 3; y is 2, -4 and 6, giving -4 to
  // 6.
  const auto extent = fc->Extent();
  EXPECT_EQ(extent.XMin(), -5);
  EXPECT_EQ(extent.YMin(), -4);
  EXPECT_EQ(extent.XMax(), 3);
  EXPECT_EQ(extent.YMax(), 6);
  // No .prj is written, so the reference is unknown and the class's resolution and tolerance must
  // simply be those of that reference.
  EXPECT_TRUE(fc->SpatialReference()->IsUnknown());
  EXPECT_EQ(fc->XYResolution(), fc->SpatialReference()->XYResolution());
  EXPECT_EQ(fc->XYTolerance(), fc->SpatialReference()->XYTolerance());

  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  auto geographic = gdb->CreateFeatureClass(
      "Empty",
      MakeClassFields(GeometryType::Polyline, platform::SpatialReference::FromEpsg(4326), {}), 1,
      "");
  // A class with no rows has an empty extent and a count of 0, not an error.
  EXPECT_TRUE(geographic->Extent().IsEmpty());
  EXPECT_EQ(geographic->FeatureCount(), 0);
  // A geographic class in a file geodatabase gets a resolution of 1e-9 and a tolerance ten times
  // that, 1e-8.
  EXPECT_DOUBLE_EQ(geographic->XYResolution(), 1e-9);
  EXPECT_DOUBLE_EQ(geographic->XYTolerance(), 1e-8);
}

TEST_F(Dataset, AddFieldChecksTheNameAndIsSeenThroughEveryOpening) {
  quillon::test::WriteWithOgr(folder_ / "pts.shp", "ESRI Shapefile", "pts", wkbPoint,
                              {"POINT (1 2)"});
  auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_.Path());
  // Two openings of the same shapefile under names differing only in case; a field added through
  // one must show in the other.
  auto first = ws->OpenFeatureClass("pts");
  auto second = ws->OpenFeatureClass("PTS");
  first->AddField(MakeField("Length", FieldType::Double, 16, 8));
  // Index 3 follows FID, Shape and the driver's Value field, and the lookup ignores case.
  EXPECT_EQ(second->FindField("length"), 3);
  // A name that differs from an existing one only in case counts as a duplicate.
  EXPECT_THROW(first->AddField(MakeField("LENGTH", FieldType::Double)), platform::Error);
  // Fifteen characters is more than a dBASE field name can hold.
  EXPECT_THROW(first->AddField(MakeField("MuchTooLongName", FieldType::Double)), platform::Error);
  // A geometry field cannot be added as an attribute.
  EXPECT_THROW(first->AddField(MakeField("Other", FieldType::Geometry)), platform::Error);
  // The three refused adds left the count at the four fields from before.
  EXPECT_EQ(first->Fields().FieldCount(), 4);
  // Reads the .dbf directly through OGR (an empty layer name for a shapefile), so the check does
  // not depend on this library's view.
  const auto rows = quillon::test::ReadWithOgr(folder_ / "pts.shp", "");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].values.count("Length"), 1u);
}

// A field is added under exactly its name or not at all: a name refused by our checks or by the
// format itself (a character the shapefile's encoding cannot hold, a duplicate the format finds)
// leaves no field behind, in the class's view and in the file as plain OGR reads it, and the
// failure says why.
TEST_F(Dataset, AddFieldLeavesNothingBehindWhenTheNameIsRefused) {
  quillon::test::WriteWithOgr(folder_ / "pts.shp", "ESRI Shapefile", "pts", wkbPoint,
                              {"POINT (1 2)"});
  quillon::test::WriteWithOgr(folder_ / "data.gdb", "OpenFileGDB", "pts", wkbPoint,
                              {"POINT (1 2)"});
  // Each case gives the workspace type, the file to read back, the refused name and a phrase the
  // error must contain.
  struct Case {
    const char* name;
    WorkspaceType type;
    std::string path;
    std::string field;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"longer than dBASE allows", WorkspaceType::Shapefile, "pts.shp", "Planimetric_Area",
       "at most 10 characters"},
      {"not in the dBASE file's code page", WorkspaceType::Shapefile, "pts.shp",
       "H\xC3\xB6he\xE2\x82\xAC", "ISO-8859-1"},
      {"a character the format rewrites", WorkspaceType::Shapefile, "pts.shp", "a:b",
       "Failed to add field"},
      {"a reserved word", WorkspaceType::FileGeodatabase, "data.gdb", "Select", "reserved word"},
      {"a blank", WorkspaceType::FileGeodatabase, "data.gdb", "Plan Area", "only letters"},
  };
  // The counter gives each case's good field its own name (Good0, Good1, ...), since the shapefile
  // cases share one file and reusing a name would be refused as a duplicate.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string good = "Good" + std::to_string(n++);
    // A shapefile workspace is the folder itself; a file geodatabase is its .gdb directory.
    const std::string workspacePath =
        c.type == WorkspaceType::Shapefile ? folder_.Path() : folder_ / "data.gdb";
    auto fc =
        WorkspaceFactory::ForType(c.type)->OpenFromFile(workspacePath)->OpenFeatureClass("pts");
    // Taken per case, because good fields added by earlier cases stay in the shared files.
    const int before = fc->Fields().FieldCount();
    try {
      fc->AddField(MakeField(c.field, FieldType::Double, 16, 12));
      // FAIL ends the test at once, so reaching this line means the refused name was taken.
      FAIL() << "the field was added";
    } catch (const platform::Error& error) {
      // The message must quote the name in single quotes and also give the reason.
      EXPECT_NE(error.Description().find("'" + c.field + "'"), std::string::npos)
          << error.Description();
      EXPECT_NE(error.Description().find(c.reason), std::string::npos) << error.Description();
    }
    EXPECT_EQ(fc->Fields().FieldCount(), before);
    const auto rows = quillon::test::ReadWithOgr(folder_ / c.path,
                                                 c.type == WorkspaceType::Shapefile ? "" : "pts");
    ASSERT_EQ(rows.size(), 1u);
    // OGR rows hold only attribute values, not the OID or the geometry, so a clean file has two
    // values fewer than the view; for example, before = 3 gives one value.
    EXPECT_EQ(rows[0].values.size(), static_cast<std::size_t>(before - 2))
        << "a stray field was left";
    // The class still takes a good field afterwards.
    fc->AddField(MakeField(good, FieldType::Double, 16, 12));
    EXPECT_EQ(fc->Fields().FieldCount(), before + 1);
    EXPECT_EQ(fc->Fields().Field(before).Name(), good);
  }
}

// The fields added by one AddFields call to a shapefile, as the driver itself adds them.
std::vector<platform::Field> FieldsToAdd() {
  // One field of each attribute type the test exercises; the last name holds non-ASCII bytes, so
  // the comparison also covers recoding it into the table's encoding.
  return {MakeField("Area", FieldType::Double, 16, 12),
          MakeField("Count", FieldType::Integer),
          MakeField("Small", FieldType::SmallInteger),
          MakeField("Label", FieldType::String, 0, 0, 30),
          MakeField("Seen", FieldType::Date),
          MakeField("H\xC3\xB6he", FieldType::Double, 16, 12)};
}

// The hidden copies an interrupted or refused field add could leave beside a table.
std::vector<std::string> LeftCopies(const std::string& folder) {
  // Collects every name in the folder containing ".quillon-"; any match after a call is a
  // temporary copy left behind.
  std::vector<std::string> left;
  for (const auto& item : fs::directory_iterator(folder))
    if (item.path().filename().string().find(".quillon-") != std::string::npos)
      left.push_back(item.path().filename().string());
  return left;
}

// One AddFields call on a shapefile gives the .dbf that the driver gives when it adds the same
// fields one at a time (the date of writing aside): the same field names (recoded into the
// table's encoding), types, widths and order, every record with its deletion flag, old cells
// and the bytes new cells begin with, and the same end of file; on tables of no row, one row,
// and rows over several blocks of the rewrite.
TEST_F(Dataset, AddFieldsGivesTheFileOfTheDriverAddingThemOneAtATime) {
  struct Case {
    const char* name;
    int rows;
    std::vector<std::string> options;  // layer creation options (the encoding)
    int deletedRow;                    // a record marked deleted; -1 for none
  };
  // The row counts cover the empty table, a single record, a small table and one of 40000 rows
  // that spans several blocks of the rewrite; the deleted record 39998 falls in a late block.
  const std::vector<Case> cases = {
      {"no row", 0, {}, -1},
      {"one row", 1, {}, -1},
      {"a few rows, one deleted", 5, {}, 2},
      {"rows over several blocks, UTF-8", 40000, {"ENCODING=UTF-8"}, 39998},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes its own source folder, so the cases never share files.
    const std::string source = folder_ / (std::string("source") + std::to_string(c.rows));
    OgrFixture fixture{.path = source,
                       .layer = "pts",
                       .type = wkbPoint,
                       .fields = {{.name = "Value", .type = OFTReal},
                                  {.name = "Name", .type = OFTString, .width = 20}},
                       .options = c.options};
    // Row i becomes a point at (i, 1) with Value i * 0.25 and Name "n" plus i; for example, row 3
    // gets "0.750000" (std::to_string of a double) and "n3".
    for (int i = 0; i < c.rows; ++i)
      fixture.features.push_back({"POINT (" + std::to_string(i) + " 1)",
                                  {std::to_string(i * 0.25), "n" + std::to_string(i)}});
    WriteOgrFixture(fixture);
    if (c.deletedRow >= 0) {
      // The deletion flag, straight into the record (byte 0 of the record).
      const std::string bytes = FileBytes(source + "/pts.dbf");
      const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
      // In a .dbf header, bytes 8-9 hold the header length and bytes 10-11 the record length, both
      // little-endian, so record k starts at header + k * recordLength.
      const std::size_t at = (head[8] | head[9] << 8) +
                             static_cast<std::size_t>(c.deletedRow) * (head[10] | head[11] << 8);
      std::fstream dbf(source + "/pts.dbf", std::ios::in | std::ios::out | std::ios::binary);
      dbf.seekp(static_cast<std::streamoff>(at));
      // An asterisk in a record's first byte marks it deleted in dBASE; the rewrite must carry
      // this flag over.
      dbf.put('*');
    }
    const std::string ours = folder_ / ("ours" + std::to_string(c.rows));
    const std::string driver = folder_ / ("driver" + std::to_string(c.rows));
    // Identical copies: "ours" takes one AddFields call, and "driver" takes GDAL's CreateField
    // once per field, so any difference in the .dbf comes from how the fields were added.
    fs::copy(source, ours);
    fs::copy(source, driver);

    auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                  ->OpenFromFile(ours)
                  ->OpenFeatureClass("pts");
    fc->AddFields(FieldsToAdd());

    GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx(
        (driver + "/pts.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
    ASSERT_NE(ds, nullptr);
    for (const platform::Field& field : FieldsToAdd()) {
      // Both sides use the same conversion from platform::Field to an OGR field definition, so
      // only the way of adding differs.
      auto defn = platform::detail::MakeOgrField(field, WorkspaceType::Shapefile);
      ASSERT_EQ(ds->GetLayer(0)->CreateField(defn.get()), OGRERR_NONE) << field.Name();
    }
    // Closing the dataset flushes the driver's .dbf to disk before it is read back.
    GDALClose(ds);

    const std::string expected = FileBytes(driver + "/pts.dbf");
    const std::string got = FileBytes(ours + "/pts.dbf");
    // The sizes are asserted first so the byte comparisons below compare files of the same length.
    ASSERT_EQ(got.size(), expected.size());
    // Byte 0 (the version) must match; bytes 1-3 hold the last-update date and are skipped.
    EXPECT_EQ(got[0], expected[0]);
    EXPECT_TRUE(got.substr(4) == expected.substr(4)) << "the .dbf differs from the driver's";
    // Adding fields touches only the .dbf; the geometry and index files must stay byte for byte as
    // written.
    for (const char* extension : {".shp", ".shx"})
      EXPECT_TRUE(FileBytes(ours + "/pts" + extension) == FileBytes(source + "/pts" + extension))
          << extension;
    // Four fields before (FID, Shape, Value, Name) plus the six added makes ten, with the first
    // added at index 4 and the last at index 9.
    EXPECT_EQ(fc->Fields().FieldCount(), 4 + static_cast<int>(FieldsToAdd().size()));
    EXPECT_EQ(fc->Fields().Field(4).Name(), "Area");
    EXPECT_EQ(fc->Fields().Field(9).Name(), "H\xC3\xB6he");
    EXPECT_EQ(fc->FeatureCount(), c.rows);
    // A successful add must also remove its temporary copy.
    EXPECT_TRUE(LeftCopies(ours).empty());
  }
}

// AddFields adds all its fields or none: a field the format refuses among good ones, a name given
// twice, or a field that exists already leaves the .dbf as it was, the class's view as it was
// and no copy behind, and the failure names the field; the class then takes the good fields.
TEST_F(Dataset, AddFieldsAddsNoneWhenOneIsRefused) {
  quillon::test::WriteWithOgr(folder_ / "pts.shp", "ESRI Shapefile", "pts", wkbPoint,
                              {"POINT (1 2)", "POINT (3 4)", "POINT (5 6)"});
  struct Case {
    const char* name;
    std::vector<std::string> fields;
    const char* refused;
    const char* reason;
  };
  // The cases cover a name only the format refuses, a duplicate within one call (compared
  // case-insensitively), a clash with an existing field, and an over-long dBASE name; each error
  // must quote the offending name.
  const std::vector<Case> cases = {
      {"a name the format rewrites", {"Good1", "a:b", "Good2"}, "a:b", "none of the fields"},
      {"a name given twice", {"Good1", "Good2", "GOOD1"}, "GOOD1", "named twice"},
      {"a field that exists", {"Good1", "Value"}, "Value", "already exists"},
      {"a name longer than dBASE allows",
       {"Good1", "Planimetric_Area"},
       "Planimetric_Area",
       "at most 10 characters"},
  };
  // One opening serves every case, so a partial add in one case would surface in the next as a
  // spurious clash with Good1.
  auto fc = WorkspaceFactory::ForType(WorkspaceType::Shapefile)
                ->OpenFromFile(folder_.Path())
                ->OpenFeatureClass("pts");
  // A snapshot of the whole file; each refused call must leave these exact bytes.
  const std::string before = FileBytes(folder_ / "pts.dbf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<platform::Field> fields;
    for (const std::string& name : c.fields)
      fields.push_back(MakeField(name, FieldType::Double, 16, 12));
    try {
      fc->AddFields(fields);
      FAIL() << "the fields were added";
    } catch (const platform::Error& error) {
      EXPECT_NE(error.Description().find("'" + std::string(c.refused) + "'"), std::string::npos)
          << error.Description();
      EXPECT_NE(error.Description().find(c.reason), std::string::npos) << error.Description();
    }
    // Still FID, Shape and Value, the three fields from before.
    EXPECT_EQ(fc->Fields().FieldCount(), 3);
    EXPECT_TRUE(FileBytes(folder_ / "pts.dbf") == before) << "the .dbf was changed";
    // Compared with an empty vector rather than checked with empty(), so a failure prints the
    // names of any leftover copies.
    EXPECT_EQ(LeftCopies(folder_.Path()), std::vector<std::string>());
  }
  fc->AddFields(
      {MakeField("Good1", FieldType::Double, 16, 12), MakeField("Good2", FieldType::Integer)});
  const auto rows = quillon::test::ReadWithOgr(folder_ / "pts.shp", "");
  ASSERT_EQ(rows.size(), 3u);
  // The last row has Value, Good1 and Good2; its Value of 3.0 shows the old cells survived the
  // rewrite.
  EXPECT_EQ(rows[2].values.size(), 3u);
  EXPECT_EQ(std::stod(rows[2].values.at("Value")), 3.0);
  // Good2 sits at index 4, after FID, Shape, Value and Good1.
  EXPECT_EQ(fc->Fields().Field(4).Name(), "Good2");
}

TEST_F(Dataset, DeleteRemovesEveryFileOfAShapefileAndNothingElse) {
  quillon::test::WriteWithOgr(folder_ / "roads.shp", "ESRI Shapefile", "roads", wkbLineString,
                              {"LINESTRING (0 0,1 1)"});
  quillon::test::WriteWithOgr(folder_ / "roads2.shp", "ESRI Shapefile", "roads2", wkbLineString,
                              {"LINESTRING (0 0,1 1)"});
  std::ofstream(folder_ / "roads.prj") << platform::SpatialReference::FromEpsg(4326)->ToEsriWkt();
  // Files named after roads with sidecar extensions must go, while roads.txt and roads.backup.shp
  // only share the prefix and must stay.
  for (const char* sidecar : {"roads.cpg", "roads.sbn", "roads.sbx", "roads.qix", "roads.shp.xml",
                              "roads.Value.atx", "roads.txt", "roads.backup.shp"})
    std::ofstream(folder_ / sidecar) << "x";
  auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_.Path());
  auto fc = ws->OpenFeatureClass("roads");
  {
    // The open cursor blocks deletion; the block scope ends it before the second Delete.
    auto cursor = fc->Search(nullptr, false);
    try {
      fc->Delete();
      FAIL() << "deleted while a cursor was open";
    } catch (const platform::Error& e) {
      EXPECT_NE(e.Description().find("while a cursor on it is open"), std::string::npos);
    }
    // A refused delete removes nothing.
    EXPECT_TRUE(fs::exists(folder_ / "roads.shp"));
  }
  fc->Delete();
  std::set<std::string> left;
  for (const auto& item : fs::directory_iterator(folder_.Path()))
    left.insert(item.path().filename().string());
  // Only roads2's three files and the two unrelated roads files remain.
  EXPECT_EQ(left, (std::set<std::string>{"roads.txt", "roads.backup.shp", "roads2.shp",
                                         "roads2.shx", "roads2.dbf"}));
  EXPECT_FALSE(ws->FeatureClassExists("roads"));
  // The deleted class object stays alive but any further use throws.
  EXPECT_THROW(fc->FeatureCount(), platform::Error);
}

TEST_F(Dataset, DeleteRemovesAGeodatabaseClassSoTheNameCanBeUsedAgain) {
  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  auto dataset = gdb->CreateFeatureDataset("Roads", platform::SpatialReference::FromEpsg(4326));
  auto fields = MakeClassFields(GeometryType::Polyline, nullptr,
                                {MakeField("Kind", FieldType::Integer)}, "Object_ID");
  // Created inside a feature dataset, so deleting it also has to remove it from that dataset.
  auto fc = dataset->CreateFeatureClass("Streets", fields, 1, "Shape");
  fc->Delete();
  EXPECT_FALSE(gdb->FeatureClassExists("Streets"));
  // Reusing the name succeeds, and the new class lands in the same dataset.
  auto again = dataset->CreateFeatureClass("Streets", fields, 1, "Shape");
  EXPECT_EQ(again->FeatureDatasetName(), "Roads");
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx((folder_ / "data.gdb").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  ASSERT_NE(ds, nullptr);
  // Read with plain GDAL, the geodatabase holds one layer, the recreated Streets; nothing of the
  // deleted one remains.
  EXPECT_EQ(ds->GetLayerCount(), 1);
  GDALClose(ds);
}

// Deleting a class inside a feature dataset makes the file-geodatabase driver destroy layer
// objects it still lists elsewhere (its feature-dataset groups), so a workspace that kept the
// dataset open read freed memory when it next opened or listed a class. Every other class of
// the workspace, opened before the deletion or after it, reads its rows afterwards; run under
// valgrind or AddressSanitizer this showed the invalid read.
TEST_F(Dataset, DeletingAClassInAFeatureDatasetLeavesTheOtherClassesReadable) {
  const std::string path = folder_ / "data.gdb";
  // Each call adds one point layer to the same geodatabase, placed in the named feature dataset
  // when one is given.
  auto write = [&](const std::string& layer, const std::string& featureDataset,
                   const std::vector<std::string>& wkts) {
    OgrFixture fixture{.driver = "OpenFileGDB",
                       .path = path,
                       .layer = layer,
                       .type = wkbPoint,
                       .srs = "EPSG:4326",
                       .fields = {{.name = "Value", .type = OFTReal}},
                       .features = Shapes(wkts)};
    if (!featureDataset.empty()) fixture.options = {"FEATURE_DATASET=" + featureDataset};
    for (std::size_t i = 0; i < fixture.features.size(); ++i)
      fixture.features[i].values = {std::to_string(10 * i + 1)};
    WriteOgrFixture(fixture);
  };
  write("Towns", "", {"POINT (1 1)", "POINT (2 2)"});
  write("Streets", "Roads", {"POINT (3 3)"});
  write("Paths", "Roads", {"POINT (4 4)", "POINT (5 5)", "POINT (6 6)"});
  write("Bridges", "Roads", {"POINT (7 7)"});
  write("Wells", "Water", {"POINT (8 8)", "POINT (9 9)"});

  auto gdb = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->OpenFromFile(path);
  // Opened before the deletion: their layers are cached.
  auto towns = gdb->OpenFeatureClass("Towns");
  auto paths = gdb->OpenFeatureClass("Paths");
  // The deleted class lives in the Roads feature dataset, alongside Paths (already opened) and
  // Bridges (not yet opened).
  gdb->OpenFeatureClass("Streets")->Delete();

  EXPECT_FALSE(gdb->FeatureClassExists("Streets"));
  auto names = gdb->FeatureClassNames();
  // Sorted, since the listing order is not part of what is checked.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bridges", "Paths", "Towns", "Wells"}));
  struct Expected {
    const char* name;
    const char* featureDataset;
    std::vector<double> values;
  };
  const std::vector<Expected> expected = {{"Towns", "", {1, 11}},
                                          {"Paths", "Roads", {1, 11, 21}},
                                          {"Bridges", "Roads", {1}},
                                          {"Wells", "Water", {1, 11}}};
  // The second pass reopens classes that the first pass has already opened, so both first openings
  // and repeated openings after the deletion are exercised.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Expected& e : expected) {
      SCOPED_TRACE(std::string(e.name) + " pass " + std::to_string(pass));
      auto fc = gdb->OpenFeatureClass(e.name);
      EXPECT_EQ(fc->FeatureDatasetName(), e.featureDataset);
      EXPECT_EQ(fc->FeatureCount(), static_cast<std::int32_t>(e.values.size()));
      const std::int32_t value = fc->FindField("Value");
      ASSERT_GE(value, 0);
      std::vector<double> read;
      auto cursor = fc->Search(nullptr, false);
      // The loop ends when NextFeature returns an empty result.
      while (auto feature = cursor->NextFeature()) {
        // Value was written as OFTReal, so the cell holds a double.
        read.push_back(std::get<double>(feature->Value(value)));
        EXPECT_FALSE(feature->Shape()->IsEmpty());
      }
      EXPECT_EQ(read, e.values);
    }
  }
  // The objects opened before the deletion read through the reopened layers too.
  EXPECT_EQ(towns->FeatureCount(), 2);
  EXPECT_EQ(paths->FeatureCount(), 3);
  auto roads = gdb->OpenFeatureDataset("Roads");
  auto inRoads = roads->FeatureClassNames();
  std::sort(inRoads.begin(), inRoads.end());
  // Streets no longer appears in its feature dataset's own listing.
  EXPECT_EQ(inRoads, (std::vector<std::string>{"Bridges", "Paths"}));
}

// A class whose files were deleted or replaced on disk after it was opened takes no write: the
// open handles point at unlinked files (or at the old ones), so adding a field or opening an
// update or insert cursor would write where no one reads and still succeed. Each is refused
// with a clear message, the files now on disk are left as they are, and opening the class
// again reads them.
TEST_F(Dataset, WritesAreRefusedWhenTheFilesWereDeletedOrReplacedAfterOpening) {
  struct Case {
    const char* name;
    WorkspaceType type;
    // Each case runs a change on disk after the class has been opened, to see whether later writes
    // notice it.
    std::function<void()> change;  // run after the class was opened
    bool replaced;                 // a class of the same name is on disk afterwards
  };
  const std::string gdb = folder_ / "data.gdb";
  const std::string other = folder_ / "other";
  auto writeShapefile = [&](const std::string& folder, const std::vector<std::string>& wkts) {
    quillon::test::WriteWithOgr(folder + "/pts.shp", "ESRI Shapefile", "pts", wkbPoint, wkts);
  };
  // Removes only the three core files; std::filesystem::remove returns false instead of throwing
  // when a file is already gone.
  auto removeShapefile = [&] {
    for (const char* ext : {".shp", ".shx", ".dbf"})
      fs::remove(folder_ / (std::string("pts") + ext));
  };
  const std::vector<Case> cases = {
      {"shapefile deleted", WorkspaceType::Shapefile, removeShapefile, false},
      {"shapefile replaced by another of the same name", WorkspaceType::Shapefile,
       [&] {
         removeShapefile();
         // The replacement is written in another folder and then renamed in, so new files take the
         // place of the ones the open handles refer to.
         writeShapefile(other, {"POINT (5 5)", "POINT (6 6)", "POINT (7 7)"});
         for (const char* ext : {".shp", ".shx", ".dbf"})
           fs::rename(other + "/pts" + ext, folder_ / (std::string("pts") + ext));
       },
       true},
      {"file geodatabase deleted", WorkspaceType::FileGeodatabase, [&] { fs::remove_all(gdb); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a fresh shapefile and geodatabase, whatever the previous case
    // changed.
    removeShapefile();
    fs::remove_all(gdb);
    writeShapefile(folder_.Path(), {"POINT (1 2)"});
    quillon::test::WriteWithOgr(gdb, "OpenFileGDB", "pts", wkbPoint, {"POINT (1 2)"});
    const std::string workspacePath = c.type == WorkspaceType::Shapefile ? folder_.Path() : gdb;
    auto ws = WorkspaceFactory::ForType(c.type)->OpenFromFile(workspacePath);
    auto fc = ws->OpenFeatureClass("pts");
    // The change comes after opening, so the class still holds handles to the earlier files.
    c.change();
    // ADD_FAILURE records the failure without leaving the lambda, so all three writes are still
    // tried.
    auto expectRefused = [&](const char* what, const std::function<void()>& write) {
      try {
        write();
        ADD_FAILURE() << what << " went ahead";
      } catch (const platform::Error& e) {
        // The message must name the class and the workspace path and state that nothing was
        // written.
        EXPECT_NE(e.Description().find("'pts' in " + workspacePath +
                                       " was deleted or replaced after it was opened; nothing "
                                       "was written"),
                  std::string::npos)
            << what << ": " << e.Description();
      }
    };
    expectRefused("adding a field", [&] { fc->AddField(MakeField("Extra", FieldType::Double)); });
    // Opening an update or insert cursor is refused at once, before any row is written.
    expectRefused("an update cursor", [&] { fc->Update(nullptr, false); });
    expectRefused("an insert cursor", [&] { fc->Insert(false); });
    if (c.replaced) {
      // The replacement's three rows are unchanged and have no Extra field, so the refused add
      // left no trace.
      const auto rows = quillon::test::ReadWithOgr(folder_ / "pts.shp", "");
      ASSERT_EQ(rows.size(), 3u);
      EXPECT_EQ(rows[0].values.count("Extra"), 0u);
      // A fresh opening reads the replacement files, counts three rows and accepts the same add
      // that was refused.
      auto again = ws->OpenFeatureClass("pts");
      EXPECT_EQ(again->FeatureCount(), 3);
      again->AddField(MakeField("Extra", FieldType::Double));
      EXPECT_EQ(quillon::test::ReadWithOgr(folder_ / "pts.shp", "")[0].values.count("Extra"), 1u);
    }
  }
}

}  // namespace
