// Tests of the Calculate Geometry driver: the refusals and their order, the result fields (added,
// substituted, refused), ResultFieldIndex, the field report and the whole report line by line,
// the progress dialog's thresholds, the table refresh and a failure of the run.
#include "quillon/calc_geometry/CalcGeometry.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/framework/Application.h"
#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using platform::GeometryType;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using K = CoordinateSystemKind;

const std::vector<std::string> kSquares = {
    "POLYGON ((500000 4000000, 500000 4000010, 500010 4000010, 500010 4000000, 500000 4000000))",
    "POLYGON ((500100 4000000, 500100 4000020, 500120 4000020, 500120 4000000, 500100 4000000))",
    "POLYGON ((500200 4000000, 500200 4000030, 500230 4000030, 500230 4000000, 500200 4000000))"};

// The lines of a text split at CRLF.
std::vector<std::string> Lines(const std::string& text) {
  // Splits on CRLF only, and the text after the last CRLF is always kept as a line, so "a\r\nb"
  // gives {"a", "b"}, "a\r\n" gives {"a", ""} and an empty text gives {""}; a report that ends in
  // "}" with no CRLF therefore ends with the line "}".
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find("\r\n", start);
    // When no CRLF remains, npos as the length takes the rest of the text; otherwise the length is
    // the distance to the CRLF.
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    // Skips the two bytes of the CRLF so the next search starts on the next line.
    start = end + 2;
  }
  return lines;
}

// A class that presents a file-geodatabase category and a compressed data file over a real class.
class CompressedClass : public platform::FeatureClass {
 public:
  // Borrows the real class's workspace and entry, so the wrapper reaches the same stored data and
  // changes only what the refusal check inspects.
  explicit CompressedClass(const platform::FeatureClassPtr& real)
      : platform::FeatureClass(real->Workspace(), real->EntryPtr()) {}
  // Always reports a file-geodatabase category, whatever the wrapped class is.
  std::string Category() const override { return "File Geodatabase Feature Class"; }
  platform::KeyedCollection<platform::Variant> PropertySet() const override {
    platform::KeyedCollection<platform::Variant> properties;
    // The run reads this property; with the value 1 and the category above it refuses with the
    // compressed-geodatabase text, as the first refusal below expects.
    properties.Add("Datafile Format", platform::Variant{std::int32_t{1}});
    return properties;
  }
};

using CalcGeometryDriver = CalcGeometryTest;

// ---- refusals --------------------------------------------------------------------------------

TEST_F(CalcGeometryDriver, RefusalsComeInTheirOrderAndChangeNothing) {
  // The same three squares are written twice in one folder: once as a shapefile and once as a
  // geodatabase class.
  const LayerPlan shapefile{Store::Shapefile, "parcels", wkbPolygon, kSquares, "EPSG:32633"};
  const LayerPlan gdbPlan{Store::FileGdb, "parcels", wkbPolygon, kSquares, "EPSG:32633"};
  // The refusal is an RTF document, so the layer name's braces must appear escaped as \{old\}; it
  // is compared whole, so every character counts.
  const std::string compressedText =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans "
      "Serif;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
      "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs17 FUNCTION "
      "FAILED\\par\r\n"
      "---------------------------------------------------\\par\r\n"
      "\\pard\\b0 The layer 'Parcels \\{old\\}' comes from a compressed file geodatabase.  "
      "Compressed file geodatabases cannot be edited!  Please uncompress the file geodatabase "
      "before running this operation.\\par\r\n"
      "\\par\r\n"
      "\\b Hint: \\b0  You can uncompress it by either right-clicking on it in ArcCatalog and "
      "choosing the option 'Uncompress File Geodatabase...', or you can find the uncompress tool "
      "in the ArcToolbox 'Data Management Tools', and then File Geodatabase...\\f1\\fs20\\par\r\n"
      "}";
  // Compared with EXPECT_EQ, so this text must match the driver's character for character.
  const std::string editText =
      "FUNCTION FAILED:  This fuction is written to run outside of an edit session and therefore "
      "requires that ArcMap not be in edit mode.  Please turn off your edit session before "
      "running this function.";
  const std::string readOnlyText =
      "FUNCTION FAILED:  This layer cannot be edited outside of an edit session.  It may be a "
      "versioned dataset. Please try copying this feature class to a stand-alone dataset and "
      "calculating the geometric attributes on the dataset copy.";

  WriteLayer(folder_.Path(), shapefile);
  WriteLayer(folder_.Path(), gdbPlan);
  // The shapefile's field names before any run; each refusal below is checked against them to show
  // it added no field.
  const auto before = ReadFieldNames(folder_.Path(), shapefile);

  // A compressed file geodatabase is refused first, even while the editor is editing.
  application_->Editor().StartEditing();
  // The compressed wrapper becomes a new layer named "Parcels {old}", and its name carries the
  // braces that the RTF text escapes.
  auto compressed = std::make_shared<platform::FeatureLayer>(
      std::make_shared<CompressedClass>(OpenLayer(gdbPlan)->FeatureClass()), "Parcels {old}");
  GeometryOptions options = Options(compressed, {1});
  // The editor is editing, yet the compressed refusal comes out: that check runs before the
  // edit-session check.
  EXPECT_EQ(Run(options), compressedText);
  // The refusal came before any result field was made: Plan_Area is absent from the geodatabase
  // class.
  EXPECT_THAT(ReadFieldNames(folder_.Path(), gdbPlan),
              testing::Not(testing::Contains("Plan_Area")));

  // Then the edit session.
  auto layer = OpenLayer(shapefile);
  options = Options(layer, {1});
  // Plain text with no RTF; only the edit session stands in the way of this writable shapefile.
  EXPECT_EQ(Run(options), editText);
  // Editing stops here, so the read-only case below is the first refusal left in the order.
  application_->Editor().StopEditing();

  // Then a class that cannot be written outside an edit session: a shapefile in a read-only
  // folder (a workspace of its own, opened after the folder was locked).
  const std::string lockedFolder = folder_ / "locked";
  // The copy is written before the folder is locked; the layer is opened only afterwards.
  WriteLayer(lockedFolder, shapefile);
  {
    ReadOnlyFolder locked(lockedFolder);
    // When Ok() is false the folder could not be made read-only, and the case is marked failed
    // rather than skipped.
    if (locked.Ok()) {
      platform::DataSource source{lockedFolder, platform::WorkspaceType::Shapefile, "parcels"};
      auto readOnly = std::make_shared<platform::FeatureLayer>(source);
      options = Options(readOnly, {1});
      EXPECT_EQ(Run(options), readOnlyText);
      // The locked copy was written from the same plan, so its names equal `before` only if the
      // refusal added nothing.
      EXPECT_EQ(ReadFieldNames(lockedFolder, shapefile), before);
    } else {
      ADD_FAILURE() << "the folder could not be made read-only";
    }
  }
  EXPECT_EQ(ReadFieldNames(folder_.Path(), shapefile), before);
  // No numeric value was read from any feature: the kSquares plan stores only the NAME field, so
  // no measure field was added.
  for (const ReadFeature& feature : Read(shapefile)) EXPECT_TRUE(feature.numbers.empty());
  // Refusals come back as the run's text alone: no message box and no error report.
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(Reports().empty());

  // With no editing and a writable class the run goes on.
  layer = OpenLayer(shapefile);
  options = Options(layer, {1});
  // The same shapefile, reopened after the edit session ended, runs to completion.
  EXPECT_THAT(Run(options), HasSubstr("Geometry Calculation Successful:"));
}

// Semi-axes that make no spheroid are refused before any field is added or value written when a
// measure is taken on the spheroid or its sphere; planar and count measures do not use them.
TEST_F(CalcGeometryDriver, ASpheroidThatCannotExistIsRefusedBeforeAnythingIsWritten) {
  // A one-degree square in geographic coordinates, so area and length measures go through the
  // spheroid or its sphere.
  const LayerPlan plan{
      Store::Shapefile, "lands", wkbPolygon, {"POLYGON ((0 0, 0 1, 1 1, 1 0, 0 0))"}, "EPSG:4326"};
  WriteLayer(folder_.Path(), plan);
  const auto before = ReadFieldNames(folder_.Path(), plan);
  struct Case {
    double a, b;
    std::vector<int> boxes;
    const char* fault;
  };
  // Each case pairs impossible semi-axes with boxes that include a spheroidal or spherical
  // measure: b larger than a (twice) and a zero a. In the second case boxes 4 and 5 are counts, as
  // the run below shows, so box 3 brings the spheroid in.
  const Case cases[] = {
      {5, 3376200, {1}, "The semi-minor axis (3376200) is larger than the semi-major axis (5)"},
      {6378137,
       6400000,
       {3, 5},
       "The semi-minor axis (6400000) is larger than the semi-major axis (6378137)"},
      {0, 6356752, {2}, "The semi-major axis must be a finite number greater than 0: 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // The spheroid name "Tall" is repeated in the refusal, in quotes.
    GeometryOptions options = Options(OpenLayer(plan), c.boxes, c.a, c.b, false, "Tall");
    // Worked example: for a = 0 the text ends "...must be a finite number greater than 0: 0.
    // Nothing was changed.", with two spaces after the fault's closing period.
    EXPECT_EQ(Run(options),
              std::string("FUNCTION FAILED:  The spheroid \"Tall\" cannot be used for spheroidal "
                          "and spherical measures: ") +
                  c.fault + ".  Nothing was changed.");
    // Each refusal leaves the field list as it was, so no result field is added before the
    // spheroid is checked.
    EXPECT_EQ(ReadFieldNames(folder_.Path(), plan), before);
  }
  EXPECT_TRUE(Reports().empty());

  // Counts alone do not use the spheroid: the run goes on.
  GeometryOptions counts = Options(OpenLayer(plan), {4, 5}, 5, 3376200);
  EXPECT_THAT(Run(counts), HasSubstr("Geometry Calculation Successful:"));
  // The closed square stores five vertices, the closing one repeating the first, and all five are
  // counted.
  EXPECT_EQ(Read(plan)[0].numbers.at("Vertices"), 5.0);
}

TEST_F(CalcGeometryDriver, CanEditWOEditSessionNeedsAFeatureClass) {
  auto layer = MakeLayer({Store::Shapefile, "parcels", wkbPolygon, kSquares, "EPSG:32633"});
  // A shapefile class in a writable folder can be edited without an edit session.
  EXPECT_TRUE(CanEditWOEditSession(layer->FeatureClass()));
  // A dBASE table tells nothing about edit sessions: a failure that travels to the caller.
  WriteLayer(folder_.Path(), {Store::Shapefile, "plain", wkbNone, {}});
  const auto table = layer->FeatureClass()->Workspace()->OpenTable("plain");
  // Makes sure the call below gets a plain table, not a feature class.
  ASSERT_EQ(std::dynamic_pointer_cast<platform::FeatureClass>(table), nullptr);
  try {
    CanEditWOEditSession(table);
    FAIL() << "a table without edit-session information must fail";
  } catch (const platform::Error& error) {
    // The error carries a call-chain line naming the function and its module, and InChain() marks
    // it as passing up to the caller rather than being reported at this point.
    EXPECT_THAT(error.Description(), HasSubstr("\tCanEditWOEditSession modCalcGeometry"));
    EXPECT_TRUE(error.InChain());
  }
  // A null class is refused with the same error type.
  EXPECT_THROW(CanEditWOEditSession(nullptr), platform::Error);
  EXPECT_TRUE(Reports().empty());
}

// ---- result fields ---------------------------------------------------------------------------

// Missing fields are added before any value, all of them in one rewrite of the shapefile's
// table: the .dbf is replaced once, not once per field (each replacement rewrites every row,
// which on a large table kept the run from starting for a long time).
TEST_F(CalcGeometryDriver, MissingFieldsAreAddedAsDoublesBeforeAnyValue) {
  const LayerPlan plan{Store::Shapefile, "parcels", wkbPolygon, kSquares, "EPSG:32633"};
  auto layer = MakeLayer(plan);
  // Boxes 1, 3 and 7 ask for four fields, because box 3 names two of them (Cent_X and Cent_Y).
  GeometryOptions options = Options(layer, {1, 3, 7});
  // Non-blocking, so the reading loop ends when the queue is empty, since read() then returns -1
  // instead of waiting.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Renames away from the copies too: the kernel merges identical events that follow each other.
  ASSERT_GE(inotify_add_watch(watch, folder_.Path().c_str(), IN_MOVED_TO | IN_MOVED_FROM), 0);
  const std::string report = Run(options);
  int replaced = 0;
  // Events have variable length (a header plus `len` name bytes), so the buffer is aligned for the
  // header type.
  alignas(inotify_event) char events[4096];
  // Reads until the queue is empty; one read can return several events.
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_MOVED_TO) && event->len > 0 &&
          std::string(event->name) == "parcels.dbf")
        ++replaced;
      // Steps to the next event: past the header and its padded name.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  // All four fields must be added in a single replacement of the table, not one replacement per
  // field.
  EXPECT_EQ(replaced, 1) << "times the table was rewritten to add the four fields";
  ASSERT_THAT(report, HasSubstr("Successful"));
  const auto& fields = layer->FeatureClass()->Fields();
  for (const char* name : {"Plan_Area", "Cent_X", "Cent_Y", "Parts"}) {
    const std::int32_t position = fields.FindField(name);
    ASSERT_GE(position, 0) << name;
    EXPECT_EQ(fields.Field(position).Type(), platform::FieldType::Double) << name;
    // Each added field is a double with scale 12.
    EXPECT_EQ(fields.Field(position).Scale(), 12) << name;
  }
  const auto read = Read(plan);
  ASSERT_EQ(read.size(), 3u);
  // The second square is 20 m by 20 m: 20 × 20 = 400.
  EXPECT_DOUBLE_EQ(*read[1].numbers.at("Plan_Area"), 400.0);
  EXPECT_DOUBLE_EQ(*read[2].numbers.at("Parts"), 1.0);
  // Adding missing fields shows no message box.
  EXPECT_TRUE(messages_->Messages().empty());
}

// Plan_Area -> Plan_Area2 (Plan_Area3 when Plan_Area2 exists), the counter running on through the
// run (Sph_Area -> Sph_Area3), the last 10 characters kept (Elevation1 -> levation12,
// Shape_Area -> hape_Area2), and a name asked for twice (in any letter case) substituted once,
// every request renamed (the one message box shows once).
TEST_F(CalcGeometryDriver, FieldsThatCannotBeEditedGetOneSubstituteEach) {
  struct Case {
    const char* name;
    std::string fidName, geometryName;
    // Extra fields that exist before the run; fidName and geometryName below name the class's OID
    // and shape fields, which cannot be edited.
    std::vector<std::string> existing;
    std::vector<MeasureRequest> requests;
    // One pair per message box, in the order the boxes show.
    std::vector<std::pair<std::string, std::string>> substituted;  // in message order
    std::vector<std::string> renamedFirst;                         // requests' first names after
  };
  const std::vector<Case> cases = {
      {"first substitute ends in 2",
       "Plan_Area",
       "",
       {},
       {{1, "Plan_Area", ""}},
       {{"Plan_Area", "Plan_Area2"}},
       {"Plan_Area2"}},
      {"a taken candidate is skipped",
       "Plan_Area",
       "",
       {"Plan_Area2"},
       {{1, "Plan_Area", ""}},
       {{"Plan_Area", "Plan_Area3"}},
       {"Plan_Area3"}},
      {"the counter runs on",
       "Plan_Area",
       "Sph_Area",
       {},
       {{1, "Plan_Area", ""}, {2, "Sph_Area", ""}},
       {{"Plan_Area", "Plan_Area2"}, {"Sph_Area", "Sph_Area3"}},
       {"Plan_Area2", "Sph_Area3"}},
      {"ten characters kept",
       "Elevation1",
       "",
       {},
       {{1, "Elevation1", ""}},
       {{"Elevation1", "levation12"}},
       {"levation12"}},
      {"one substitute for a name asked twice",
       "Plan_Area",
       "",
       {},
       {{1, "Plan_Area", ""}, {5, "PLAN_AREA", ""}},
       {{"Plan_Area", "Plan_Area2"}},
       {"Plan_Area2", "Plan_Area2"}},
      {"a geodatabase's Shape_Area",
       "",
       "",
       {},
       {{1, "Shape_Area", ""}},
       {{"Shape_Area", "hape_Area2"}},
       {"hape_Area2"}},
  };
  // Each case gets its own class name, and so its own layer, within the shared geodatabase folder.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerPlan plan{Store::FileGdb, "parcels" + std::to_string(n++),
                   wkbPolygon,     kSquares,
                   "EPSG:32633",   c.existing,
                   c.fidName,      c.geometryName};
    auto layer = MakeLayer(plan);
    // No boxes: the requests are set directly as {box, first field, second field}.
    GeometryOptions options = Options(layer, {});
    options.Requests = c.requests;
    // A fresh scripted message box for each case, so Messages() holds only this run's boxes.
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    application_->Services().MessageBox = messages_;
    const std::string report = Run(options);
    ASSERT_THAT(report, HasSubstr("Successful")) << report;

    // Exactly one box per substituted name: a name asked for twice, in any letter case, gives only
    // one box.
    ASSERT_EQ(messages_->Messages().size(), c.substituted.size());
    for (std::size_t i = 0; i < c.substituted.size(); ++i) {
      const auto& [old, substitute] = c.substituted[i];
      const auto& shown = messages_->Messages()[i];
      EXPECT_EQ(shown.text, "The field named '" + old +
                                "' was not editable!  Substituting the name '" + substitute +
                                "'...");
      EXPECT_EQ(shown.title, "Problem with Field Name '" + old + "':");
      EXPECT_EQ(shown.icon, platform::MessageBoxIcon::Information);
      EXPECT_EQ(shown.buttons, platform::MessageBoxButtons::Ok);
      // The report names the substitute, not the refused name.
      EXPECT_THAT(report, HasSubstr("Field Name = [" + substitute + "]"));
    }
    std::vector<std::string> firsts;
    // The run rewrites options.Requests in place; each request's FirstField now holds the name
    // actually written.
    for (const MeasureRequest& request : options.Requests) firsts.push_back(request.FirstField);
    EXPECT_EQ(firsts, c.renamedFirst);
    // The substitute holds the measure of the last request naming it (box order).
    const auto read = Read(plan);
    ASSERT_EQ(read.size(), 3u);
    // Worked numbers for the 20 m square (feature 1): box 1 gives its area 400 and box 5 gives 80
    // (4 × 20); the last request decides, since both write into one field.
    const double expected = c.requests.back().Box == 5 ? 80.0 : 400.0;
    // No value is set for a request whose last box is 2.
    if (c.requests.back().Box != 2) {
      EXPECT_NEAR(*read[1].numbers.at(c.renamedFirst.back()), expected, 1e-9);
    }
    EXPECT_TRUE(Reports().empty());
  }
}

TEST_F(CalcGeometryDriver, ResultFieldIndexHoldsEachNameOnceWithItsPosition) {
  auto layer =
      MakeLayer({Store::Shapefile, "parcels", wkbPolygon, kSquares, "EPSG:32633", {"Existing"}});
  GeometryOptions options = Options(layer, {});
  // "area" and "AREA" differ only in case, "existing" matches the stored "Existing", and box 3
  // brings two names.
  options.Requests = {{1, "area", ""}, {3, "CX", "cy"}, {5, "AREA", ""}, {7, "existing", ""}};
  // Field boxes not in use contribute no name.
  options.FieldBoxInUse = GeometryFieldBoxesInUse(GeometryType::Polygon, K::Projected);
  ResultFieldIndex index;
  // RequestedFieldNames keeps every name in request order, duplicates in other letter case
  // included.
  EXPECT_EQ(RequestedFieldNames(options),
            (std::vector<std::string>{"area", "CX", "cy", "AREA", "existing"}));
  // An empty string means every field was prepared; the index is filled as it goes.
  ASSERT_EQ(PrepareResultFields(application_->Services(), options, *layer->FeatureClass(),
                                layer->Name(), index),
            "");
  // Keys keep the first spelling of each name, case-insensitively, and drop "AREA".
  EXPECT_THAT(index.Keys(), ElementsAre("area", "CX", "cy", "existing"));
  const auto& fields = layer->FeatureClass()->Fields();
  for (const char* name : {"AREA", "cx", "CY", "Existing"}) {
    // Lookups ignore letter case, and each position is the class's own field position.
    ASSERT_NE(index.Find(name), nullptr) << name;
    EXPECT_EQ(*index.Find(name), fields.FindField(name)) << name;
    // The existing field keeps its stored precision (24); the fields added by the run have
    // precision 29.
    EXPECT_EQ(fields.Field(*index.Find(name)).Name() == "Existing" ? 24 : 29,
              fields.Field(*index.Find(name)).Precision())
        << name;
  }
  // A box number without field boxes names nothing.
  options.Requests = {{12, "nothing", "none"}, {0, "zero", ""}};
  EXPECT_TRUE(RequestedFieldNames(options).empty());
}

// A field is made with exactly its name or the run stops before any feature is touched; the
// fields added for earlier names stay, nothing stray is left.
TEST_F(CalcGeometryDriver, AFieldNameTheFormatRefusesStopsTheRunCleanly) {
  struct Case {
    const char* name;
    Store store;
    std::string refused;
    const char* reason;
  };
  // A name longer than a dBASE field name allows, a name with a character the shapefile's
  // ISO-8859-1 table cannot hold, and a geodatabase reserved word.
  const Case cases[] = {
      {"longer than a dBASE name", Store::Shapefile, "TooLongName_Y", "too long for a dBASE file"},
      {"a character the dBASE file cannot hold", Store::Shapefile, "H\xC3\xB6he\xE2\x82\xAC",
       "ISO-8859-1"},
      {"a reserved word of a geodatabase", Store::FileGdb, "Select", "reserved word"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlan plan{
        c.store, "parcels" + std::to_string(n++), wkbPolygon, kSquares, "EPSG:32633", {"Cent_X"}};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {});
    // Area_ok must be added before the refused name; the existing Cent_X takes the first of box
    // 3's two names.
    options.Requests = {{1, "Area_ok", ""}, {3, "Cent_X", c.refused}};
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    application_->Services().MessageBox = messages_;
    // Example for the first case: "Failed to add field 'TooLongName_Y' to Feature Layer
    // parcels0!".
    const std::string text =
        "Failed to add field '" + c.refused + "' to Feature Layer " + plan.name + "!";
    EXPECT_EQ(Run(options), text);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    const auto& shown = messages_->Messages()[0];
    // The box repeats the returned text, adds "  Bailing out..." and a CRLF, and then the store's
    // own reason.
    EXPECT_THAT(shown.text, StartsWith(text + "  Bailing out...\r\n"));
    EXPECT_THAT(shown.text, HasSubstr(c.reason));
    EXPECT_EQ(shown.title, "");
    EXPECT_EQ(shown.icon, platform::MessageBoxIcon::None);
    // Area_ok stays, nothing else was made, no value was written.
    EXPECT_THAT(ReadFieldNames(folder_.Path(), plan), ElementsAre("NAME", "Cent_X", "Area_ok"));
    for (const ReadFeature& feature : Read(plan)) {
      // Cent_X keeps its stored value 7, and the new Area_ok holds no value on any feature.
      EXPECT_EQ(feature.numbers.at("Cent_X"), 7.0);
      EXPECT_EQ(feature.numbers.at("Area_ok"), std::nullopt);
    }
    EXPECT_TRUE(Reports().empty());
  }
}

// A requested field that exists but holds no number (text, a date, binary data) stops the run
// before any field is added or any value written: a message box and the plain refusal, never
// "Successful" (the text field once received the measures without a word).
TEST_F(CalcGeometryDriver, AnExistingFieldThatHoldsNoNumberStopsTheRunUntouched) {
  struct Case {
    const char* name;
    Store store;
    std::string refused;
    const char* kind;
  };
  const Case cases[] = {
      {"a shapefile's text field", Store::Shapefile, "Label", "text"},
      {"other letter case", Store::Shapefile, "LABEL", "text"},
      {"a shapefile's date field", Store::Shapefile, "When", "date"},
      {"a geodatabase's date field", Store::FileGdb, "When", "date"},
      {"a geodatabase's binary field", Store::FileGdb, "Photo", "blob"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses its own folder, so both stores can use the class name "parcels".
    const std::string folder = folder_.Path() + "/case" + std::to_string(n++);
    const LayerPlan plan{c.store, "parcels", wkbPolygon};
    const bool shapefile = c.store == Store::Shapefile;
    OgrFixture fixture{.driver = shapefile ? "ESRI Shapefile" : "OpenFileGDB",
                       .path = WorkspacePath(folder, plan),
                       .layer = plan.name,
                       .type = wkbPolygon,
                       .srs = "EPSG:32633",
                       .fields = {{.name = "Label", .type = OFTString, .width = 20},
                                  {.name = "When", .type = OFTDate}}};
    // Only the geodatabase gets a binary field.
    if (!shapefile) fixture.fields.push_back({.name = "Photo", .type = OFTBinary});
    for (const std::string& wkt : kSquares)
      fixture.features.push_back({wkt, {"kept", "2020-01-02"}});
    WriteOgrFixture(fixture);
    auto layer = OpenLayer(plan, folder);
    const std::vector<std::string> before = ReadFieldNames(folder, plan);

    GeometryOptions options = Options(layer, {});
    options.Requests = {{1, "Area_new", ""}, {3, "Cent_X", c.refused}};
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    application_->Services().MessageBox = messages_;
    // Example: "Field 'LABEL' of Feature Layer parcels is a text field and cannot hold a
    // measure!", where the requested spelling is kept.
    const std::string text = "Field '" + c.refused + "' of Feature Layer " + layer->Name() +
                             " is a " + c.kind + " field and cannot hold a measure!";
    EXPECT_EQ(Run(options), text);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    // Unlike the add-field failure, nothing follows "Bailing out...".
    EXPECT_EQ(messages_->Messages()[0].text, text + "  Bailing out...");
    EXPECT_EQ(messages_->Messages()[0].buttons, platform::MessageBoxButtons::Ok);
    // No field added (not even the ones named before it), every value as stored.
    layer.reset();
    // Not even Area_new, named before the refused field, was added.
    EXPECT_EQ(ReadFieldNames(folder, plan), before);
    const OpenedPlan opened = OpenWithOgr(folder, plan);
    ASSERT_NE(opened.layer, nullptr);
    int features = 0;
    while (OGRFeature* raw = opened.layer->GetNextFeature()) {
      ++features;
      EXPECT_STREQ(raw->GetFieldAsString("Label"), "kept");
      // The date comes back with slashes; only its first ten characters are compared.
      EXPECT_EQ(std::string(raw->GetFieldAsString("When")).substr(0, 10), "2020/01/02");
      OGRFeature::DestroyFeature(raw);
    }
    EXPECT_EQ(features, 3);
    EXPECT_TRUE(Reports().empty());
  }
}

// Only an editable field that holds no number is named: a numeric field takes the measure, a
// field that cannot be edited (OID, shape, Shape_Area) gets its substitute, a missing one is made.
TEST_F(CalcGeometryDriver, NonNumericFieldKindNamesOnlyEditableFieldsThatHoldNoNumber) {
  // Plan_Area is given as the OID field's name, so it cannot be edited; Existing is an extra
  // numeric field.
  const LayerPlan plan{Store::FileGdb, "parcels",    wkbPolygon, kSquares,
                       "EPSG:32633",   {"Existing"}, "Plan_Area"};
  auto layer = MakeLayer(plan);
  const platform::FeatureClass& featureClass = *layer->FeatureClass();
  EXPECT_EQ(NonNumericFieldKind(featureClass, "NAME"), "text");
  // The lookup ignores letter case.
  EXPECT_EQ(NonNumericFieldKind(featureClass, "name"), "text");
  // A numeric field, the OID, the geodatabase's Shape_Area, the shape field and a missing field
  // all give "".
  for (const char* name : {"Existing", "Plan_Area", "Shape_Area", "SHAPE", "Missing"})
    EXPECT_EQ(NonNumericFieldKind(featureClass, name), "") << name;
}

// ---- the report ------------------------------------------------------------------------------

TEST_F(CalcGeometryDriver, ReportLinesOfARun) {
  auto layer = MakeLayer({Store::Shapefile, "parcels", wkbPolygon, kSquares, "EPSG:32633"});
  layer->SetName("Parcels {2024} \\ \xC3\xA9t\xC3\xA9");
  // Boxes 1 and 3 give three lines under Geometry Statistics: the area and the centroid's X and Y.
  GeometryOptions options = Options(layer, {1, 3}, kWgsA, kWgsB, false, "WGS {1984}");
  const std::vector<std::string> lines = Lines(Run(options));
  const std::vector<std::string> expected = {
      R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fcharset0 Arial;}})",
      R"({\*\generator Msftedit 5.41.15.1507;}\viewkind4\uc1\pard\qc\b\f0\fs16 Geometry Calculation Successful:\par)",
      R"(\pard ---------------------------------------------\par)",
      R"(Input Parameters:\b0\par)",
      R"(  ** Input Feature Layer: Parcels \{2024\} \\ \'e9t\'e9\par)",
      R"(  ** Contains 3 Polygons\par)",
      R"(  ** Calculated Geometry for All Features (n = 3)\par)",
      R"(  ** Spatial Reference:  WGS_1984_UTM_Zone_33N\par)",
      R"(  ** Geometry Statistics:\par)",
      R"(       1] Planimetric Area: \i Field Name = [Plan_Area]\i0\par)",
      R"(       2] Planimetric Centroid X-Coordinate: \i Field Name = [Cent_X]\i0\par)",
      R"(       3] Planimetric Centroid Y-Coordinate: \i Field Name = [Cent_Y]\i0\par)",
      "",
      R"(\b ---------------------------------------------\par)",
      R"(Spheroid Parameters:\b0\par)",
      R"(  ** Spheroid Name: WGS \{1984\}\par)",
      R"(  ** Spheroid Semi-Major (Equatorial) Radius: 6378137 meters\par)",
      R"(  ** Spheroid Semi-Minor (Polar) Radius: 6356752.31424518 meters\par)",
      R"(  ** Coordinate System: Data are in Planetographic Coordinates\par)",
      R"(\b ---------------------------------------------\par)",
  };
  // Five lines follow the fixed part: three time lines, "\par" and "}".
  ASSERT_EQ(lines.size(), expected.size() + 5);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  // No problems: the time block follows at once, then "\par" and the closing brace.
  EXPECT_THAT(lines[20], StartsWith(R"(\pard\qc \b\fs16 Analysis Began:\b0\i    )"));
  EXPECT_THAT(lines[21], StartsWith(R"(\b\i0 Analysis Complete:\b0\i    )"));
  // The run takes under a second, so the elapsed time reads 0 seconds.
  EXPECT_EQ(lines[22], R"(\b\i0 Time Elapsed:\b0\i    0 seconds...\par)");
  EXPECT_EQ(lines[23], R"(\par)");
  EXPECT_EQ(lines[24], "}");
}

TEST_F(CalcGeometryDriver, RecordLinesAndSpheroidBlockFollowTheRun) {
  const std::vector<std::string> fivePoints = {"POINT (0 0)", "POINT (1 1)", "POINT (2 2)",
                                               "POINT (3 3)", "POINT (4 4)"};
  struct Case {
    const char* name;
    std::vector<std::string> wkts;
    std::string srs;
    std::vector<std::int32_t> selection;  // empty: all records
    double a, b;
    bool planetocentric;
    std::string spheroidName;
    std::vector<std::string> expected;  // lines that must be in the report
  };
  const std::vector<Case> cases = {
      {"a selection of one in five",
       fivePoints,
       "EPSG:4326",
       {2},
       kWgsA,
       kWgsB,
       false,
       "WGS 1984",
       {R"(  ** Contains 5 Points\par)",
        R"(  ** Calculated Geometry for Selected Features (n = 1)\par)",
        R"(  ** Spatial Reference:  GCS_WGS_1984\par)"}},
      {"a class of one point",
       {"POINT (1 1)"},
       "EPSG:4326",
       {},
       kWgsA,
       kWgsB,
       false,
       "WGS 1984",
       {R"(  ** Contains 1 Point\par)",
        R"(  ** Calculated Geometry for All Features (n = 1)\par)"}},
      {"planetocentric data",
       {"POINT (1 1)"},
       MarsWkt(),
       {},
       kMarsA,
       kMarsB,
       true,
       "Mars 2000",
       {R"(  ** Coordinate System: Data are in Planetocentric Coordinates\par)",
        R"(  ** Spheroid Semi-Major (Equatorial) Radius: 3396190 meters\par)",
        R"(  ** Spatial Reference:  GCS_Mars_2000\par)"}},
      {"no coordinate system and no spheroid",
       {"POINT (1 1)"},
       "",
       {},
       0,
       0,
       false,
       "",
       {R"(  ** Spheroid Name: \par)",
        R"(  ** Spheroid Semi-Major (Equatorial) Radius: 0 meters\par)",
        R"(  ** Spheroid Semi-Minor (Polar) Radius: 0 meters\par)",
        R"(  ** Spatial Reference:  Unknown\par)"}},
      {"an empty selection",
       fivePoints,
       "EPSG:4326",
       {},
       kWgsA,
       kWgsB,
       false,
       "WGS 1984",
       {R"(  ** Calculated Geometry for Selected Features (n = 0)\par)"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer =
        MakeLayer({Store::Shapefile, "points" + std::to_string(n++), wkbPoint, c.wkts, c.srs});
    GeometryOptions options = Options(layer, {1}, c.a, c.b, c.planetocentric, c.spheroidName);
    // The empty-selection case sets an empty selection explicitly; an empty list alone means all
    // records.
    if (!c.selection.empty() || std::string(c.name) == "an empty selection") {
      layer->SetSelectedOIDs(c.selection);
      options.AllRecords = false;
    }
    const std::string report = Run(options);
    const std::vector<std::string> lines = Lines(report);
    // Only these lines are required; the rest of each report is not compared.
    for (const std::string& line : c.expected) EXPECT_THAT(lines, testing::Contains(line));
  }
  EXPECT_TRUE(Reports().empty());
}

// ---- progress dialog -------------------------------------------------------------------------

TEST_F(CalcGeometryDriver, ProgressDialogThresholds) {
  struct Case {
    const char* name;
    OGRwkbGeometryType type;
    std::string srs;
    std::vector<int> boxes;
    int count;
    bool dialog;
    const char* logTitle;
  };
  // The dialog appears for more than 1000 points, more than 10 geographic polygons with a
  // spherical area, and more than 10 polylines or multipoints with the spheroidal measures named
  // here; planar measures and spheroidal azimuths alone do not bring it up.
  const Case cases[] = {
      {"1000 points", wkbPoint, "EPSG:32633", {1}, 1000, false, ""},
      {"1001 points", wkbPoint, "EPSG:32633", {1}, 1001, true, "Calculating Geometry on Points..."},
      {"10 polygons with a spherical area", wkbPolygon, "EPSG:4326", {1}, 10, false, ""},
      {"11 polygons with a spherical area",
       wkbPolygon,
       "EPSG:4326",
       {1},
       11,
       true,
       "Calculating Geometry on Polygons..."},
      {"11 polygons with planar measures only", wkbPolygon, "EPSG:32633", {1, 5}, 11, false, ""},
      {"11 polylines with a spheroidal midpoint",
       wkbLineString,
       "EPSG:32633",
       {5},
       11,
       true,
       "Calculating Geometry on Polylines..."},
      {"11 multipoints with a spheroidal centroid",
       wkbMultiPoint,
       "EPSG:4326",
       {1},
       11,
       true,
       "Calculating Geometry on Multipoints..."},
      {"500 polylines with the spheroidal azimuths only",
       wkbLineString,
       "EPSG:4326",
       {5, 6},
       500,
       false,
       ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> wkts;
    for (int i = 0; i < c.count; ++i) {
      // Features are spaced further apart than their size (0.001° against 0.0005°, 10 m against 5
      // m), so no two of them overlap.
      const double x = c.srs == "EPSG:4326" ? 10 + i * 0.001 : 500000 + i * 10.0;
      const double y = c.srs == "EPSG:4326" ? 45 : 4000000;
      const double d = c.srs == "EPSG:4326" ? 0.0005 : 5;
      std::ostringstream wkt;
      // Fifteen significant digits keep coordinates such as 10.001 from being rounded when they
      // are written.
      wkt.precision(15);
      if (c.type == wkbPoint)
        wkt << "POINT (" << x << " " << y << ")";
      else if (c.type == wkbMultiPoint)
        wkt << "MULTIPOINT ((" << x << " " << y << "), (" << x + d << " " << y << "))";
      else if (c.type == wkbLineString)
        wkt << "LINESTRING (" << x << " " << y << ", " << x + d << " " << y + d << ")";
      else
        wkt << "POLYGON ((" << x << " " << y << ", " << x << " " << y + d << ", " << x + d << " "
            << y + d << ", " << x + d << " " << y << ", " << x << " " << y << "))";
      wkts.push_back(wkt.str());
    }
    const std::string name = "layer" + std::to_string(n++);
    auto layer = MakeLayer({Store::Shapefile, name, c.type, wkts, c.srs});
    GeometryOptions options = Options(layer, c.boxes);
    // Every record is processed: n equals the count.
    ASSERT_THAT(Run(options), HasSubstr("(n = " + std::to_string(c.count) + ")"));
    // The status bar's last text names the layer and the last record.
    EXPECT_THAT(application_->StatusBar().Message(0),
                StartsWith("Calculating Geometry on " + name + ".....[record #" +
                           std::to_string(c.count) + " of " + std::to_string(c.count) + "  ---  "));
    // The progress bar is hidden again after the run.
    EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
    const auto dialogs = OpenProgressDialogs();
    ASSERT_EQ(dialogs.size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
      const std::string log = dialogs[0]->txtDetailsText();
      // The log starts with the geometry type's title followed by the job's start.
      EXPECT_THAT(log, StartsWith(c.logTitle + std::string("\r\nBegan Job: ")));
      EXPECT_THAT(log, HasSubstr(" --> Calculations Complete...\r\n"));
    }
    // Closes this case's dialog so the next case counts only its own.
    CloseProgressDialogs();
  }
  EXPECT_TRUE(Reports().empty());
}

// ---- after the loop --------------------------------------------------------------------------

TEST_F(CalcGeometryDriver, AnOpenAttributeTableIsRefreshed) {
  auto layer = MakeLayer({Store::Shapefile, "parcels", wkbPolygon, kSquares, "EPSG:32633"});
  GeometryOptions options = Options(layer, {1});
  // The first run happens before any table window exists.
  Run(options);  // no table open: nothing to refresh, nothing fails
  const auto window = application_->OpenTableWindow(layer->FeatureClass());
  EXPECT_EQ(window->RefreshCount, 0);
  Run(options);
  // Only a run made while the window is open refreshes it: the count goes from 0 to 1.
  EXPECT_EQ(window->RefreshCount, 1);
  EXPECT_TRUE(Reports().empty());
}

// A value the chosen field cannot store ends the run: the failure goes to the error dialog
// through the loop, the report is titled as a failure and says the run stopped, how many
// features it wrote and into which field, the features before keep their new values and the
// failing one and those after keep their old ones.
TEST_F(CalcGeometryDriver, AFailureOfTheRunIsReportedAndKeepsWhatWasStored) {
  // The second square is 2e8 on a side, an area of 4e16, which the Area field cannot store; the
  // first and third squares fit.
  const LayerPlan plan{
      Store::Shapefile,
      "parcels",
      wkbPolygon,
      {"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))", "POLYGON ((0 0, 0 2e8, 2e8 2e8, 2e8 0, 0 0))",
       "POLYGON ((0 0, 0 3, 3 3, 3 0, 0 0))"},
      "",
      {"Area"}};
  auto layer = MakeLayer(plan);
  GeometryOptions options = Options(layer, {});
  options.Requests = {{1, "Area", ""}};
  const std::string report = Run(options);
  // The report's title marks a failure, with no "Successful" anywhere in it.
  EXPECT_THAT(report, HasSubstr("\\fs16 !!!  Geometry Calculation Failed  !!!\\par"));
  EXPECT_THAT(report, Not(HasSubstr("Successful")));
  EXPECT_THAT(report, HasSubstr("Run Stopped:"));
  // Only the first feature was written before the run stopped at the second.
  EXPECT_THAT(report, HasSubstr("1 of 3 features were written with their new values in the "
                                "field [Area]; the others keep their old values."));
  EXPECT_THAT(report, HasSubstr("(stopped after 1 of n = 3)"));
  // The failure reaches the error dialog exactly once.
  ASSERT_EQ(Reports().size(), 1u);
  // The call chain names the run and then the polygon loop in which the value failed.
  EXPECT_THAT(
      Reports()[0],
      HasSubstr("\tCalcGeometry modCalcGeometry \r\n\tCalcGeometryPolygon modCalcGeometry"));
  EXPECT_THAT(Reports()[0], HasSubstr("does not fit"));
  const auto read = Read(plan);
  // 10 × 10 = 100 was written; the failing square and the one after it keep the stored 7.
  EXPECT_EQ(read[0].numbers.at("Area"), 100.0);
  EXPECT_EQ(read[1].numbers.at("Area"), 7.0);
  EXPECT_EQ(read[2].numbers.at("Area"), 7.0);
  // After the failure the progress bar is hidden again and commands are enabled again.
  EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
  EXPECT_TRUE(application_->CommandsEnabled());
}

}  // namespace
}  // namespace quillon::test
