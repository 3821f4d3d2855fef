// Tests of the names inside geodatabase workspaces: free class and table names, the existence
// tests that never report, the field copy map of the planetary converters and the compressed
// file geodatabase test. Workspaces are written with plain OGR in a fresh folder.
#include "quillon/output_datasets/MyGeneralOperations_Workspaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreateTestSupport.h"
#include "platform/geodatabase/Geodatabase.h"

namespace quillon::create_test {
namespace {

namespace mgo = quillon::MyGeneralOperations;

// Opens an existing geodatabase folder through the file geodatabase factory; the fixtures use it
// right after WriteFileGdb has created the folder.
platform::WorkspacePtr OpenGdb(const std::string& path) {
  return platform::WorkspaceFactory::ForType(platform::WorkspaceType::FileGeodatabase)
      ->OpenFromFile(path);
}
// The shapefile factory opens a whole folder as one workspace, so each shapefile written into
// Folder() becomes a class named after its file.
platform::WorkspacePtr OpenFolder(const std::string& path) {
  return platform::WorkspaceFactory::ForType(platform::WorkspaceType::Shapefile)
      ->OpenFromFile(path);
}

// A file geodatabase with the classes Parcels, Parcels_2 and Roads/Streets (in a feature
// dataset) and the table tbl_Owners.
class GdbFixture : public CreateFixture {
 protected:
  void SetUp() override {
    CreateFixture::SetUp();
    // "Roads/Streets" puts the class Streets inside the feature dataset Roads, and Parcels_2 makes
    // sure the first counter for Parcels is already taken.
    WriteFileGdb(In("city.gdb"), {"Parcels", "Parcels_2", "Roads/Streets", "tbl_Owners"});
    workspace_ = OpenGdb(In("city.gdb"));
  }
  void TearDown() override {
    // The workspace is released before the base TearDown runs, so it is closed before the base
    // fixture does anything with its folder.
    workspace_.reset();
    CreateFixture::TearDown();
  }
  platform::WorkspacePtr workspace_;
};

using UniqueGDBNames = GdbFixture;

// Counters start at 2 and skip any number already in use: for Parcels, both Parcels and Parcels_2
// exist, so the result is Parcels_3. The result keeps the input's spelling, so PARCELS gives
// PARCELS_3.
TEST_F(UniqueGDBNames, FreeNameStaysTakenNameGetsFirstFreeCounter) {
  struct Case {
    std::string name;
    std::string featureClassResult;
    std::string tableResult;
  };
  const std::vector<Case> cases = {
      {"Rivers", "Rivers", "Rivers"},
      {"Parcels", "Parcels_3", "Parcels_3"},           // Parcels_2 is taken too
      {"PARCELS", "PARCELS_3", "PARCELS_3"},           // names match without case
      {"Streets", "Streets_2", "Streets_2"},           // a class inside a feature dataset counts
      {"tbl_Owners", "tbl_Owners_2", "tbl_Owners_2"},  // tables count for classes and v.v.
  };
  for (const Case& c : cases) {
    // The name is passed by reference and both functions write their result back into it, which
    // the next check relies on.
    std::string name = c.name;
    EXPECT_EQ(mgo::MakeUniqueGDBFeatureClassName(workspace_, name), c.featureClassResult);
    EXPECT_EQ(name, c.featureClassResult);  // the caller's variable holds it too
    // The name is reset so that the table call starts from the case's input and not from the class
    // call's result.
    name = c.name;
    EXPECT_EQ(mgo::MakeUniqueGDBTableName(workspace_, name), c.tableResult);
    EXPECT_EQ(name, c.tableResult);
  }
  // A successful search must not write any report.
  EXPECT_TRUE(Reports().empty());
}

// Without a workspace, each function returns empty text and writes one report. The report begins
// with the function name followed by MyGeneralOperations, and the reports come in call order.
TEST_F(UniqueGDBNames, MissingWorkspaceIsReportedAndGivesEmptyText) {
  std::string name = "Parcels";
  EXPECT_EQ(mgo::MakeUniqueGDBFeatureClassName(nullptr, name), "");
  EXPECT_EQ(mgo::MakeUniqueGDBTableName(nullptr, name), "");
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_NE(Reports()[0].find("MakeUniqueGDBFeatureClassName MyGeneralOperations"),
            std::string::npos);
  EXPECT_NE(Reports()[1].find("MakeUniqueGDBTableName MyGeneralOperations"), std::string::npos);
}

using CheckIfExists = GdbFixture;

// Both existence tests must give the same answer for classes and tables, in geodatabases and in
// shapefile folders. Names match without regard to case, and a folder name is found with or
// without ".shp". An empty name, an invalid name or a null workspace gives false without a report,
// as the check at the end shows.
TEST_F(CheckIfExists, ClassesAndTablesAnswerBothTestsAndFailuresAreFalse) {
  WriteShapefile(Folder(), "Roads", wkbPoint, {"POINT (0 0)"});
  const platform::WorkspacePtr folder = OpenFolder(Folder());
  struct Case {
    platform::WorkspacePtr workspace;
    std::string name;
    bool exists;
  };
  const std::vector<Case> cases = {
      {workspace_, "Parcels", true},    {workspace_, "parcels", true},
      {workspace_, "Streets", true},    {workspace_, "tbl_Owners", true},
      {workspace_, "Rivers", false},    {workspace_, "", false},
      {workspace_, "bad name!", false}, {folder, "Roads", true},
      {folder, "Roads.shp", true},      {folder, "ROADS", true},
      {folder, "Rivers", false},        {nullptr, "Parcels", false},
  };
  for (const Case& c : cases) {
    // The name is streamed into the failure message so that the failing case can be identified.
    EXPECT_EQ(mgo::CheckIfFeatureClassExists(c.workspace, c.name), c.exists) << c.name;
    EXPECT_EQ(mgo::CheckIfTableExists(c.workspace, c.name), c.exists) << c.name;
  }
  EXPECT_TRUE(Reports().empty());
}

// ---- The field copy map ----

class FieldCopyMap : public CreateFixture {
 protected:
  void SetUp() override {
    CreateFixture::SetUp();
    // Input: FID, Shape, NAME. Output (a file geodatabase class): OBJECTID, SHAPE, NAME.
    WriteShapefile(Folder(), "Input", wkbPoint, {"POINT (0 0)"});
    WriteFileGdb(In("out.gdb"), {"Output"});
    // The shapefile class is opened by its file name without the extension.
    input_ = OpenFolder(Folder())->OpenFeatureClass("Input");
    output_ = OpenGdb(In("out.gdb"))->OpenFeatureClass("Output");
  }
  void TearDown() override {
    input_.reset();
    output_.reset();
    CreateFixture::TearDown();
  }
  platform::FeatureClassPtr input_;
  platform::FeatureClassPtr output_;
};

// When the last argument is false, the list holds fields, and each field's name is looked up on
// both sides. FID has no counterpart in the geodatabase output, where the ID field is OBJECTID, so
// its output index is -1 and no report is written.
TEST_F(FieldCopyMap, FieldsGiveOneNameForBothSidesAndMissingFieldsGiveMinusOne) {
  const std::vector<mgo::FieldListElement> list = {
      platform::Field("NAME", platform::FieldType::String),
      platform::Field("FID", platform::FieldType::OID)};
  const mgo::FieldCopyMap map = mgo::MakeFieldNameVarArray(input_, output_, list, false);
  // The expected indices come from FindField on each class, so the test does not depend on field
  // order.
  const std::int32_t nameIn = input_->FindField("NAME");
  const std::int32_t nameOut = output_->FindField("NAME");
  ASSERT_GE(nameIn, 0);
  ASSERT_GE(nameOut, 0);
  EXPECT_EQ(map, (mgo::FieldCopyMap{{"NAME", nameIn, "NAME", nameOut},
                                    {"FID", input_->FindField("FID"), "FID", -1}}));
  EXPECT_TRUE(Reports().empty());
}

// When the last argument is true, each pair maps an input name to an output name. The lookup
// ignores case ("name" finds NAME), but each entry keeps the names as they were written. A name
// missing on either side gives -1 rather than a failure.
TEST_F(FieldCopyMap, NamePairsMapInputToOutputNames) {
  const std::vector<mgo::FieldListElement> list = {mgo::FieldNamePair{"name", "Name"},
                                                   mgo::FieldNamePair{"Missing", "NAME"},
                                                   mgo::FieldNamePair{"NAME", "Absent"}};
  const mgo::FieldCopyMap map = mgo::MakeFieldNameVarArray(input_, output_, list, true);
  const std::int32_t nameIn = input_->FindField("NAME");
  const std::int32_t nameOut = output_->FindField("NAME");
  EXPECT_EQ(map, (mgo::FieldCopyMap{{"name", nameIn, "Name", nameOut},
                                    {"Missing", -1, "NAME", nameOut},
                                    {"NAME", nameIn, "Absent", -1}}));
  EXPECT_TRUE(Reports().empty());
}

// The pair at the start of the list becomes an entry. The Field that follows is the wrong kind for
// a pair list, so building stops with one report and the last pair is never read.
TEST_F(FieldCopyMap, FailureKeepsTheEntriesBuiltBeforeIt) {
  // An element of the other kind.
  const std::vector<mgo::FieldListElement> mixed = {
      mgo::FieldNamePair{"NAME", "NAME"}, platform::Field("NAME", platform::FieldType::String),
      mgo::FieldNamePair{"NAME", "NAME"}};
  const mgo::FieldCopyMap map = mgo::MakeFieldNameVarArray(input_, output_, mixed, true);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map[0].inputName, "NAME");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("MakeFieldNameVarArray MyGeneralOperations"), std::string::npos);

  // A missing class.
  EXPECT_TRUE(mgo::MakeFieldNameVarArray(input_, nullptr, mixed, true).empty());
  EXPECT_EQ(Reports().size(), 2u);
  // An empty list needs no classes.
  EXPECT_TRUE(mgo::MakeFieldNameVarArray(nullptr, nullptr, {}, false).empty());
  EXPECT_EQ(Reports().size(), 2u);
}

// ---- Compressed file geodatabases ----

// A class that presents a category and properties of the test's choosing over a real class.
class PresentedClass : public platform::FeatureClass {
 public:
  // The base is built from the real class's workspace and entry, so the object stands for the same
  // data. Only the category and the property set are replaced.
  PresentedClass(const platform::FeatureClassPtr& real, std::string category,
                 platform::KeyedCollection<platform::Variant> properties)
      : platform::FeatureClass(real->Workspace(), real->EntryPtr()),
        category_(std::move(category)),
        properties_(std::move(properties)) {}
  std::string Category() const override { return category_; }
  platform::KeyedCollection<platform::Variant> PropertySet() const override { return properties_; }

 private:
  std::string category_;
  platform::KeyedCollection<platform::Variant> properties_;
};

using CompressedFileGDB = CreateFixture;

// Only a class whose category names a file geodatabase feature class, compared without case, and
// whose "Datafile Format" property equals 1 counts as compressed, whether 1 is stored as an
// integer or a double. A missing property, format 0, another category or a null class gives false,
// and none of these writes a report.
TEST_F(CompressedFileGDB, OnlyAFileGeodatabaseClassWithFormatOneCounts) {
  WriteShapefile(Folder(), "Roads", wkbPoint, {"POINT (0 0)"});
  WriteFileGdb(In("out.gdb"), {"Parcels"});
  const platform::FeatureClassPtr shapefile = OpenFolder(Folder())->OpenFeatureClass("Roads");
  const platform::FeatureClassPtr gdb = OpenGdb(In("out.gdb"))->OpenFeatureClass("Parcels");

  EXPECT_FALSE(mgo::CheckIfCompressedFileGDB(shapefile));
  EXPECT_FALSE(mgo::CheckIfCompressedFileGDB(gdb));  // an ordinary class: format 0
  EXPECT_FALSE(mgo::CheckIfCompressedFileGDB(nullptr));

  // Builds a property set that holds only the format property with the given value.
  const auto withFormat = [](platform::Variant value) {
    platform::KeyedCollection<platform::Variant> properties;
    properties.Add("Datafile Format", std::move(value));
    return properties;
  };
  struct Case {
    std::string category;
    platform::KeyedCollection<platform::Variant> properties;
    bool compressed;
  };
  const std::vector<Case> cases = {
      {"File Geodatabase Feature Class", withFormat(std::int32_t{1}), true},
      {"FILE GEODATABASE Feature Class", withFormat(std::int32_t{1}), true},  // case ignored
      {"File Geodatabase Feature Class", withFormat(1.0), true},
      {"File Geodatabase Feature Class", withFormat(std::int32_t{0}), false},
      {"File Geodatabase Feature Class", {}, false},  // no such property
      {"Shapefile Feature Class", withFormat(std::int32_t{1}), false},
      {"Personal Geodatabase Feature Class", withFormat(std::int32_t{1}), false},
  };
  for (const Case& c : cases) {
    // Every case wraps the same real geodatabase class, so only the category and the properties
    // change from case to case.
    const auto presented = std::make_shared<PresentedClass>(gdb, c.category, c.properties);
    EXPECT_EQ(mgo::CheckIfCompressedFileGDB(presented), c.compressed) << c.category;
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon::create_test
