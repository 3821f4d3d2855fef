// The output block of the dialogs that make a new feature class: the text rule, the default
// proposal over real folders and file geodatabases (a feature dataset among them), browsing
// through the scripted catalog save dialog, the folder check on OK, the hand-over to the
// extension and what a run remembers.
#include "quillon/conversion_ui/OutputLocation.h"

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ConversionUiTestSupport.h"
#include "platform/framework/MessageBoxService.h"

namespace quillon {
namespace {

using platform::CatalogLocation;
using platform::MessageBoxResult;
namespace category = platform::CatalogCategory;
using K = OutputKind;

// Each case pairs a typed text with the state ReadOutputText must derive from it. The parent's
// ending, compared with its letter case, picks the kind: ".gdb" and ".mdb" give geodatabases,
// which keep the bare name, and anything else gives a shapefile folder. For a shapefile, any
// ending is replaced by ".shp", so "/work/my.roads" becomes folder "/work" and name "my.shp".
// "/work/A.GDB/Roads/out" therefore stays a shapefile folder named "/work/A.GDB/Roads", with no
// dataset.
TEST(OutputTextRule, ReadsFolderNameKindAndFeatureDataset) {
  const struct {
    std::string text;
    OutputState state;
  } cases[] = {
      {"/work/out", {"/work", "out.shp", K::Shapefile, false, ""}},
      {"/work/a.gdb/out", {"/work/a.gdb", "out", K::FileGeodatabase, false, ""}},
      {"/work/b.mdb/out", {"/work/b.mdb", "out", K::PersonalGeodatabase, false, ""}},
      // The ending is compared with its letter case.
      {"/work/A.GDB/out", {"/work/A.GDB", "out.shp", K::Shapefile, false, ""}},
      {"/work/out.dbf", {"/work", "out.shp", K::Shapefile, false, ""}},
      {"/work/my.roads", {"/work", "my.shp", K::Shapefile, false, ""}},
      {"/work/out.shp", {"/work", "out.shp", K::Shapefile, false, ""}},
      // A feature dataset is no folder: the output goes into the geodatabase's dataset.
      {"/work/a.gdb/Roads/out", {"/work/a.gdb", "out", K::FileGeodatabase, true, "Roads"}},
      {"/work/b.mdb/Roads/out", {"/work/b.mdb", "out", K::PersonalGeodatabase, true, "Roads"}},
      {"/work/A.GDB/Roads/out", {"/work/A.GDB/Roads", "out.shp", K::Shapefile, false, ""}},
      // Texts the path routines cannot split.
      {"", {"", ".shp", K::Shapefile, false, ""}},
      {"//", {"", ".shp", K::Shapefile, false, ""}},
  };
  // The five fields are compared one by one, so a failure names the field that differs, and
  // SCOPED_TRACE adds the typed text to it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const OutputState read = ReadOutputText(c.text);
    EXPECT_EQ(read.Folder, c.state.Folder);
    EXPECT_EQ(read.Name, c.state.Name);
    EXPECT_EQ(read.Kind, c.state.Kind);
    EXPECT_EQ(read.InFeatureDataset, c.state.InFeatureDataset);
    EXPECT_EQ(read.Dataset, c.state.Dataset);
  }
}

// OutputKindText and RememberedOutputKind map between kinds and the texts the extension stores.
TEST(OutputTextRule, KindTextsBothWays) {
  EXPECT_STREQ(OutputKindText(K::Shapefile), "Shapefile");
  EXPECT_STREQ(OutputKindText(K::FileGeodatabase), "File Geodatabase");
  EXPECT_STREQ(OutputKindText(K::PersonalGeodatabase), "Personal Geodatabase");
  EXPECT_STREQ(OutputKindText(K::None), "");
  // An empty remembered type counts as a shapefile, so first use with nothing remembered still
  // gets a kind.
  EXPECT_EQ(RememberedOutputKind(""), K::Shapefile);
  EXPECT_EQ(RememberedOutputKind("Shapefile"), K::Shapefile);
  EXPECT_EQ(RememberedOutputKind("File Geodatabase"), K::FileGeodatabase);
  EXPECT_EQ(RememberedOutputKind("Personal Geodatabase"), K::PersonalGeodatabase);
  // The match is exact: an unknown type and a lower-case spelling both give None, which the
  // default proposal treats as no usable location.
  EXPECT_EQ(RememberedOutputKind("Coverage"), K::None);
  EXPECT_EQ(RememberedOutputKind("shapefile"), K::None);
}

// Builds a bare window with a line edit and a browse button, puts an OutputLocation over them and
// writes one file geodatabase that the cases below look into.
class OutputLocationTest : public test::ConversionHostTest {
 protected:
  void SetUp() override {
    ConversionHostTest::SetUp();
    // The line edit and the button are children of window_, which deletes them, so the raw
    // pointers stay valid until window_ is reset.
    window_ = std::make_unique<QWidget>();
    text_ = new QLineEdit(window_.get());
    browse_ = new QToolButton(window_.get());
    // The callback only counts; the browse tests check that it rises once for each choice taken
    // and never on cancel or refusal.
    output_ = std::make_unique<OutputLocation>(*text_, *browse_,
                                               "Save Title:", [this] { ++afterBrowse_; });
    // SetHost gives the output block the application and the extension, whose remembered location
    // the default proposal reads.
    output_->SetHost(application_, extension_);
    // A file geodatabase holding a class and a table named Label_Points, and a feature dataset.
    test::WriteOgrFixture({.driver = "OpenFileGDB",
                           .path = folder_ / "city.gdb",
                           .layer = "Label_Points",
                           .type = wkbPoint,
                           .srs = "EPSG:32612"});
    // FEATURE_DATASET puts Streets into a feature dataset named Roads. The cases below rely on
    // Roads existing and Rails not existing.
    test::WriteOgrFixture({.driver = "OpenFileGDB",
                           .path = folder_ / "city.gdb",
                           .layer = "Streets",
                           .type = wkbLineString,
                           .srs = "EPSG:32612",
                           .options = {"FEATURE_DATASET=Roads"}});
    // With no geometry type, Centroids is a table. A proposal of that name must still move on to
    // "Centroids_2".
    test::WriteOgrFixture({.driver = "OpenFileGDB",
                           .path = folder_ / "city.gdb",
                           .layer = "Centroids",
                           .type = wkbNone});
  }
  // output_ was given references to the window's widgets, so it is destroyed before window_.
  void TearDown() override {
    output_.reset();
    window_.reset();
    ConversionHostTest::TearDown();
  }

  // Sets the four values the default proposal reads. `type` is a kind text as RememberedOutputKind
  // reads it.
  void Remember(const std::string& path, const std::string& type, bool inDataset = false,
                const std::string& dataset = "") {
    extension_->SetDirectoryPath(path);
    extension_->SetDirectoryType(type);
    extension_->SetIsFeatureDataset(inDataset);
    extension_->SetFeatDatasetName(dataset);
  }
  std::string Text() const { return text_->text().toStdString(); }
  // Sets the line edit as typing would. The dataset test shows that the state follows this text.
  void Type(const std::string& text) { text_->setText(QString::fromStdString(text)); }

  std::unique_ptr<QWidget> window_;
  QLineEdit* text_ = nullptr;
  QToolButton* browse_ = nullptr;
  std::unique_ptr<OutputLocation> output_;
  int afterBrowse_ = 0;
};

// The cases run in order on one output block, and each sets its own remembered location first.
// With no usable location, the proposal lands beside the document in "maps". A name already taken
// there, or a class or table already in the geodatabase, gets "_2". A remembered dataset that is
// no longer there is dropped, and so is a dataset flag on a shapefile folder. A trailing slash on
// the geodatabase path is removed.
TEST_F(OutputLocationTest, DefaultProposalFollowsTheRememberedLocation) {
  // An empty Taken.shp is enough to take the name, so the second case must propose Taken_2.shp.
  std::ofstream(folder_ / "maps/Taken.shp") << "";
  std::filesystem::create_directories(folder_ / "work");
  const std::string maps = folder_ / "maps";
  const std::string gdb = folder_ / "city.gdb";
  const struct {
    const char* what;
    std::string path, type;
    bool inDataset;
    std::string dataset, baseName;
    std::string text;
    OutputState state;
  } cases[] = {
      {"first use",
       "",
       "",
       false,
       "",
       "Label_Points",
       maps + "/Label_Points.shp",
       {maps, "Label_Points.shp", K::Shapefile, false, ""}},
      {"made unique beside the document",
       "",
       "",
       false,
       "",
       "Taken",
       maps + "/Taken_2.shp",
       {maps, "Taken_2.shp", K::Shapefile, false, ""}},
      {"a remembered folder without a kind",
       folder_ / "work",
       "",
       false,
       "",
       "vertex",
       folder_ / "work/vertex.shp",
       {folder_ / "work", "vertex.shp", K::Shapefile, false, ""}},
      {"a shapefile folder ignores a dataset flag",
       folder_ / "work",
       "Shapefile",
       true,
       "Roads",
       "vertex",
       folder_ / "work/vertex.shp",
       {folder_ / "work", "vertex.shp", K::Shapefile, false, ""}},
      {"a geodatabase that holds the class",
       gdb,
       "File Geodatabase",
       false,
       "",
       "Label_Points",
       gdb + "/Label_Points_2",
       {gdb, "Label_Points_2", K::FileGeodatabase, false, ""}},
      {"a geodatabase that holds a table of the name",
       gdb + "/",
       "File Geodatabase",
       false,
       "",
       "Centroids",
       gdb + "/Centroids_2",
       {gdb, "Centroids_2", K::FileGeodatabase, false, ""}},
      {"a feature dataset",
       gdb,
       "File Geodatabase",
       true,
       "Roads",
       "Polygons",
       gdb + "/Roads/Polygons",
       {gdb, "Polygons", K::FileGeodatabase, true, "Roads"}},
      {"a feature dataset since removed",
       gdb,
       "File Geodatabase",
       true,
       "Rails",
       "Polygons",
       gdb + "/Polygons",
       {gdb, "Polygons", K::FileGeodatabase, false, ""}},
      {"a personal geodatabase deleted",
       folder_ / "gone.mdb",
       "Personal Geodatabase",
       false,
       "",
       "Label_Points",
       maps + "/Label_Points.shp",
       {maps, "Label_Points.shp", K::Shapefile, false, ""}},
      {"a type of no kind",
       folder_ / "work",
       "Coverage",
       false,
       "",
       "Label_Points",
       maps + "/Label_Points.shp",
       {maps, "Label_Points.shp", K::Shapefile, false, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Remember(c.path, c.type, c.inDataset, c.dataset);
    output_->ProposeDefaultOutput(c.baseName);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(output_->State(), c.state);
  }
  // None of these fallbacks, not even the deleted geodatabase or the unknown type, may leave a
  // report.
  EXPECT_TRUE(Reports().empty());
}

// With no document path, the proposal goes straight into HOME, with no subfolder. The variable is
// pointed at a folder of the test's own.
TEST_F(OutputLocationTest, UnsavedDocumentProposesTheHomeFolderItself) {
  const std::string home = folder_ / "home";
  std::filesystem::create_directories(home);
  const char* saved = std::getenv("HOME");
  // getenv returns null when HOME is unset, so an empty text is kept in that case.
  const std::string before = saved != nullptr ? saved : "";
  setenv("HOME", home.c_str(), 1);
  application_->SetDocumentPath("");
  output_->ProposeDefaultOutput("Label_Points");
  // HOME is restored right after the call, before any check, so a failed expectation does not
  // leave it changed.
  setenv("HOME", before.c_str(), 1);
  EXPECT_EQ(Text(), home + "/Label_Points.shp");
  EXPECT_EQ(output_->State().Folder, home);
}

// An empty folder ending in ".gdb" is taken as a geodatabase but does not open. The proposal
// throws, and the text and state from before it stay as they were.
TEST_F(OutputLocationTest, AGeodatabaseThatDoesNotOpenRaisesAndKeepsTheOutput) {
  std::filesystem::create_directories(folder_ / "broken.gdb");
  Type(folder_ / "work/kept");
  const OutputState kept = output_->State();
  Remember(folder_ / "broken.gdb", "File Geodatabase");
  EXPECT_THROW(output_->ProposeDefaultOutput("Label_Points"), std::exception);
  EXPECT_EQ(Text(), folder_ / "work/kept");
  EXPECT_EQ(output_->State(), kept);
}

// Because out.shp exists, the dialog starts at the unique "out_2.shp", while its preset name is
// the state's "out.shp". A folder chosen with the name "roads" gives a text with no ending but a
// state name with ".shp" added.
TEST_F(OutputLocationTest, BrowseStartsAtTheOutputAndTakesTheChoice) {
  std::ofstream(folder_ / "maps/out.shp") << "";
  Type(folder_ / "maps/out.shp");
  saves_->QueueSave({.fullName = folder_ / "maps", .category = category::kFolder}, "roads");
  browse_->click();

  // One click shows exactly one save dialog.
  ASSERT_EQ(saves_->Dialogs().size(), 1u);
  const auto& shown = saves_->Dialogs()[0];
  EXPECT_EQ(shown.title, "Save Title:");
  EXPECT_EQ(shown.name, "out.shp");
  // The shapefile kind starts from the text made unique.
  EXPECT_EQ(shown.startingLocation, folder_ / "maps/out_2.shp");
  EXPECT_FALSE(shown.allowMultiSelect);
  ASSERT_EQ(shown.filters.size(), 1u);
  EXPECT_EQ(shown.filters[0].filterId, platform::kFeatureClassSaveFilterId);
  EXPECT_TRUE(shown.filters[0].isDefault);

  EXPECT_EQ(Text(), folder_ / "maps/roads");  // no extension in the text ...
  EXPECT_EQ(output_->State(), (OutputState{folder_ / "maps", "roads.shp", K::Shapefile}));
  EXPECT_EQ(afterBrowse_, 1);
}

// For a geodatabase, the start location is the text unchanged. The chosen name "2nd run.shp" loses
// ".shp", its space becomes "_" and the leading digit gets a "z" prefix, giving "z2nd_run".
// Choosing the Roads feature dataset puts the dataset into the text, while the state keeps the
// geodatabase as its folder and carries the dataset flag and name.
TEST_F(OutputLocationTest, BrowseIntoGeodatabasesCleansTheName) {
  const std::string gdb = folder_ / "city.gdb";
  Type(gdb + "/Label_Points_2");
  saves_->QueueSave({.fullName = gdb, .category = category::kFileGdb}, "2nd run.shp");
  browse_->click();
  EXPECT_EQ(saves_->Dialogs()[0].startingLocation, gdb + "/Label_Points_2");  // not made unique
  EXPECT_EQ(Text(), gdb + "/z2nd_run");
  EXPECT_EQ(output_->State(), (OutputState{gdb, "z2nd_run", K::FileGeodatabase}));

  saves_->QueueSave({.fullName = gdb + "/Roads",
                     .category = category::kFileGdbFeatureDataset,
                     .isDataset = true,
                     .datasetWorkspacePath = gdb,
                     .isFeatureDataset = true,
                     .datasetName = "Roads"},
                    "Ring Road");
  browse_->click();
  EXPECT_EQ(Text(), gdb + "/Roads/Ring_Road");
  EXPECT_EQ(output_->State(), (OutputState{gdb, "Ring_Road", K::FileGeodatabase, true, "Roads"}));

  // Typing a text outside the dataset drops the flag: it follows the text.
  Type(gdb + "/Elsewhere");
  // The flag does not survive typing: Elsewhere is read as a class directly in the geodatabase.
  EXPECT_EQ(output_->State(), (OutputState{gdb, "Elsewhere", K::FileGeodatabase}));
  // Two choices were taken, so the callback ran twice.
  EXPECT_EQ(afterBrowse_, 2);
}

// Three outcomes must leave the output untouched: a plain cancel, and an unexpected category whose
// message is answered Cancel. Only answering OK reopens the dialog, and the choice made there is
// taken.
TEST_F(OutputLocationTest, BrowseCancelledOrRefusedChangesNothing) {
  Type(folder_ / "maps/out");
  const OutputState before = output_->State();
  const CatalogLocation raster{.fullName = folder_ / "img", .category = "Raster Dataset"};
  // Cancel; then an unexpected category answered Cancel; then one answered OK and a new choice.
  saves_->QueueCancel();
  saves_->QueueSave(raster, "x");
  messages_->QueueAnswer(MessageBoxResult::Cancel);
  // The first click uses the queued cancel. The second click gets the raster location and the
  // message answered Cancel.
  browse_->click();
  browse_->click();
  EXPECT_EQ(Text(), folder_ / "maps/out");
  EXPECT_EQ(output_->State(), before);
  EXPECT_EQ(afterBrowse_, 0);

  saves_->QueueSave(raster, "x");
  messages_->QueueAnswer(MessageBoxResult::Ok);
  saves_->QueueSave({.fullName = folder_ / "work", .category = category::kFolder}, "y");
  // This click shows the dialog twice: the raster choice answered OK, then the folder choice.
  browse_->click();
  EXPECT_EQ(Text(), folder_ / "work/y");
  EXPECT_EQ(afterBrowse_, 1);

  // Both messages come from the two raster choices; the first is checked.
  ASSERT_EQ(messages_->Messages().size(), 2u);
  const auto& message = messages_->Messages()[0];
  EXPECT_EQ(message.title, "Invalid Feature Class Type:");
  EXPECT_EQ(message.buttons, platform::MessageBoxButtons::OkCancel);
  EXPECT_EQ(message.text,
            "Unexpected Feature Class Type (Raster Dataset)!\r\nThis function will only create "
            "shapefiles or feature classes in \r\nFile or Personal GeoDatabases.  Please click "
            "'OK' to select a \r\nnew Feature Class Name, or 'Cancel' to bail out.");
  // The save dialog asked again keeps its start and preset name.
  ASSERT_EQ(saves_->Dialogs().size(), 4u);
  EXPECT_EQ(saves_->Dialogs()[3].startingLocation, saves_->Dialogs()[2].startingLocation);
  // The preset name is the state's shapefile name with ".shp", even though the typed text is
  // "out".
  EXPECT_EQ(saves_->Dialogs()[3].name, "out.shp");
}

// Each text is read as ReadOutputText reads it, then checked. A refusal adds exactly one message
// naming the folder or dataset that fails. A dataset must match its stored name with its letter
// case, so "roads" fails. "gone.gdb/Roads" is named whole, because a lowercase ".gdb" that is not
// a parent makes Roads a shapefile folder. Empty text is refused with an empty name.
TEST_F(OutputLocationTest, FolderCheckRefusesWhatDoesNotExist) {
  const std::string gdb = folder_ / "city.gdb";
  const struct {
    std::string text;
    bool passes;
    std::string named;  // the folder the refusal names
  } cases[] = {
      {folder_ / "maps/out", true, ""},
      {folder_ / "nowhere/out.shp", false, folder_ / "nowhere"},
      {gdb + "/out", true, ""},
      {gdb + "/Roads/out", true, ""},
      {gdb + "/Rails/out", false, gdb + "/Rails"},  // no such feature dataset
      {gdb + "/roads/out", false, gdb + "/roads"},  // the dataset's name as stored
      {folder_ / "gone.gdb/Roads/out", false, folder_ / "gone.gdb/Roads"},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Type(c.text);
    const std::size_t before = messages_->Messages().size();
    EXPECT_EQ(output_->CheckOutputFolder(), c.passes);
    if (c.passes) {
      EXPECT_EQ(messages_->Messages().size(), before);
      continue;
    }
    ASSERT_EQ(messages_->Messages().size(), before + 1);
    EXPECT_EQ(messages_->Messages().back().title, "Failed to Create Feature Class:");
    EXPECT_EQ(messages_->Messages().back().text,
              "Unable to create Feature Class:\r\n" + c.named + " is not a valid workspace...");
  }
  EXPECT_TRUE(Reports().empty());
}

// A place that exists but takes no new file is refused by name, and the text stays as typed.
// Permissions do not bind root: /proc is a folder no one may create a file in.
TEST_F(OutputLocationTest, FolderCheckRefusesAPlaceNoFileCanBeMadeIn) {
  // Both places exist, yet no file can be made in them, and the refusal gives that reason instead
  // of calling the place an invalid workspace.
  for (const std::string& place : {std::string("/proc"), std::string("/proc/self")}) {
    SCOPED_TRACE(place);
    Type(place + "/out.shp");
    const std::size_t before = messages_->Messages().size();
    EXPECT_FALSE(output_->CheckOutputFolder());
    ASSERT_EQ(messages_->Messages().size(), before + 1);
    EXPECT_EQ(messages_->Messages().back().title, "Failed to Create Feature Class:");
    EXPECT_EQ(messages_->Messages().back().text,
              "Unable to create Feature Class:\r\n" + place +
                  " cannot be written: no new file can be made in it...");
    // The refusal leaves the typed text as it was.
    EXPECT_EQ(output_->Text(), place + "/out.shp");
  }
  // A writable folder passes, and the probe leaves nothing behind.
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ / "maps"))
      names.push_back(entry.path().filename().string());
    return names;
  };
  const std::vector<std::string> before = entries();
  Type(folder_ / "maps/out.shp");
  EXPECT_TRUE(output_->CheckOutputFolder());
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(Reports().empty());
}

// StoreOutputText writes only the typed text. DirectoryType still reads "Shapefile" afterwards,
// which shows it wrote no kind. StoreOutputPlace then writes the folder, the dataset flag and
// name, and the kind text.
TEST_F(OutputLocationTest, HandsOverTheTextAndThePlace) {
  const std::string gdb = folder_ / "city.gdb";
  extension_->SetDirectoryType("Shapefile");
  Type(gdb + "/Roads/Ring_Road");
  output_->StoreOutputText(*extension_);
  EXPECT_EQ(extension_->NewShapefileLocation(), gdb + "/Roads/Ring_Road");
  EXPECT_EQ(extension_->DirectoryType(), "Shapefile");  // written by the second part only
  output_->StoreOutputPlace(*extension_);
  EXPECT_EQ(extension_->DirectoryPath(), gdb);
  EXPECT_TRUE(extension_->IsFeatureDataset());
  EXPECT_EQ(extension_->FeatDatasetName(), "Roads");
  EXPECT_EQ(extension_->DirectoryType(), "File Geodatabase");

  Type(folder_ / "maps/out");
  output_->StoreOutputText(*extension_);
  output_->StoreOutputPlace(*extension_);
  // The shapefile text is stored as typed, without the ".shp" that the state's name carries.
  EXPECT_EQ(extension_->NewShapefileLocation(), folder_ / "maps/out");  // as typed
  EXPECT_EQ(extension_->DirectoryPath(), folder_ / "maps");
  EXPECT_FALSE(extension_->IsFeatureDataset());
  // The place of a shapefile clears the dataset flag and name left by the geodatabase round.
  EXPECT_EQ(extension_->FeatDatasetName(), "");
  EXPECT_EQ(extension_->DirectoryType(), "Shapefile");
}

// RememberCreatedOutput overwrites every remembered value with the class the run actually made.
// This replaces both the asked text and the remembered shapefile folder, and the new location is
// built as folder/dataset/name.
TEST_F(OutputLocationTest, ARunRemembersTheClassActuallyCreated) {
  Remember(folder_ / "maps", "Shapefile");
  extension_->SetNewShapefileLocation(folder_ / "maps/asked");
  RememberCreatedOutput(*extension_, ConversionOutput{folder_ / "city.gdb", "Chosen",
                                                      "File Geodatabase", true, "Roads"});
  EXPECT_EQ(extension_->NewShapefileLocation(), folder_ / "city.gdb/Roads/Chosen");
  EXPECT_EQ(extension_->DirectoryPath(), folder_ / "city.gdb");
  EXPECT_EQ(extension_->DirectoryType(), "File Geodatabase");
  EXPECT_TRUE(extension_->IsFeatureDataset());
  EXPECT_EQ(extension_->FeatDatasetName(), "Roads");

  // The next dialog proposes its default there.
  output_->ProposeDefaultOutput("Centroids");
  // The next proposal goes into the remembered Roads dataset. Centroids becomes Centroids_2
  // because the geodatabase already holds a table named Centroids.
  EXPECT_EQ(Text(), folder_ / "city.gdb/Roads/Centroids_2");
}

}  // namespace
}  // namespace quillon
