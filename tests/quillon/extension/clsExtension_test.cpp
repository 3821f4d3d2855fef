/*
 * Exercises the extension object under a fixture that records reported errors, registers the
 * program's classes and gives each test its own temporary folder. The host version is planted in
 * the process-wide registry before Startup, the only call these tests show setting IsVersion92.
 * Stored settings leave through Save as thirteen values in a fixed order and come back through
 * Load, or through an application that saves and opens map documents. Save raises a counter each
 * time it writes. Other tests cover the order in which held objects are released, refused
 * documents, a locked folder and the per-application library folder.
 */
#include "quillon/extension/clsExtension.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/document/MapDocumentFile.h"
#include "platform/framework/Application.h"
#include "platform/framework/Registry.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/RecordingServices.h"

namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;

// Clears the whole registry first, so a nullopt leaves the version value absent instead of keeping
// one from an earlier case; an empty string is still written as a value.
void SetHostVersion(std::optional<std::string> text) {
  platform::Registry::Instance().Clear();
  if (text) {
    platform::Registry::Instance().SetValue(RegistryRoot::LocalMachine, "Software\\ESRI\\ArcGIS",
                                            "RealVersion", *text);
  }
}

// Named after the class under test so the tests read as clsExtension.*; the recording base fixture
// supplies the Reports() that the tests use to count reported errors.
class clsExtension : public quillon::test::RecordingServicesTest {
 protected:
  void SetUp() override {
    RecordingServicesTest::SetUp();
    // Registration comes before each test so that StartedApplication can create the extension and
    // the bars from their ids.
    quillon::RegisterClasses();
    // The name joins the process id and the test name, so concurrent runs and different tests do
    // not share a folder; remove_all first clears anything a crashed earlier run left behind.
    folder_ = fs::temp_directory_path() /
              ("quillon_ext_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown. Clearing the
    // registry stops a host version set by one test from reaching the next.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    platform::Registry::Instance().Clear();
    RecordingServicesTest::TearDown();
  }

  // A started application with the extension and the bars.
  std::shared_ptr<platform::Application> StartedApplication() {
    // Each call builds a separate application with its own extension, and the library-folder test
    // relies on that independence.
    auto application = std::make_shared<platform::Application>();
    application->Startup(quillon::ExtensionProgIds(), quillon::CommandBarProgIds());
    return application;
  }

  fs::path folder_;
};

struct VersionCase {
  std::optional<std::string> text;  // nullopt: the registry value is missing
  bool expected;
};

TEST_F(clsExtension, StartupDecidesIsVersion92FromTheHostVersion) {
  // The rule these cases pin: a dotted version whose first part is above 9, or whose first part is
  // 9 and second at least 2, sets the flag. The parts compare as integers, so 9.10 counts as ten
  // and passes while 9.1 fails. A bare 10 with no dot, an empty or missing value and non-numeric
  // text all leave it false.
  const VersionCase cases[] = {
      {"10.0", true},
      {"9.2", true},
      {"11.1", true},
      {"9.3.1", true},
      {"9.10", true},
      {"9.1", false},
      {"8.3", false},
      {"10", false},
      {"", false},
      {"9.x", false},
      {"abc", false},
      {std::nullopt, false},
      {"Unable to determine ArcGIS Version!", false},
  };
  for (const VersionCase& c : cases) {
    SetHostVersion(c.text);
    // A new extension for each case, so no flag carries over; the check before Startup shows that
    // construction alone does not set it.
    quillon::clsExtension extension;
    EXPECT_FALSE(extension.IsVersion92());
    extension.Startup(nullptr);
    EXPECT_EQ(extension.IsVersion92(), c.expected) << (c.text ? *c.text : "(missing)");
  }
  // None of the cases, the non-numeric ones included, may produce a report.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(clsExtension, AVersionPartTooLargeIsReportedAndLeavesTheFlagFalse) {
  // A first part too large to convert makes Startup report once, tagged with its operation and
  // class name, and the flag stays false.
  SetHostVersion("99999999999.0");
  quillon::clsExtension extension;
  extension.Startup(nullptr);
  EXPECT_FALSE(extension.IsVersion92());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("IExtension_Startup clsExtension"), std::string::npos);
}

TEST_F(clsExtension, NamesAndStartValues) {
  quillon::clsExtension extension;
  EXPECT_EQ(extension.Name(), "Quillon Tools");
  EXPECT_EQ(extension.ID(), "Quillon.clsExtension");
  EXPECT_FALSE(extension.ShouldContinue());
  EXPECT_EQ(extension.DirectoryPath(), "");
  EXPECT_EQ(extension.DirectoryType(), "");
  EXPECT_EQ(extension.GetNumTimesSaved(), 0);
  EXPECT_EQ(extension.SelectedLayer(), nullptr);
  // Objects are held by reference, not copied; values are stored unchecked.
  auto options = std::make_shared<quillon::GeometryOptions>();
  extension.SetGeometryOptions(options);
  options->SpheroidName = "Mars_2000";
  EXPECT_EQ(extension.GeometryOptions(), options);
  EXPECT_EQ(extension.GeometryOptions()->SpheroidName, "Mars_2000");
  extension.SetLongitudeWrapOption(7);
  extension.SetAnalysisRecordCount(-3);
  EXPECT_EQ(extension.LongitudeWrapOption(), 7);
  EXPECT_EQ(extension.AnalysisRecordCount(), -3);
  // Passing null clears the stored options instead of being refused.
  extension.SetGeometryOptions(nullptr);
  EXPECT_EQ(extension.GeometryOptions(), nullptr);
}

TEST_F(clsExtension, AFreshHubSavesThirteenValuesWithTheCounterRaised) {
  quillon::clsExtension extension;
  platform::VariantStream stream;
  // Save raises the counter before writing, so a fresh extension writes 1 as the second value and
  // GetNumTimesSaved returns 1 afterwards.
  extension.Save(stream);
  // Positions, matching the setters in FillStoredSettings: format version 3.0, save count,
  // directory path, new shapefile location, the two progress-dialog flags, longitude shift, wrap
  // option, the west, north, east and south boundaries, and the directory type.
  const std::vector<platform::Variant> expected = {
      3.0,          std::int32_t{1}, std::string(), std::string(), false, false,
      0.0,          std::int32_t{0}, 0.0,           0.0,           0.0,   0.0,
      std::string()};
  ASSERT_EQ(stream.Values().Count(), 13);
  for (std::int32_t i = 0; i < 13; ++i)
    EXPECT_EQ(stream.Values().Element(i), expected[static_cast<std::size_t>(i)])
        << "value " << i + 1;
  EXPECT_EQ(extension.GetNumTimesSaved(), 1);
}

// Sets every stored value except the version and the count to something unlike its start value, so
// a value lost on the way shows up.
void FillStoredSettings(quillon::clsExtension& extension) {
  extension.SetDirectoryPath("/data/out.gdb");
  extension.SetNewShapefileLocation("/data/out.gdb/Label_Points");
  extension.SetProgressDialogSetExpanded(true);
  extension.SetProgressDialogAutoClose(true);
  extension.SetLongitudeShift(180.0);
  extension.SetLongitudeWrapOption(2);
  extension.SetCustomBoundaryWest(-10.5);
  extension.SetCustomBoundaryNorth(45.25);
  extension.SetCustomBoundaryEast(20.0);
  extension.SetCustomBoundarySouth(-30.75);
  extension.SetDirectoryType("File Geodatabase");
}

TEST_F(clsExtension, TheStoredValuesTravelThroughAMapDocumentFile) {
  SetHostVersion("10.0");
  const std::string path = (folder_ / "settings.qmap").string();
  {
    auto application = StartedApplication();
    auto extension = quillon::FindQuillonExtension(*application);
    ASSERT_NE(extension, nullptr);
    FillStoredSettings(*extension);
    // Two saves to one path raise the counter to 2, and the file keeps the values of the later
    // save.
    application->SaveDocument(path);
    application->SaveDocument(path);
    EXPECT_EQ(extension->GetNumTimesSaved(), 2);
    // The first application is shut down and released before the file is read, so what follows
    // sees only what reached disk.
    application->Shutdown();
  }
  // The file holds the 13 values in order, the count after both increments.
  auto document = platform::LoadMapDocument(path);
  // Values are found under the extension's id, the same string that ID() returns.
  const platform::VariantArray values = document->ExtensionValues("Quillon.clsExtension");
  const std::vector<platform::Variant> expected = {3.0,
                                                   std::int32_t{2},
                                                   std::string("/data/out.gdb"),
                                                   std::string("/data/out.gdb/Label_Points"),
                                                   true,
                                                   true,
                                                   180.0,
                                                   std::int32_t{2},
                                                   -10.5,
                                                   45.25,
                                                   20.0,
                                                   -30.75,
                                                   std::string("File Geodatabase")};
  ASSERT_EQ(values.Count(), 13);
  for (std::int32_t i = 0; i < 13; ++i)
    EXPECT_EQ(values.Element(i), expected[static_cast<std::size_t>(i)]) << "value " << i + 1;

  // A new run opens the document: the settings and the count come back; the next save is 3.
  auto application = StartedApplication();
  auto extension = quillon::FindQuillonExtension(*application);
  extension->SetShouldContinue(true);
  // Opening restores the counter to the stored 2 and does not count the open as a save.
  application->OpenDocument(path);
  EXPECT_EQ(extension->GetNumTimesSaved(), 2);
  EXPECT_EQ(extension->DirectoryPath(), "/data/out.gdb");
  EXPECT_EQ(extension->NewShapefileLocation(), "/data/out.gdb/Label_Points");
  EXPECT_TRUE(extension->ProgressDialogSetExpanded());
  EXPECT_TRUE(extension->ProgressDialogAutoClose());
  EXPECT_EQ(extension->LongitudeShift(), 180.0);
  EXPECT_EQ(extension->LongitudeWrapOption(), 2);
  EXPECT_EQ(extension->CustomBoundaryWest(), -10.5);
  EXPECT_EQ(extension->CustomBoundaryNorth(), 45.25);
  EXPECT_EQ(extension->CustomBoundaryEast(), 20.0);
  EXPECT_EQ(extension->CustomBoundarySouth(), -30.75);
  EXPECT_EQ(extension->DirectoryType(), "File Geodatabase");
  EXPECT_TRUE(extension->ShouldContinue());  // not stored, not touched
  // An empty path saves back to the file just opened, which the read of path below relies on; the
  // written count is 3, one past the loaded 2.
  application->SaveDocument("");
  EXPECT_EQ(platform::LoadMapDocument(path)->ExtensionValues("Quillon.clsExtension").Element(1),
            platform::Variant(std::int32_t{3}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(clsExtension, ADocumentWithoutTheStateResetsNothing) {
  const std::string path = (folder_ / "plain.qmap").string();
  {
    platform::Application plain;  // no extension: the file holds no state
    // Written directly with no extension running, so the file has no entry under this extension's
    // id.
    platform::SaveMapDocument(*plain.Document(), path);
  }
  auto application = StartedApplication();
  auto extension = quillon::FindQuillonExtension(*application);
  FillStoredSettings(*extension);
  platform::VariantStream counter;
  // The throwaway stream serves only to raise the counter without writing a file.
  extension->Save(counter);  // count 1
  // Opening a document with no stored state must not reset the settings or the counter to their
  // start values.
  application->OpenDocument(path);
  EXPECT_EQ(extension->DirectoryPath(), "/data/out.gdb");
  EXPECT_EQ(extension->DirectoryType(), "File Geodatabase");
  EXPECT_EQ(extension->GetNumTimesSaved(), 1);
  // A new document also leaves the extension's settings as they were, checked here through the
  // wrap option.
  application->NewDocument();
  EXPECT_EQ(extension->LongitudeWrapOption(), 2);
}

TEST_F(clsExtension, LoadConvertsValuesAndStopsAtTheFirstBadOne) {
  // Load reads values in order and stops at the first one it cannot read or convert. It keeps
  // whatever it assigned before that point and reports once.
  quillon::clsExtension extension;
  extension.SetNewShapefileLocation("kept");
  platform::VariantArray numericText;
  numericText.Add(7.5);
  // Text that holds a number converts: the string 5 sets the counter to 5.
  numericText.Add(std::string("5"));
  numericText.Add(std::string("/folder"));
  platform::VariantStream shortStream(numericText);
  // The stream runs out after three values, and Load reports that as a failure.
  extension.Load(shortStream);
  EXPECT_EQ(extension.StoredFormatVersion(), 7.5);
  EXPECT_EQ(extension.GetNumTimesSaved(), 5);
  EXPECT_EQ(extension.DirectoryPath(), "/folder");
  EXPECT_EQ(extension.NewShapefileLocation(), "kept");  // the stream ended before it
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("IPersistVariant_Load clsExtension"), std::string::npos);

  platform::VariantArray badCount;
  badCount.Add(3.0);
  // The text many does not convert, so Load stops at the second value. The counter keeps 5, the
  // third value /other is never assigned, and a second report is added.
  badCount.Add(std::string("many"));
  badCount.Add(std::string("/other"));
  platform::VariantStream badStream(badCount);
  extension.Load(badStream);
  EXPECT_EQ(extension.GetNumTimesSaved(), 5);
  EXPECT_EQ(extension.DirectoryPath(), "/folder");
  EXPECT_EQ(Reports().size(), 2u);
}

TEST_F(clsExtension, ASaveAtTheLargestCountWritesNothing) {
  quillon::clsExtension extension;
  platform::VariantArray values;
  values.Add(3.0);
  // The stored count is already the largest 32-bit value, so the next Save cannot raise it.
  values.Add(std::numeric_limits<std::int32_t>::max());
  platform::VariantStream in(values);
  extension.Load(in);  // stops after two values (reported)
  platform::VariantStream out;
  // Save reports and writes no value at all, not even the version, and the counter stays at its
  // maximum; the increment is checked before anything is written.
  extension.Save(out);
  EXPECT_EQ(out.Values().Count(), 0);
  EXPECT_EQ(extension.GetNumTimesSaved(), std::numeric_limits<std::int32_t>::max());
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_NE(Reports()[1].find("IPersistVariant_Save clsExtension"), std::string::npos);
}

// Records the order in which held objects are released.
template <class T>
std::shared_ptr<T> Tracked(std::vector<std::string>& log, std::string name) {
  // The int owner only carries the logging deleter. The aliasing constructor below returns a
  // pointer that is null yet shares that owner, so the name is logged when the last copy anywhere
  // is released. The log is captured by reference and must outlive every copy.
  std::shared_ptr<int> owner(new int(0), [&log, name](int* p) {
    log.push_back(name);
    delete p;
  });
  return std::shared_ptr<T>(owner, static_cast<T*>(nullptr));
}

TEST_F(clsExtension, ShutdownReleasesTheObjectsInOrder) {
  std::vector<std::string> log;
  {
    // The extension lives in an inner scope, so the log is read only after it is destroyed; the
    // expected order is the reverse of the order in which the setters are called.
    quillon::clsExtension extension;
    // Handed in out of order, so that the order of release is the extension's own.
    extension.SetfrmLayerFieldsReturn(
        Tracked<quillon::frmLayerFieldsReturn>(log, "frmLayerFieldsReturn"));
    extension.SetfrmBoundaryWrapReturn(
        Tracked<quillon::frmBoundaryWrapReturn>(log, "frmBoundaryWrapReturn"));
    extension.SetfrmGeoCentricReturn(
        Tracked<quillon::frmGeoCentricReturn>(log, "frmGeoCentricReturn"));
    extension.SetSelectedPointLayer(Tracked<platform::FeatureLayer>(log, "SelectedPointLayer"));
    extension.SetGeometryOptions(Tracked<quillon::GeometryOptions>(log, "GeometryOptions"));
    extension.SetSelectedFields(Tracked<quillon::SelectedFields>(log, "SelectedFields"));
    extension.SetSelectedFeatureClass(Tracked<platform::FeatureClass>(log, "SelectedFeatureClass"));
    extension.SetSelectedLayer(Tracked<platform::FeatureLayer>(log, "SelectedLayer"));
    extension.SetDirectoryPath("/kept");
    extension.Shutdown();
    EXPECT_EQ(extension.DirectoryPath(), "/kept");
  }
  // Each name is logged exactly once, when its last owner lets go, so an object released early or
  // late changes its place in this list.
  EXPECT_EQ(
      log, (std::vector<std::string>{"SelectedLayer", "SelectedFeatureClass", "SelectedFields",
                                     "GeometryOptions", "SelectedPointLayer", "frmGeoCentricReturn",
                                     "frmBoundaryWrapReturn", "frmLayerFieldsReturn"}));
}

TEST_F(clsExtension, AMissingOrMalformedDocumentIsRefusedAndTheOldStateKept) {
  auto application = StartedApplication();
  auto extension = quillon::FindQuillonExtension(*application);
  FillStoredSettings(*extension);
  // Kept to show that a refused open does not swap in a new document.
  const auto before = application->Document();
  const std::string missing = (folder_ / "missing.qmap").string();
  const std::string malformed = (folder_ / "malformed.qmap").string();
  // An unclosed brace, not a map document.
  std::ofstream(malformed) << "{ this is not a map document";
  for (const std::string& path : {missing, malformed}) {
    // Each open must throw platform::Error naming the path; reaching ADD_FAILURE means the open
    // was accepted.
    try {
      application->OpenDocument(path);
      ADD_FAILURE() << "opened " << path;
    } catch (const platform::Error& error) {
      EXPECT_NE(error.Description().find(path), std::string::npos) << error.Description();
    }
    EXPECT_EQ(application->Document(), before);
    EXPECT_EQ(extension->DirectoryPath(), "/data/out.gdb");
  }
}

// Makes a folder immutable for the length of a scope (root only; the test skips elsewhere).
class ImmutableFolder {
 public:
  explicit ImmutableFolder(const fs::path& folder) : folder_(folder) {
    // chattr +i needs root and a file system that supports the flag. Its stderr is discarded, and
    // ok_ is true only when the command exits with status 0.
    ok_ = std::system(("chattr +i '" + folder_.string() + "' 2>/dev/null").c_str()) == 0;
  }
  ~ImmutableFolder() {
    // Unlocks only a folder this object locked. The destructor runs at the end of the test body,
    // before TearDown tries to remove the folder.
    if (ok_) (void)std::system(("chattr -i '" + folder_.string() + "'").c_str());
  }
  bool ok() const { return ok_; }

 private:
  fs::path folder_;
  // Stays false unless the lock succeeded, so a failed chattr never leads to an unlock.
  bool ok_ = false;
};

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the bytes unchanged, so the comparison catches any change in the file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(clsExtension, SavingIntoAReadOnlyFolderFailsClearlyAndKeepsTheOldFile) {
  auto application = StartedApplication();
  auto extension = quillon::FindQuillonExtension(*application);
  const fs::path folder = folder_ / "locked";
  fs::create_directories(folder);
  const std::string path = (folder / "map.qmap").string();
  // The first save happens before locking and creates the file whose bytes are kept for
  // comparison.
  application->SaveDocument(path);
  const std::string old = ReadAll(path);
  // A changed setting makes a second save's content differ, so an unchanged file shows that
  // nothing was written.
  extension->SetDirectoryPath("/changed");
  ImmutableFolder locked(folder);
  // Without root or flag support the test skips instead of failing.
  if (!locked.ok()) GTEST_SKIP() << "chattr +i is not available here";
  try {
    application->SaveDocument(path);
    ADD_FAILURE() << "saved into an immutable folder";
  } catch (const platform::Error& error) {
    EXPECT_NE(error.Description().find(path), std::string::npos) << error.Description();
  }
  EXPECT_EQ(ReadAll(path), old);
  // The folder's first entry is still the map file.
  EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "map.qmap");
}

}  // namespace

// The library folder is the program's unless the application's extension says otherwise; the
// setting belongs to that extension alone.
TEST_F(clsExtension, LibraryFolderIsTheProgramsUnlessTheExtensionSetsOne) {
  // The program folder is read from the /proc/self/exe link, so this test relies on Linux's /proc.
  const std::string programFolder = fs::read_symlink("/proc/self/exe").parent_path().string();
  // A null application and one that was never started both fall back to the program folder.
  EXPECT_EQ(quillon::ExtensionLibraryFolder(nullptr), programFolder);
  EXPECT_EQ(quillon::ExtensionLibraryFolder(std::make_shared<platform::Application>()),
            programFolder);

  const auto application = StartedApplication();
  const auto other = StartedApplication();
  const auto extension = quillon::FindQuillonExtension(*application);
  ASSERT_NE(extension, nullptr);
  EXPECT_EQ(quillon::ExtensionLibraryFolder(application), programFolder);
  // The setting on one application's extension does not reach the other, and an empty string
  // restores the fallback instead of giving an empty folder.
  extension->SetLibraryFolder("/opt/quillon");
  EXPECT_EQ(quillon::ExtensionLibraryFolder(application), "/opt/quillon");
  EXPECT_EQ(quillon::ExtensionLibraryFolder(other), programFolder);
  extension->SetLibraryFolder("");
  EXPECT_EQ(quillon::ExtensionLibraryFolder(application), programFolder);
  application->Shutdown();
  other->Shutdown();
}
