// Workspaces: opening and creating each kind, the class catalogue, feature datasets, creating
// classes (names refused before anything is written), bad input refused with a message naming
// the file and nothing changed on disk, personal-geodatabase refusals.
#include "platform/geodatabase/Workspace.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"
#include "support/GeometryBuilders.h"

namespace {

namespace fs = std::filesystem;
using namespace quillon::test;
using Workspace = GeodatabaseTest;

// Runs the action and returns the description of any platform::Error it throws, or the marker "(no
// error)" when nothing is thrown, so a later find for an expected phrase fails cleanly instead of
// ending the test. Exceptions of other types are not caught here and propagate to the test.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Error& e) {
    return e.Description();
  }
  return "(no error)";
}

// Snapshots a folder tree as "path:size" strings, with "dir" for anything that is not a regular
// file. Comparing two snapshots catches files that were added, removed or resized, but not a
// rewrite that keeps the same size.
std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    files.insert(item.path().string() + ":" +
                 (item.is_regular_file() ? std::to_string(item.file_size()) : "dir"));
  return files;
}

// A shapefile of three points written with plain OGR.
void WritePoints(const std::string& folder, const std::string& name) {
  // Exactly three points, so that later checks can expect a count of 3 and the damaged-attribute
  // case can expect "has 3 shapes".
  quillon::test::WriteWithOgr(folder + "/" + name + ".shp", "ESRI Shapefile", name, wkbPoint,
                              {"POINT (1 2)", "POINT (3 4)", "POINT (5 6)"});
}

// The second path differs only by a trailing slash. EXPECT_EQ on the two handles requires the
// factory to normalise the path and return the same workspace object, and PathName reports the
// form without the slash.
TEST_F(Workspace, OpeningTheSamePathTwiceGivesTheSameWorkspace) {
  auto factory = WorkspaceFactory::ForType(WorkspaceType::Shapefile);
  auto a = factory->OpenFromFile(folder_.Path());
  auto b = factory->OpenFromFile(folder_.Path() + "/");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->Type(), WorkspaceType::Shapefile);
  EXPECT_EQ(a->PathName(), folder_.Path());
}

// Each case pairs a factory kind with a path it must refuse. The message must contain both the
// path itself and the reason, and IsWorkspace must agree by answering false for the same path.
TEST_F(Workspace, OpenFromFileRefusesWhatIsNotAWorkspaceOfItsKind) {
  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  std::ofstream(folder_ / "plain.txt") << "x";
  struct Case {
    WorkspaceType type;
    std::string path;
    std::string expected;
  };
  // gdb->PathName() is a real file geodatabase, so the shapefile factory meets an existing folder
  // of the wrong kind. folder_ is a plain folder, which the file-geodatabase factory refuses.
  const std::vector<Case> cases = {
      {WorkspaceType::Shapefile, folder_ / "missing", "does not exist"},
      {WorkspaceType::Shapefile, gdb->PathName(), "is a file geodatabase, not a shapefile folder"},
      {WorkspaceType::FileGeodatabase, folder_.Path(), "is not a file geodatabase"},
      {WorkspaceType::FileGeodatabase, folder_ / "missing.gdb", "does not exist"},
      {WorkspaceType::PersonalGeodatabase, folder_ / "plain.txt", "is not a personal geodatabase"},
      {WorkspaceType::PersonalGeodatabase, folder_ / "missing.mdb", "does not exist"},
  };
  for (const auto& c : cases) {
    auto factory = WorkspaceFactory::ForType(c.type);
    const std::string message = MessageOf([&] { factory->OpenFromFile(c.path); });
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_FALSE(factory->IsWorkspace(c.path)) << c.path;
  }
  // The positive checks show that IsWorkspace is not simply always false. folder_ still counts as
  // a shapefile workspace even though it holds data.gdb and plain.txt.
  EXPECT_TRUE(
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->IsWorkspace(gdb->PathName()));
  EXPECT_TRUE(WorkspaceFactory::ForType(WorkspaceType::Shapefile)->IsWorkspace(folder_.Path()));
}

TEST_F(Workspace, PersonalGeodatabasesAreNeverCreatedAndOpenOnlyWithAnMdbDriver) {
  auto factory = WorkspaceFactory::ForType(WorkspaceType::PersonalGeodatabase);
  const std::string created = MessageOf([&] { factory->Create(folder_.Path(), "new.mdb"); });
  // rfind with position 0 returns 0 only when the message starts with the phrase, so this checks a
  // prefix rather than mere containment.
  EXPECT_EQ(created.rfind("Personal geodatabases (.mdb) cannot be created on this system", 0), 0u)
      << created;
  // The refusal must leave no new.mdb behind.
  EXPECT_FALSE(fs::exists(folder_ / "new.mdb"));

  // Not an Access file at all: either the driver or the missing ODBC driver refuses it.
  std::ofstream(folder_ / "old.mdb") << "Standard Jet DB but not really";
  // The file has the .mdb extension but contents that are not an Access database. The message must
  // start its explanation with the full path of the file.
  const std::string opened = MessageOf([&] { factory->OpenFromFile(folder_ / "old.mdb"); });
  EXPECT_NE(opened.find("Cannot open the personal geodatabase " + (folder_ / "old.mdb")),
            std::string::npos)
      << opened;
  EXPECT_TRUE(opened.find("MDB") != std::string::npos || opened.find("PGeo") != std::string::npos)
      << opened;
}

// Shapefile Create makes a folder with exactly the given name, while file-geodatabase Create
// appends .gdb. The .gdbtable file shows that geodatabase tables were written, not just an empty
// folder.
TEST_F(Workspace, CreateMakesANewShapefileFolderOrFileGeodatabase) {
  auto shapefiles =
      WorkspaceFactory::ForType(WorkspaceType::Shapefile)->Create(folder_.Path(), "out");
  EXPECT_TRUE(fs::is_directory(folder_ / "out"));
  EXPECT_EQ(shapefiles->PathName(), folder_ / "out");
  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  EXPECT_EQ(gdb->PathName(), folder_ / "data.gdb");
  EXPECT_TRUE(fs::exists(folder_ / "data.gdb/a00000001.gdbtable"));
  // Passing "data.gdb" is refused as already existing, so a name that already ends in .gdb
  // resolves to the data.gdb folder made above.
  EXPECT_NE(MessageOf([&] {
              WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)
                  ->Create(folder_.Path(), "data.gdb");
            }).find("already exists"),
            std::string::npos);
}

TEST_F(Workspace, CatalogueListsClassesTablesAndFeatureDatasets) {
  WritePoints(folder_.Path(), "cities");
  // Writing through the shapefile driver with wkbNone and two empty geometries gives a bare dBASE
  // file of two rows. The catalogue lists it as a table, not a feature class.
  quillon::test::WriteWithOgr(folder_ / "lookup.dbf", "ESRI Shapefile", "lookup", wkbNone,
                              {"", ""});
  auto shapefiles =
      WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_.Path());
  EXPECT_EQ(shapefiles->FeatureClassNames(), std::vector<std::string>{"cities"});
  EXPECT_EQ(shapefiles->TableNames(), std::vector<std::string>{"lookup"});
  EXPECT_TRUE(shapefiles->FeatureDatasetNames().empty());
  EXPECT_TRUE(shapefiles->FeatureClassExists("cities"));
  // Class lookup ignores case and accepts a trailing .shp.
  EXPECT_TRUE(shapefiles->FeatureClassExists("CITIES.shp"));
  EXPECT_FALSE(shapefiles->FeatureClassExists("lookup"));
  EXPECT_TRUE(shapefiles->TableExists("lookup"));
  EXPECT_FALSE(shapefiles->TableExists("nothing"));
  auto table = shapefiles->OpenTable("lookup");
  EXPECT_EQ(table->Category(), "dBASE Table");
  EXPECT_EQ(table->RowCount(), 2);
  // lookup is only a table, so opening it as a feature class is refused with that reason rather
  // than with "not found".
  EXPECT_NE(MessageOf([&] { shapefiles->OpenFeatureClass("lookup"); }).find("is a table"),
            std::string::npos);
  // A shapefile folder has no feature datasets, so any name is refused with that reason.
  EXPECT_NE(MessageOf([&] { shapefiles->OpenFeatureDataset("x"); }).find("no feature datasets"),
            std::string::npos);

  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
  // EPSG 32633 is WGS 84 / UTM zone 33N, which matches the name "WGS_1984_UTM_Zone_33N" checked in
  // the next test.
  auto reference = platform::SpatialReference::FromEpsg(32633);
  auto dataset = gdb->CreateFeatureDataset("Roads", reference);
  EXPECT_EQ(dataset->Category(), "File Geodatabase Feature Dataset");
  gdb->CreateFeatureClass("Parcels", MakeClassFields(GeometryType::Polygon, reference, {}), 1,
                          "Shape");
  dataset->CreateFeatureClass("Streets", MakeClassFields(GeometryType::Polyline, nullptr, {}), 1,
                              "Shape");
  EXPECT_EQ(gdb->FeatureDatasetNames(), std::vector<std::string>{"Roads"});
  // The workspace list includes classes held inside feature datasets. The order is not relied on,
  // hence the sort, while the dataset lists only its own class.
  auto names = gdb->FeatureClassNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Parcels", "Streets"}));
  EXPECT_EQ(dataset->FeatureClassNames(), std::vector<std::string>{"Streets"});
  // Lookup in a geodatabase also ignores case, and a feature class is not reported as a table.
  EXPECT_TRUE(gdb->FeatureClassExists("streets"));
  EXPECT_FALSE(gdb->TableExists("Streets"));
  EXPECT_NE(MessageOf([&] {
              gdb->OpenFeatureClass("Nothing");
            }).find("no feature class or table named 'Nothing'"),
            std::string::npos);
  EXPECT_NE(MessageOf([&] {
              gdb->OpenFeatureDataset("Nothing");
            }).find("no feature dataset named 'Nothing'"),
            std::string::npos);
}

// The class asks for EPSG 4326 but is created in a dataset on 32633, and it reports the dataset's
// system instead. The custom OID field name "Object_ID" is kept.
TEST_F(Workspace, FeatureDatasetsGiveTheirClassesTheirSpatialReference) {
  {
    auto gdb =
        WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_.Path(), "data");
    auto dataset = gdb->CreateFeatureDataset("Survey", platform::SpatialReference::FromEpsg(32633));
    auto fc = dataset->CreateFeatureClass(
        "Wells",
        MakeClassFields(GeometryType::Point, platform::SpatialReference::FromEpsg(4326), {},
                        "Object_ID"),
        1, "Shape");
    EXPECT_EQ(fc->SpatialReference()->Name(), "WGS_1984_UTM_Zone_33N");
    EXPECT_EQ(fc->FeatureDatasetName(), "Survey");
    EXPECT_EQ(fc->OIDFieldName(), "Object_ID");
  }
  // Reopened in a fresh workspace (the first one is gone): the empty and the filled dataset
  // keep their systems, and plain OGR sees the class inside its group.
  {
    // A second workspace opens the same geodatabase and adds an empty dataset, then goes out of
    // scope. The open below must therefore read both datasets back from disk.
    auto gdb = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)
                   ->OpenFromFile(folder_ / "data.gdb");
    auto empty = gdb->CreateFeatureDataset("Empty", platform::SpatialReference::FromEpsg(4326));
    (void)empty;
  }
  auto gdb =
      WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->OpenFromFile(folder_ / "data.gdb");
  auto names = gdb->FeatureDatasetNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Empty", "Survey"}));
  // Opening a dataset by name also ignores case ("survey" finds "Survey").
  EXPECT_EQ(gdb->OpenFeatureDataset("survey")->SpatialReference()->Name(), "WGS_1984_UTM_Zone_33N");
  EXPECT_EQ(gdb->OpenFeatureDataset("Empty")->SpatialReference()->Name(), "GCS_WGS_1984");
  // Wells sits inside Survey, but it is still listed and opened at the workspace level, and it
  // reports the dataset it belongs to.
  EXPECT_EQ(gdb->FeatureClassNames(), std::vector<std::string>{"Wells"});
  EXPECT_EQ(gdb->OpenFeatureClass("Wells")->FeatureDatasetName(), "Survey");

  // GDAL is opened directly, bypassing the workspace code, to check that the feature dataset is
  // stored as a group that GDAL's multidimensional API can see, with Wells inside it.
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx((folder_ / "data.gdb").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  ASSERT_NE(ds, nullptr);
  auto group = ds->GetRootGroup()->OpenGroup("Survey");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetVectorLayerNames(), std::vector<std::string>{"Wells"});
  GDALClose(ds);
  // Survey still holds Wells, so deleting it is refused, and the message says that nothing was
  // deleted.
  EXPECT_NE(
      MessageOf([&] { gdb->OpenFeatureDataset("Survey")->Delete(); }).find("nothing was deleted"),
      std::string::npos);
}

// The .prj must equal the reference's ESRI WKT byte for byte, and the .cpg must say UTF-8, so that
// other readers decode the text fields as UTF-8.
TEST_F(Workspace, CreatedShapefilesHaveAPrjInEsriWktAndUtf8Texts) {
  auto reference = platform::SpatialReference::FromEpsg(32633);
  auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_.Path());
  auto fc =
      ws->CreateFeatureClass("parcels",
                             MakeClassFields(GeometryType::Polygon, reference,
                                             {MakeField("Name", FieldType::String, 0, 0, 20)}),
                             1, "Shape");
  std::ifstream prj(folder_ / "parcels.prj");
  std::string text((std::istreambuf_iterator<char>(prj)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, reference->ToEsriWkt());
  EXPECT_EQ(fc->SpatialReference()->Name(), "WGS_1984_UTM_Zone_33N");
  std::ifstream cpg(folder_ / "parcels.cpg");
  std::string encoding((std::istreambuf_iterator<char>(cpg)), std::istreambuf_iterator<char>());
  EXPECT_EQ(encoding, "UTF-8");
  // No .prj for an unknown system.
  ws->CreateFeatureClass(
      "plain", MakeClassFields(GeometryType::Point, platform::SpatialReference::Unknown(), {}), 1,
      "");
  // With an unknown system, no .prj is written, and the reopened class reports its system as
  // unknown rather than failing.
  EXPECT_FALSE(fs::exists(folder_ / "plain.prj"));
  EXPECT_TRUE(ws->OpenFeatureClass("plain")->SpatialReference()->IsUnknown());
}

// A refused-name case: the workspace kind, the class name, a single field name, and the phrase the
// error must contain.
struct RefusedName {
  WorkspaceType type;
  std::string className;
  std::string fieldName;
  std::string expected;
};

// Shapefile rules here cover the dBASE field-name length and the file name. Geodatabase rules
// cover the first character, the allowed characters, reserved words, a 65-character field name,
// the GDB_ prefix, and non-ASCII bytes in a class name.
TEST_F(Workspace, NamesTheFormatRefusesFailBeforeAnythingIsWritten) {
  const std::vector<RefusedName> cases = {
      {WorkspaceType::Shapefile, "roads", "LongerThan10", "too long for a dBASE file"},
      {WorkspaceType::Shapefile, "a/b", "Name", "not a valid file name"},
      {WorkspaceType::Shapefile, "", "Name", "shapefile name is empty"},
      {WorkspaceType::FileGeodatabase, "roads", "1st", "must start with a letter"},
      {WorkspaceType::FileGeodatabase, "roads", "a b", "only letters, digits and underscores"},
      {WorkspaceType::FileGeodatabase, "roads", "Select", "reserved word"},
      {WorkspaceType::FileGeodatabase, "roads", std::string(65, 'x'), "too long for a geodatabase"},
      {WorkspaceType::FileGeodatabase, "Table", "Name", "reserved word"},
      {WorkspaceType::FileGeodatabase, "GDB_Things", "Name", "GDB_"},
      {WorkspaceType::FileGeodatabase, "road-map", "Name", "only letters, digits and underscores"},
      {WorkspaceType::FileGeodatabase, "ro\xC3\xA9", "Name",
       "only letters, digits and underscores"},
  };
  for (const auto& c : cases) {
    // Each case gets its own folder. The snapshot is taken after the workspace exists, so only the
    // CreateFeatureClass call is measured.
    TempFolder folder;
    auto ws = c.type == WorkspaceType::Shapefile
                  ? WorkspaceFactory::ForType(c.type)->OpenFromFile(folder.Path())
                  : WorkspaceFactory::ForType(c.type)->Create(folder.Path(), "data");
    const auto before = FilesIn(folder.Path());
    auto fields = MakeClassFields(GeometryType::Point, nullptr,
                                  {MakeField(c.fieldName, FieldType::Double, 16, 8)});
    const std::string message =
        MessageOf([&] { ws->CreateFeatureClass(c.className, fields, 1, "Shape"); });
    EXPECT_NE(message.find(c.expected), std::string::npos)
        << c.className << "/" << c.fieldName << ": " << message;
    // An unchanged snapshot shows that the name was checked before any file was written.
    EXPECT_EQ(FilesIn(folder.Path()), before) << c.className << "/" << c.fieldName;
  }
}

TEST_F(Workspace, CreateFeatureClassRefusesDuplicatesAndMissingShapes) {
  auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_.Path());
  // "Area" and "AREA" clash, so field names are compared without regard to case.
  auto twice =
      MakeClassFields(GeometryType::Point, nullptr,
                      {MakeField("Area", FieldType::Double), MakeField("AREA", FieldType::Double)});
  EXPECT_NE(
      MessageOf([&] { ws->CreateFeatureClass("a", twice, 1, "Shape"); }).find("appears twice"),
      std::string::npos);
  platform::Fields noShape;
  noShape.AddField(MakeField("Area", FieldType::Double));
  // An empty shape field name together with fields that hold no geometry field is refused as
  // having no shape field.
  EXPECT_NE(MessageOf([&] { ws->CreateFeatureClass("a", noShape, 1, ""); }).find("no shape field"),
            std::string::npos);
  auto fields = MakeClassFields(GeometryType::Point, nullptr, {});
  // Feature type 7 is refused, and the message names type 1, the type that the successful create
  // below passes.
  EXPECT_NE(
      MessageOf([&] { ws->CreateFeatureClass("a", fields, 7, "Shape"); }).find("feature type 1"),
      std::string::npos);
  ws->CreateFeatureClass("a", fields, 1, "Shape");
  // "A" clashes with the existing "a", so class names are also compared without regard to case.
  EXPECT_NE(
      MessageOf([&] { ws->CreateFeatureClass("A", fields, 1, "Shape"); }).find("already exists"),
      std::string::npos);
  // Only the one successful create has run, and it must have left at least three entries in the
  // folder.
  EXPECT_TRUE(FilesIn(folder_.Path()).size() >= 3);
}

TEST_F(Workspace, ReadOnlyFoldersRefuseNewClassesAndLeaveNothing) {
  fs::create_directory(folder_ / "locked");
  WritePoints(folder_ / "locked", "cities");
  auto gdbPath = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)
                     ->Create(folder_.Path(), "data")
                     ->PathName();
  // The shapefile and geodatabase are written before the folders are locked. The test is skipped
  // where read-only folders cannot be made, since the assertions would then be meaningless.
  quillon::test::ReadOnlyFolder lockedFolder(folder_ / "locked");
  quillon::test::ReadOnlyFolder lockedGdb(gdbPath);
  if (!lockedFolder.Ok() || !lockedGdb.Ok()) GTEST_SKIP() << "cannot make a folder read-only here";
  // This snapshot, taken after locking, must still match at the end of the test, after every
  // refused write.
  const auto before = FilesIn(folder_.Path());
  auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_ / "locked");
  EXPECT_TRUE(ws->IsReadOnly());
  const std::string message = MessageOf([&] {
    ws->CreateFeatureClass("new", MakeClassFields(GeometryType::Point, nullptr, {}), 1, "Shape");
  });
  EXPECT_NE(message.find("read-only"), std::string::npos) << message;
  // The read-only message must also name the folder.
  EXPECT_NE(message.find(folder_ / "locked"), std::string::npos) << message;
  // Existing data stays readable, but not writable.
  auto fc = ws->OpenFeatureClass("cities");
  EXPECT_EQ(fc->FeatureCount(), 3);
  EXPECT_FALSE(fc->CanEditWithoutEditSession());
  // Data that already exists can still be counted, but updating and deleting both throw, and a new
  // file geodatabase cannot be created inside the locked folder.
  EXPECT_THROW(fc->Update(nullptr, false), platform::Error);
  EXPECT_THROW(fc->Delete(), platform::Error);
  EXPECT_NE(
      MessageOf([&] {
        WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->Create(folder_ / "locked", "x");
      }).find("read-only"),
      std::string::npos);
  auto gdb = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)->OpenFromFile(gdbPath);
  EXPECT_TRUE(gdb->IsReadOnly());
  EXPECT_NE(MessageOf([&] {
              gdb->CreateFeatureClass("New", MakeClassFields(GeometryType::Point, nullptr, {}), 1,
                                      "Shape");
            }).find("read-only"),
            std::string::npos);
  EXPECT_EQ(FilesIn(folder_.Path()), before);
}

TEST_F(Workspace, UnreadableFoldersAreRefusedClearly) {
  fs::create_directory(folder_ / "closed");
  fs::permissions(folder_ / "closed", fs::perms::none);
  // If the folder is still readable with no permissions, for example when running as a privileged
  // user, the permissions are restored and the test is skipped.
  if (access((folder_ / "closed").c_str(), R_OK) == 0) {
    fs::permissions(folder_ / "closed", fs::perms::owner_all);
    GTEST_SKIP() << "this user reads every folder";
  }
  const std::string message = MessageOf([&] {
    WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder_ / "closed");
  });
  // Permissions are restored right after the only call that needs the folder closed, before any
  // check runs.
  fs::permissions(folder_ / "closed", fs::perms::owner_all);
  EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
}

// ---- damaged shapefiles ----------------------------------------------------------------------

struct Damage {
  std::string name;
  // Damages the shapefile whose path without extension is passed in, for example folder/cities.
  std::function<void(const std::string& base)> apply;
  std::string expected;
  // The extension, appended to "cities", that the error must mention, such as "cities.shx".
  std::string file;  // the file the message names
};

TEST_F(Workspace, DamagedShapefilesAreRefusedWithTheFileNamedAndNothingChanged) {
  // The cases: the .shp cut short by 10 bytes; the .shp cut to 50 bytes, which is shorter than the
  // 100-byte shapefile header; the .shx or the .dbf removed; and a .dbf holding fewer records than
  // there are shapes.
  const std::vector<Damage> cases = {
      {"truncated shp",
       [](const std::string& b) { fs::resize_file(b + ".shp", fs::file_size(b + ".shp") - 10); },
       "cut short", ".shp"},
      {"truncated header", [](const std::string& b) { fs::resize_file(b + ".shp", 50); },
       "not a shapefile", ".shp"},
      {"missing shx", [](const std::string& b) { fs::remove(b + ".shx"); }, "no index file",
       ".shx"},
      {"missing dbf", [](const std::string& b) { fs::remove(b + ".dbf"); }, "no attribute file",
       ".dbf"},
      {"dbf with fewer records",
       [](const std::string& b) {
         quillon::test::WriteWithOgr(b + "_one.shp", "ESRI Shapefile", "one", wkbPoint,
                                     {"POINT (0 0)"});
         // The one-record .dbf copied over cities.dbf leaves 3 shapes but 1 attribute record. The
         // cities_one files stay in the folder, but the snapshot is taken after they are written.
         fs::copy_file(b + "_one.dbf", b + ".dbf", fs::copy_options::overwrite_existing);
       },
       "has 3 shapes but its attribute file", ".dbf"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WritePoints(folder.Path(), "cities");
    c.apply(folder / "cities");
    // The snapshot is taken after the damage, so the final comparison catches any repair or
    // restore that opening might attempt.
    const auto before = FilesIn(folder.Path());
    auto ws = WorkspaceFactory::ForType(WorkspaceType::Shapefile)->OpenFromFile(folder.Path());
    // Capture covers both the failed open and the existence check, and nothing may be printed to
    // stderr during either.
    testing::internal::CaptureStderr();
    const std::string message = MessageOf([&] { ws->OpenFeatureClass("cities"); });
    EXPECT_FALSE(ws->FeatureClassExists("cities")) << c.name;
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    EXPECT_NE(message.find("cities" + c.file), std::string::npos) << c.name << ": " << message;
    EXPECT_EQ(printed, "") << c.name;
    EXPECT_EQ(FilesIn(folder.Path()), before) << c.name << ": a file was changed or restored";
  }
}

TEST_F(Workspace, OpenFeatureClassFromPathOpensOrExplains) {
  WritePoints(folder_.Path(), "cities");
  // The name may carry the .shp suffix, and the class reports its name without it.
  auto fc =
      platform::OpenFeatureClassFromPath(folder_.Path(), WorkspaceType::Shapefile, "cities.shp");
  EXPECT_EQ(fc->Name(), "cities");
  EXPECT_EQ(fc->FeatureCount(), 3);
  const std::string message = MessageOf([&] {
    platform::OpenFeatureClassFromPath(folder_.Path(), WorkspaceType::Shapefile, "towns");
  });
  // A missing class is reported with its name in quotes and with the folder it was looked for in.
  EXPECT_NE(message.find("'towns'"), std::string::npos) << message;
  EXPECT_NE(message.find(folder_.Path()), std::string::npos) << message;
}

}  // namespace
