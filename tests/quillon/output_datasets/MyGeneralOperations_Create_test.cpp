// Tests of output feature class creation: real shapefiles and file-geodatabase classes made by
// CreateGeneralFeatureClass and its creators, read back with plain OGR; the location passes
// (caller's location, save dialog, overwrite question), the messages, and the house mends
// (stale feature-dataset flag, protected inputs, nothing left behind after a failure).
#include "quillon/output_datasets/MyGeneralOperations_Create.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CreateTestSupport.h"
#include "platform/framework/CatalogSaveDialog.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"

namespace quillon::create_test {
namespace {

namespace mgo = quillon::MyGeneralOperations;
using platform::Field;
using platform::FieldType;
using platform::GeometryType;
using platform::MessageBoxButtons;
using platform::MessageBoxResult;

// Builds a platform Field with its length, precision and scale set in one call. The zero defaults
// suit integer fields; strings pass a length (20 for NAME) and doubles a precision and scale (16
// and 6 for LENGTH_KM).
Field MakeField(const std::string& name, FieldType type, int length = 0, int precision = 0,
                int scale = 0) {
  Field field(name, type);
  field.SetLength(length);
  field.SetPrecision(precision);
  field.SetScale(scale);
  return field;
}

// The twelve arguments of CreateGeneralFeatureClass, with the usual values.
struct Call {
  // Run hands these members to CreateGeneralFeatureClass, which can write back into some of them.
  // Line can become Polyline, a shapefile folder gains a trailing "/", and a name gains ".shp" or
  // is emptied by an answer No. That is why many tests read geometryType, path and name after Run.
  GeometryType geometryType = GeometryType::Polygon;
  platform::SpatialReferencePtr spatialReference = platform::SpatialReference::FromEpsg(4326);
  std::string path;
  std::string name;
  // In these tests 1 goes with a shapefile folder, 2 with a file geodatabase and 4 with a ".mdb"
  // path. Any other value is refused with the "Invalid Output Type:" message when path and name
  // are both given.
  std::int32_t outputType = 1;
  std::vector<Field> fields;
  std::string title = "Save Output Feature Class As:";
  bool inFeatureDataset = false;
  std::string featureDatasetName;
  bool addUniqueId = false;

  platform::FeatureClassPtr Run(const platform::UiServices& services,
                                const mgo::ProtectedInputs& protectedInputs = {}) {
    return mgo::CreateGeneralFeatureClass(services, protectedInputs, geometryType, spatialReference,
                                          path, name, outputType, &fields, title, inFeatureDataset,
                                          featureDatasetName, addUniqueId, nullptr, 0);
  }
};

// OGR may report an integer field as OFTInteger or OFTInteger64 depending on its width, so either
// type counts.
bool IsIntegerType(OGRFieldType type) { return type == OFTInteger || type == OFTInteger64; }

// Keeps the layer's own field order, so comparing against a vector also checks the order of the
// fields.
std::vector<std::string> FieldNames(const ReadLayer& layer) {
  std::vector<std::string> names;
  for (const ReadField& field : layer.fields) names.push_back(field.name);
  return names;
}

// Exact, case-sensitive match; "Parcels" does not match "PARCELS".
bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The end of the overwrite question. Tests put "The Feature Class '" and the class name in front
// of it: "Roads.shp" for a shapefile, or "Roads:Streets" (dataset and class) for a class in a
// feature dataset.
const std::string kQuestionTail = "' already exists!  Do you wish to overwrite it?";

using CreateGeneralFeatureClass = CreateFixture;

// ---- What is written ----

TEST_F(CreateGeneralFeatureClass, ShapefileReadsBackWithUniqueIdCallerFieldsAndProjection) {
  // Path and name are both given and nothing exists there yet. So no message, report or dialog is
  // expected, only the new file.
  Call call;
  call.geometryType = GeometryType::Polyline;
  call.path = Folder();
  call.name = "Roads";
  call.addUniqueId = true;
  // The caller's own Unique_ID clashes with the system field asked for by addUniqueId. The system
  // field therefore becomes Unique_ID2 and comes first, before the three caller fields.
  call.fields = {MakeField("Unique_ID", FieldType::Integer),
                 MakeField("NAME", FieldType::String, 20),
                 MakeField("LENGTH_KM", FieldType::Double, 0, 16, 6)};
  platform::FeatureClassPtr created = call.Run(Services());

  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(dialogs_->Dialogs().empty());
  // The caller holds the shapefile form of its location.
  EXPECT_EQ(call.path, Folder() + "/");
  EXPECT_EQ(call.name, "Roads.shp");
  // The created class is released before plain OGR opens the same file to read it back.
  created.reset();

  const ReadLayer layer = ReadBack(In("Roads.shp"), "Roads");
  ASSERT_TRUE(layer.found);
  EXPECT_EQ(wkbFlatten(layer.geometryType), wkbLineString);
  // A shapefile has no object-identity column, so OGR reports an empty FID column name.
  EXPECT_EQ(layer.fidColumn, "");  // no object-identity field of its own
  EXPECT_EQ(FieldNames(layer),
            (std::vector<std::string>{"Unique_ID2", "Unique_ID", "NAME", "LENGTH_KM"}));
  ASSERT_EQ(layer.fields.size(), 4u);
  EXPECT_TRUE(IsIntegerType(layer.fields[0].type));
  EXPECT_TRUE(IsIntegerType(layer.fields[1].type));
  EXPECT_EQ(layer.fields[2].type, OFTString);
  EXPECT_EQ(layer.fields[3].type, OFTReal);
  EXPECT_TRUE(SameAsEpsg(layer.srsWkt, 4326)) << layer.srsWkt;
  EXPECT_EQ(layer.featureCount, 0);
}

TEST_F(CreateGeneralFeatureClass, ShapefileWithoutUniqueIdHasOnlyCallerFields) {
  Call call;
  call.geometryType = GeometryType::Multipoint;
  // The path already ends in "/" and the name already ends in ".shp". Both come back unchanged,
  // showing neither is doubled.
  call.path = Folder() + "/";  // a trailing "/" is not doubled
  call.name = "Wells.shp";
  call.fields = {MakeField("DEPTH", FieldType::Double, 0, 12, 3)};
  ASSERT_NE(call.Run(Services()), nullptr);
  EXPECT_EQ(call.path, Folder() + "/");
  EXPECT_EQ(call.name, "Wells.shp");

  const ReadLayer layer = ReadBack(In("Wells.shp"), "Wells");
  ASSERT_TRUE(layer.found);
  // The platform's Multipoint is stored as an OGR multipoint layer.
  EXPECT_EQ(wkbFlatten(layer.geometryType), wkbMultiPoint);
  EXPECT_EQ(FieldNames(layer), (std::vector<std::string>{"DEPTH"}));
}

// WriteFileGdb first makes an empty geodatabase for the class to go into.
TEST_F(CreateGeneralFeatureClass, FileGdbClassHasUniqueObjectIdAndLineBecomesPolyline) {
  WriteFileGdb(In("out.gdb"), {});
  Call call;
  call.geometryType = GeometryType::Line;
  call.spatialReference = platform::SpatialReference::FromEpsg(32633);
  call.path = In("out.gdb");
  call.name = "Parcels";
  call.outputType = 2;
  call.fields = {MakeField("Object_ID", FieldType::Integer),
                 MakeField("Object_ID2", FieldType::String, 30)};
  platform::FeatureClassPtr created = call.Run(Services());

  ASSERT_NE(created, nullptr) << (Reports().empty() ? "" : Reports()[0]);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(call.geometryType, GeometryType::Polyline);  // written back to the caller
  EXPECT_EQ(call.path, In("out.gdb"));
  EXPECT_EQ(call.name, "Parcels");
  created.reset();

  const ReadLayer layer = ReadBack(In("out.gdb"), "Parcels");
  ASSERT_TRUE(layer.found);
  EXPECT_EQ(layer.fidColumn, "Object_ID3");
  EXPECT_EQ(layer.geometryColumn, "Shape");
  // The geodatabase driver reports a polyline class as a multi-linestring layer.
  EXPECT_EQ(wkbFlatten(layer.geometryType), wkbMultiLineString);
  // The caller's fields in order; the geodatabase's own Shape_Length is passed over.
  std::vector<ReadField> attributes;
  for (const ReadField& field : layer.fields)
    if (field.name != "Shape_Length") attributes.push_back(field);
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(attributes[0].name, "Object_ID");
  EXPECT_TRUE(IsIntegerType(attributes[0].type));
  EXPECT_EQ(attributes[1].name, "Object_ID2");
  EXPECT_EQ(attributes[1].type, OFTString);
  EXPECT_TRUE(SameAsEpsg(layer.srsWkt, 32633)) << layer.srsWkt;
}

// ---- Refusals and the save dialog ----

TEST_F(CreateGeneralFeatureClass, OutputTypeOtherThanOneTwoFourIsRefusedWithoutDialog) {
  // Covers values on both sides of 1, 2 and 4, plus a negative one. A fresh scripted message box
  // is installed for each value, so each run's single message is counted on its own.
  for (std::int32_t outputType : {3, 0, 5, -1}) {
    SCOPED_TRACE(outputType);
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    Services().MessageBox = messages_;
    Call call;
    call.path = Folder();
    call.name = "Roads";
    call.outputType = outputType;
    EXPECT_EQ(call.Run(Services()), nullptr);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text,
              "PROBLEM:  This function can only create shapefiles, file geodatabase feature "
              "classes, or \r\npersonal geodatabase feature classes.  Bailing out...");
    EXPECT_EQ(messages_->Messages()[0].title, "Invalid Output Type:");
    EXPECT_EQ(messages_->Messages()[0].buttons, MessageBoxButtons::Ok);
    // A refused type leaves the caller's path and name untouched, and nothing is written to the
    // folder.
    EXPECT_EQ(call.path, Folder());
    EXPECT_EQ(call.name, "Roads");
  }
  EXPECT_TRUE(dialogs_->Dialogs().empty());
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(FolderListing(Folder()).empty());
}

TEST_F(CreateGeneralFeatureClass, MissingPathOrNameShowsSaveDialogAndCancelCreatesNothing) {
  // An empty path or an empty name each send the run to the save dialog. No answer is queued on
  // the scripted dialogs here, and each run returns nullptr with path and name left as they were.
  const std::vector<std::pair<std::string, std::string>> locations = {{"", "Roads"},
                                                                      {Folder(), ""}};
  for (const auto& [path, name] : locations) {
    Call call;
    call.path = path;
    call.name = name;
    call.outputType = 3;  // not read when the dialog decides
    EXPECT_EQ(call.Run(Services()), nullptr);
    EXPECT_EQ(call.path, path);
    EXPECT_EQ(call.name, name);
  }
  ASSERT_EQ(dialogs_->Dialogs().size(), 2u);
  // Every shown dialog is checked the same way: the title from Call, an "Enter" button, single
  // choice, and one filter marked as the default.
  for (const auto& shown : dialogs_->Dialogs()) {
    EXPECT_EQ(shown.title, "Save Output Feature Class As:");
    EXPECT_EQ(shown.buttonCaption, "Enter");
    EXPECT_FALSE(shown.allowMultiSelect);
    ASSERT_EQ(shown.filters.size(), 1u);
    EXPECT_EQ(shown.filters[0].filterId, "{9E14BC34-19F4-11D3-9F55-00C04F6BC69E}");
    EXPECT_TRUE(shown.filters[0].isDefault);
  }
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(FolderListing(Folder()).empty());
}

TEST_F(CreateGeneralFeatureClass, DialogChoiceDecidesTheKindAndIsNotWrittenBack) {
  WriteFileGdb(In("chosen.gdb"), {});
  dialogs_->QueueSave(PlainLocation(In("chosen.gdb"), platform::CatalogCategory::kFileGdb),
                      "Lakes");
  Call call;
  call.outputType = 1;  // the category decides, not this
  EXPECT_NE(call.Run(Services()), nullptr);
  EXPECT_EQ(call.path, "");
  EXPECT_EQ(call.name, "");
  EXPECT_TRUE(Contains(LayerNames(In("chosen.gdb")), "Lakes"));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CreateGeneralFeatureClass, UnexpectedCategoryIsRefused) {
  // "Raster Dataset" is not a category the function creates. The refusal message quotes the
  // category in its text, has an empty title, and nothing is written.
  dialogs_->QueueSave(PlainLocation(Folder(), "Raster Dataset"), "Elevation");
  Call call;
  EXPECT_EQ(call.Run(Services()), nullptr);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Unexpected Feature Class Type (Raster Dataset)!  Need to write new code for this...");
  EXPECT_EQ(messages_->Messages()[0].title, "");
  EXPECT_EQ(messages_->Messages()[0].buttons, MessageBoxButtons::Ok);
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(FolderListing(Folder()).empty());
}

// The folder does not exist. The message names it as "not a valid workspace", and the folder is
// not created as a side effect.
TEST_F(CreateGeneralFeatureClass, ShapefileFolderThatDoesNotExistIsRefusedWithMessage) {
  Call call;
  call.path = In("missing");
  call.name = "Roads";
  EXPECT_EQ(call.Run(Services()), nullptr);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Unable to create Feature Class:\r\n" + In("missing") + " is not a valid workspace...");
  EXPECT_EQ(messages_->Messages()[0].title, "Failed to Create Feature Class:");
  EXPECT_EQ(messages_->Messages()[0].buttons, MessageBoxButtons::Ok);
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(std::filesystem::exists(In("missing")));
}

// ---- The overwrite question ----

TEST_F(CreateGeneralFeatureClass, ExistingShapefileAnswerYesReplacesIt) {
  // The existing shapefile holds two points. After Yes it is replaced by a new, empty polygon
  // class (the Call defaults), so no feature and no old field survive.
  WriteShapefile(Folder(), "Roads", wkbPoint, {"POINT (1 2)", "POINT (3 4)"});
  messages_->QueueAnswer(MessageBoxResult::Yes);
  Call call;
  call.path = Folder();
  call.name = "Roads";
  platform::FeatureClassPtr created = call.Run(Services());
  ASSERT_NE(created, nullptr);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "The Feature Class 'Roads.shp" + kQuestionTail);
  EXPECT_EQ(messages_->Messages()[0].title, "Feature Class Already Exists:");
  EXPECT_EQ(messages_->Messages()[0].buttons, MessageBoxButtons::YesNo);
  // Enter answers No: a key pressed by habit never deletes the existing class.
  EXPECT_EQ(messages_->Messages()[0].defaultButton, platform::MessageBoxDefault::Second);
  EXPECT_TRUE(dialogs_->Dialogs().empty());
  created.reset();

  const ReadLayer layer = ReadBack(In("Roads.shp"), "Roads");
  EXPECT_EQ(wkbFlatten(layer.geometryType), wkbPolygon);
  EXPECT_EQ(layer.featureCount, 0);
  EXPECT_FALSE(Contains(FieldNames(layer), "NAME"));
}

TEST_F(CreateGeneralFeatureClass, ExistingAnswerNoOpensDialogAndCancelKeepsTheClass) {
  WriteShapefile(Folder(), "Roads", wkbPoint, {"POINT (1 2)"});
  // No empties the name and opens the save dialog, whose cancel returns nullptr. The path is
  // already in shapefile form by then (trailing "/"), and the old shapefile keeps its point.
  messages_->QueueAnswer(MessageBoxResult::No);
  dialogs_->QueueCancel();
  Call call;
  call.path = Folder();
  call.name = "Roads";
  EXPECT_EQ(call.Run(Services()), nullptr);
  EXPECT_EQ(call.name, "");  // emptied by the answer No
  EXPECT_EQ(call.path, Folder() + "/");
  EXPECT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(dialogs_->Dialogs().size(), 1u);
  EXPECT_TRUE(Reports().empty());

  const ReadLayer layer = ReadBack(In("Roads.shp"), "Roads");
  EXPECT_EQ(wkbFlatten(layer.geometryType), wkbPoint);
  EXPECT_EQ(layer.featureCount, 1);
}

// No, then a folder chosen in the dialog: the new class is written there under the dialog's name.
// The existing Roads.shp keeps its one feature.
TEST_F(CreateGeneralFeatureClass, ExistingAnswerNoThenDialogChoosesAnotherFolder) {
  WriteShapefile(Folder(), "Roads", wkbPoint, {"POINT (1 2)"});
  std::filesystem::create_directory(In("other"));
  messages_->QueueAnswer(MessageBoxResult::No);
  dialogs_->QueueSave(PlainLocation(In("other") + "/", platform::CatalogCategory::kFolder),
                      "Streets");
  Call call;
  call.path = Folder();
  call.name = "Roads";
  EXPECT_NE(call.Run(Services()), nullptr);
  EXPECT_TRUE(ReadBack(In("other/Streets.shp"), "Streets").found);
  EXPECT_EQ(ReadBack(In("Roads.shp"), "Roads").featureCount, 1);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CreateGeneralFeatureClass, ClassInFeatureDatasetIsNamedWithDatasetAndTakesItsReference) {
  // The dataset Roads is written in EPSG 32633 while the Call asks for 4326. The read-back must
  // show 32633, proving the dataset's reference wins.
  WriteFileGdb(In("city.gdb"), {"Roads/Streets"}, 32633);
  // Yes replaces the existing Streets. The question names the class as "Roads:Streets" (dataset,
  // colon, class), and the new layer has no NAME field, unlike the old one.
  messages_->QueueAnswer(MessageBoxResult::Yes);
  Call call;
  call.geometryType = GeometryType::Line;
  call.spatialReference = platform::SpatialReference::FromEpsg(4326);  // not used in a dataset
  call.path = In("city.gdb");
  call.name = "Streets";
  call.outputType = 2;
  call.inFeatureDataset = true;
  call.featureDatasetName = "Roads";
  platform::FeatureClassPtr created = call.Run(Services());

  ASSERT_NE(created, nullptr) << (Reports().empty() ? "" : Reports()[0]);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "The Feature Class 'Roads:Streets" + kQuestionTail);
  EXPECT_EQ(created->FeatureDatasetName(), "Roads");
  EXPECT_EQ(call.geometryType, GeometryType::Line);  // a line stays a line in a dataset
  created.reset();

  const ReadLayer layer = ReadBack(In("city.gdb"), "Streets");
  ASSERT_TRUE(layer.found);
  // No caller fields clash, so the object-identity field keeps the bare name Object_ID.
  EXPECT_EQ(layer.fidColumn, "Object_ID");
  EXPECT_TRUE(SameAsEpsg(layer.srsWkt, 32633)) << layer.srsWkt;
  EXPECT_FALSE(SameAsEpsg(layer.srsWkt, 4326));
  EXPECT_FALSE(Contains(FieldNames(layer), "NAME"));  // the new class, not the old one
}

// ---- House mends ----

// Regression: a feature-dataset flag from the caller (or an earlier pass) used to survive a
// dialog choice of a plain geodatabase, so the pass looked for that feature dataset in the new
// workspace and failed.
TEST_F(CreateGeneralFeatureClass, StaleFeatureDatasetFlagIsClearedByPlainWorkspaceChoice) {
  // first.gdb holds the feature dataset named in the Call; second.gdb holds none. Answering No and
  // choosing second.gdb must give a class outside any feature dataset, in second.gdb.
  WriteFileGdb(In("first.gdb"), {"Roads/Streets"});
  WriteFileGdb(In("second.gdb"), {});
  messages_->QueueAnswer(MessageBoxResult::No);
  dialogs_->QueueSave(PlainLocation(In("second.gdb"), platform::CatalogCategory::kFileGdb),
                      "Parcels");
  Call call;
  call.path = In("first.gdb");
  call.name = "Streets";
  call.outputType = 2;
  call.inFeatureDataset = true;
  call.featureDatasetName = "Roads";
  platform::FeatureClassPtr created = call.Run(Services());

  ASSERT_NE(created, nullptr) << (Reports().empty() ? "" : Reports()[0]);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(created->FeatureDatasetName(), "");
  EXPECT_EQ(created->Workspace()->PathName(), In("second.gdb"));
}

TEST_F(CreateGeneralFeatureClass, DialogChoiceOfFeatureDatasetPutsClassThere) {
  WriteFileGdb(In("city.gdb"), {"Roads/Streets"});
  // A dialog location marked as a feature dataset names both the workspace path and the dataset.
  // The Call's empty path and name send the run straight to the dialog, and the class takes the
  // dialog's name Rivers.
  platform::CatalogLocation location;
  location.fullName = In("city.gdb") + "/Roads";
  location.category = platform::CatalogCategory::kFileGdbFeatureDataset;
  location.isDataset = true;
  location.datasetWorkspacePath = In("city.gdb");
  location.isFeatureDataset = true;
  location.datasetName = "Roads";
  dialogs_->QueueSave(location, "Rivers");
  Call call;
  platform::FeatureClassPtr created = call.Run(Services());
  ASSERT_NE(created, nullptr) << (Reports().empty() ? "" : Reports()[0]);
  EXPECT_EQ(created->FeatureDatasetName(), "Roads");
  EXPECT_EQ(created->Name(), "Rivers");
}

// Regression: a run that named its own input as output deleted the input after the question.
TEST_F(CreateGeneralFeatureClass, ProtectedInputIsNeverOverwritten) {
  WriteShapefile(Folder(), "Roads", wkbPoint, {"POINT (1 2)"});
  // The symlink spells the same folder another way. With the upper-case name ROADS, the output
  // still matches the protected input, because the comparison uses canonical paths and ignores
  // letter case.
  std::filesystem::create_directory_symlink(Folder(), In("alias"));
  platform::FeatureClassPtr input =
      platform::WorkspaceFactory::ForType(platform::WorkspaceType::Shapefile)
          ->OpenFromFile(Folder())
          ->OpenFeatureClass("Roads");
  {
    const mgo::ProtectedInputs inputs({input});
    // The queued Yes is never used. The only message is the Ok-only refusal, after which the name
    // is emptied and the dialog opens; its cancel ends the run with the input's feature intact.
    messages_->QueueAnswer(MessageBoxResult::Yes);  // would agree, if asked
    dialogs_->QueueCancel();
    Call call;
    call.path = In("alias");  // the same folder, spelt another way
    call.name = "ROADS";
    EXPECT_EQ(call.Run(Services(), inputs), nullptr);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text,
              "The Feature Class 'ROADS.shp' is the input of this tool and cannot be "
              "overwritten.  Please choose another name...");
    EXPECT_EQ(messages_->Messages()[0].title, "Feature Class Already Exists:");
    EXPECT_EQ(messages_->Messages()[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(call.name, "");
    EXPECT_EQ(dialogs_->Dialogs().size(), 1u);
    EXPECT_EQ(input->FeatureCount(), 1);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CreateGeneralFeatureClass, ProtectedInputsCompareCanonicalPathAndNameWithoutCase) {
  WriteFileGdb(In("in.gdb"), {"Parcels"});
  platform::FeatureClassPtr input =
      platform::WorkspaceFactory::ForType(platform::WorkspaceType::FileGeodatabase)
          ->OpenFromFile(In("in.gdb"))
          ->OpenFeatureClass("Parcels");
  // A nullptr entry in the list is accepted. A trailing "/" or a "/./" in the path still matches,
  // and so does any letter case of the name. A different name or another geodatabase does not
  // match.
  const mgo::ProtectedInputs inputs({input, nullptr});
  EXPECT_TRUE(inputs.IsProtected(In("in.gdb") + "/", "PARCELS"));
  EXPECT_TRUE(inputs.IsProtected(Folder() + "/./in.gdb", "parcels"));
  EXPECT_FALSE(inputs.IsProtected(In("in.gdb"), "Parcels_2"));
  EXPECT_FALSE(inputs.IsProtected(In("other.gdb"), "Parcels"));
  // Another run's list knows nothing of this one's inputs.
  EXPECT_FALSE(mgo::ProtectedInputs().IsProtected(In("in.gdb"), "Parcels"));
}

// Regression: a creation refused after the agreed delete must not leave half a dataset.
TEST_F(CreateGeneralFeatureClass, FailureAfterAgreedOverwriteLeavesNoHalfDataset) {
  // Shapefile: a field name too long for dBASE.
  WriteShapefile(Folder(), "Roads", wkbPoint, {"POINT (1 2)"});
  // The agreed Yes removes the old shapefile, and then creation fails on the over-long field name.
  // The report must name the shapefile creator and the field, and the folder must end up empty,
  // with neither the old file nor part of a new one left.
  messages_->QueueAnswer(MessageBoxResult::Yes);
  Call shapefile;
  shapefile.path = Folder();
  shapefile.name = "Roads";
  shapefile.fields = {MakeField("ThisNameIsTooLong", FieldType::Integer)};
  EXPECT_EQ(shapefile.Run(Services()), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("CreateShapefileFeatureClass MyGeneralOperations"), std::string::npos)
      << Reports()[0];
  EXPECT_NE(Reports()[0].find("ThisNameIsTooLong"), std::string::npos);
  EXPECT_TRUE(FolderListing(Folder()).empty());

  // File geodatabase: a reserved word as field name.
  WriteFileGdb(In("out.gdb"), {"Parcels"});
  // The same order for a geodatabase: Yes removes Parcels, and the reserved field name SELECT
  // makes creation fail. Parcels must then be absent from the layer list, and a second report
  // names CreateGDBFeatureClass.
  messages_->QueueAnswer(MessageBoxResult::Yes);
  Call gdb;
  gdb.path = In("out.gdb");
  gdb.name = "Parcels";
  gdb.outputType = 2;
  gdb.fields = {MakeField("SELECT", FieldType::String, 10)};
  EXPECT_EQ(gdb.Run(Services()), nullptr);
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_NE(Reports()[1].find("CreateGDBFeatureClass MyGeneralOperations"), std::string::npos);
  EXPECT_FALSE(Contains(LayerNames(In("out.gdb")), "Parcels"));
}

// Skipped where the folder cannot be made read-only for this process. Otherwise the failure comes
// only as a report mentioning "read-only", with no message box and nothing written into the
// folder.
TEST_F(CreateGeneralFeatureClass, ReadOnlyFolderIsReportedAndNothingIsWritten) {
  std::filesystem::create_directory(In("locked"));
  ReadOnlyFolder locked(In("locked"));
  if (!locked.Ok()) GTEST_SKIP() << "this system cannot make a folder read-only for this process";
  Call call;
  call.path = In("locked");
  call.name = "Roads";
  EXPECT_EQ(call.Run(Services()), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("read-only"), std::string::npos) << Reports()[0];
  EXPECT_TRUE(FolderListing(In("locked")).empty());
  EXPECT_TRUE(messages_->Messages().empty());
}

// The name 2020roads is refused by the geodatabase: the report quotes it and the layer list is
// unchanged. Then the shapefile name "a/b" is refused, adding a second report, and the folder
// still holds only out.gdb.
TEST_F(CreateGeneralFeatureClass, NameTheFormatRefusesIsReportedAndNothingIsWritten) {
  WriteFileGdb(In("out.gdb"), {});
  const std::vector<std::string> before = LayerNames(In("out.gdb"));
  Call call;
  call.path = In("out.gdb");
  call.name = "2020roads";
  call.outputType = 2;
  EXPECT_EQ(call.Run(Services()), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("2020roads"), std::string::npos) << Reports()[0];
  EXPECT_EQ(LayerNames(In("out.gdb")), before);

  Call shapefile;
  shapefile.path = Folder();
  shapefile.name = "a/b";
  EXPECT_EQ(shapefile.Run(Services()), nullptr);
  EXPECT_EQ(Reports().size(), 2u);
  EXPECT_EQ(FolderListing(Folder()), (std::vector<std::string>{"out.gdb"}));
}

// Output type 4 at a ".mdb" path that does not exist. The failure is reported under
// CreateGeneralFeatureClass, and no file appears in the folder.
TEST_F(CreateGeneralFeatureClass, PersonalGeodatabaseThatCannotBeOpenedIsReported) {
  Call call;
  call.path = In("legacy.mdb");
  call.name = "Parcels";
  call.outputType = 4;
  EXPECT_EQ(call.Run(Services()), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("CreateGeneralFeatureClass MyGeneralOperations"), std::string::npos);
  EXPECT_TRUE(FolderListing(Folder()).empty());
}

// ---- The creators called directly ----

using CreateFeatureClassCreators = CreateFixture;

TEST_F(CreateFeatureClassCreators, ClassIdentityByFeatureType) {
  // The optional separates three answers. Types 1 and 7 to 10 give an identity string, 11 gives no
  // value at all, and 2, 6 and 99 give an empty string.
  const std::vector<std::pair<std::int32_t, std::optional<std::string>>> cases = {
      {1, "esriGeoDatabase.Feature"},
      {7, "esriGeoDatabase.SimpleJunctionFeature"},
      {8, "esriGeoDatabase.SimpleEdgeFeature"},
      {9, "esriGeoDatabase.ComplexJunctionFeature"},
      {10, "esriGeoDatabase.ComplexEdgeFeature"},
      {11, std::nullopt},
      {2, ""},
      {6, ""},
      {99, ""}};
  for (const auto& [featureType, identity] : cases)
    EXPECT_EQ(mgo::ClassIdentityForFeatureType(featureType), identity) << featureType;
}

TEST_F(CreateFeatureClassCreators, GeodatabaseCreatorFeatureTypesAndMissingArguments) {
  WriteFileGdb(In("out.gdb"), {});
  const platform::WorkspacePtr workspace =
      platform::WorkspaceFactory::ForType(platform::WorkspaceType::FileGeodatabase)
          ->OpenFromFile(In("out.gdb"));
  const auto reference = platform::SpatialReference::FromEpsg(32633);
  const std::vector<std::string> before = LayerNames(In("out.gdb"));

  // No workspace, no name, annotation: no object, silently, nothing changed.
  GeometryType geometry = GeometryType::Polygon;
  EXPECT_EQ(mgo::CreateGDBFeatureClass(nullptr, "A", 1, reference, geometry, nullptr, nullptr,
                                       nullptr, 0),
            nullptr);
  EXPECT_EQ(mgo::CreateGDBFeatureClass(workspace, "", 1, reference, geometry, nullptr, nullptr,
                                       nullptr, 0),
            nullptr);
  EXPECT_EQ(mgo::CreateGDBFeatureClass(workspace, "Notes", 11, reference, geometry, nullptr,
                                       nullptr, nullptr, 0),
            nullptr);
  EXPECT_EQ(geometry, GeometryType::Polygon);
  EXPECT_TRUE(Reports().empty());

  // A junction asks for points; this platform makes simple features only: refused, reported.
  EXPECT_EQ(mgo::CreateGDBFeatureClass(workspace, "Junctions", 7, reference, geometry, nullptr,
                                       nullptr, nullptr, 0),
            nullptr);
  // Feature type 7 sets the geometry to Point before the class is refused. So the reference
  // argument changes even though nullptr comes back, and one report is added.
  EXPECT_EQ(geometry, GeometryType::Point);
  EXPECT_EQ(Reports().size(), 1u);

  // A caller-given identity leaves the geometry type alone.
  const std::string identity = "esriGeoDatabase.Feature";
  geometry = GeometryType::Line;
  // With an identity supplied by the caller, Line is left as it is. The new class Edges is added
  // after the layers that were already there.
  platform::FeatureClassPtr created = mgo::CreateGDBFeatureClass(
      workspace, "Edges", 1, reference, geometry, nullptr, &identity, nullptr, 0);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(geometry, GeometryType::Line);
  created.reset();
  std::vector<std::string> after = before;
  after.push_back("Edges");
  EXPECT_EQ(LayerNames(In("out.gdb")), after);
}

TEST_F(CreateFeatureClassCreators, DatasetCreatorKeepsLineAndSimpleEdgeBecomesPolyline) {
  WriteFileGdb(In("city.gdb"), {"Roads/Streets"});
  const platform::FeatureDatasetPtr dataset =
      platform::WorkspaceFactory::ForType(platform::WorkspaceType::FileGeodatabase)
          ->OpenFromFile(In("city.gdb"))
          ->OpenFeatureDataset("Roads");
  GeometryType geometry = GeometryType::Line;
  // Inside a feature dataset, feature type 1 keeps Line and the class reports the dataset's name.
  platform::FeatureClassPtr created =
      mgo::CreateDatasetFeatureClass(dataset, "Kerbs", 1, geometry, nullptr, nullptr);
  ASSERT_NE(created, nullptr) << (Reports().empty() ? "" : Reports()[0]);
  EXPECT_EQ(geometry, GeometryType::Line);
  EXPECT_EQ(created->FeatureDatasetName(), "Roads");

  geometry = GeometryType::Point;
  // Feature type 8 rewrites Point to Polyline and is then refused with a single report.
  EXPECT_EQ(mgo::CreateDatasetFeatureClass(dataset, "Edges", 8, geometry, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(geometry, GeometryType::Polyline);
  EXPECT_EQ(Reports().size(), 1u);  // feature type 8 refused by this platform

  // A null dataset returns nullptr without a report, so the count stays at 1.
  EXPECT_EQ(mgo::CreateDatasetFeatureClass(nullptr, "X", 1, geometry, nullptr, nullptr), nullptr);
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(CreateFeatureClassCreators, ShapefileCreatorTakesFolderAndNameOfAShapefilePath) {
  // A full ".shp" path passed as the folder is split. The folder comes back as the parent with a
  // trailing "/", and the name loses its ".shp"; both are written back into the caller's strings.
  std::string folder = In("Roads.shp");
  std::string name = "Roads.shp";
  const std::vector<Field> fields = {MakeField("NAME", FieldType::String, 12)};
  platform::FeatureClassPtr created = mgo::CreateShapefileFeatureClass(
      Services(), folder, name, platform::SpatialReference::FromEpsg(4326), GeometryType::Point,
      &fields, false);
  ASSERT_NE(created, nullptr) << (Reports().empty() ? "" : Reports()[0]);
  EXPECT_EQ(folder, Folder() + "/");
  EXPECT_EQ(name, "Roads");
  created.reset();
  const ReadLayer layer = ReadBack(In("Roads.shp"), "Roads");
  EXPECT_EQ(wkbFlatten(layer.geometryType), wkbPoint);
  EXPECT_EQ(FieldNames(layer), (std::vector<std::string>{"NAME"}));
}

// ---- Building blocks ----

TEST(CreateSystemFieldNames, CounterReplacesTheEndOfTheName) {
  // fieldsNamed turns names into Integer fields. numbered lists the base followed by base+from
  // through base+to; for example ("Object_ID", 2, 4) gives Object_ID, Object_ID2, Object_ID3,
  // Object_ID4.
  const auto fieldsNamed = [](std::vector<std::string> names) {
    std::vector<Field> fields;
    for (auto& name : names) fields.emplace_back(std::move(name), FieldType::Integer);
    return fields;
  };
  const auto numbered = [](const std::string& base, int from, int to) {
    std::vector<std::string> names = {base};
    for (int i = from; i <= to; ++i) names.push_back(base + std::to_string(i));
    return names;
  };
  std::vector<std::string> objectIdTo99 = numbered("Object_ID", 2, 99);
  std::vector<std::string> uniqueIdTo9 = numbered("Unique_ID", 2, 9);
  std::vector<std::string> uniqueIdTo99 = uniqueIdTo9;
  // At width 10, numbers 10 to 99 only fit as "Unique_I" plus two digits, so the taken list is
  // built in that form.
  for (int i = 10; i <= 99; ++i) uniqueIdTo99.push_back("Unique_I" + std::to_string(i));

  struct Case {
    std::string base;
    std::int32_t width;
    std::vector<std::string> taken;
    std::string expected;
  };
  // The counter overwrites the end of the name so the result fits the width. "Object_ID" (9) plus
  // "100" would be 12 characters against width 11, so it becomes "Object_I100". At width 10,
  // "Unique_ID10" becomes "Unique_I10" and 100 gives "Unique_100". The base is used while it is
  // free, even when Object_ID2 is taken, and "object_id" does not block "Object_ID".
  const std::vector<Case> cases = {
      {"Object_ID", 11, {}, "Object_ID"},
      {"Object_ID", 11, {"Object_ID", "Object_ID2"}, "Object_ID3"},
      {"Object_ID", 11, {"object_id"}, "Object_ID"},  // letter case matters
      {"Object_ID", 11, {"Object_ID2"}, "Object_ID"},
      {"Object_ID", 11, numbered("Object_ID", 2, 9), "Object_ID10"},
      {"Object_ID", 11, objectIdTo99, "Object_I100"},
      {"Unique_ID", 10, {"Unique_ID"}, "Unique_ID2"},
      {"Unique_ID", 10, uniqueIdTo9, "Unique_I10"},
      {"Unique_ID", 10, uniqueIdTo99, "Unique_100"},
  };
  for (const Case& c : cases) {
    const std::vector<Field> fields = fieldsNamed(c.taken);
    EXPECT_EQ(mgo::UniqueSystemFieldName(c.base, c.width, &fields), c.expected)
        << c.base << " with " << c.taken.size() << " taken";
  }
  // A null field list leaves nothing taken, so the base comes back unchanged.
  EXPECT_EQ(mgo::UniqueSystemFieldName("Object_ID", 11, nullptr), "Object_ID");
}

TEST(CreateGridSize, ListedCasesAndClamps) {
  const platform::Envelope wide(0, 0, 1000, 500);
  // Exact double equality is used, so each expected value is the precise result. A null envelope,
  // an empty envelope, or a zero or negative second argument all give the fallback 100.
  EXPECT_EQ(mgo::GDBGridSize(&wide, 100), 500.0);  // 1000 clamped to the height
  const platform::Envelope large(0, 0, 100000, 50000);
  EXPECT_EQ(mgo::GDBGridSize(&large, 1000), 31622.776601683792);
  const platform::Envelope empty;
  EXPECT_EQ(mgo::GDBGridSize(nullptr, 1000), 100.0);
  EXPECT_EQ(mgo::GDBGridSize(&empty, 1000), 100.0);
  EXPECT_EQ(mgo::GDBGridSize(&large, 0), 100.0);
  EXPECT_EQ(mgo::GDBGridSize(&large, -7), 100.0);
  // Clamped to the width first, then to the height.
  const platform::Envelope narrow(0, 0, 10, 1000);
  // The result is capped by the extent's width first and then by its height. In both the narrow
  // and the flat extent the short side, 10, wins.
  EXPECT_EQ(mgo::GDBGridSize(&narrow, 1), 10.0);
  const platform::Envelope flat(0, 0, 1000, 10);
  EXPECT_EQ(mgo::GDBGridSize(&flat, 1), 10.0);
  // A degenerate extent gives 0, handed on as it is.
  const platform::Envelope line(5, 0, 5, 100);
  // The extent has zero width, so the cap by width brings the result to 0, which comes back as is
  // rather than becoming the fallback 100.
  EXPECT_EQ(mgo::GDBGridSize(&line, 10), 0.0);
}

}  // namespace
}  // namespace quillon::create_test
