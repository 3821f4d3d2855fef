// Host version, registry and file-system queries of aml_func_mod.
#include "quillon/util/aml_func_mod.h"

#include <cstdlib>

#include "DatasetsTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/framework/Registry.h"

namespace {

using namespace quillon::aml_func_mod;
using platform::Registry;
using platform::RegistryRoot;
using quillon::test::TempFolderTest;

// Clears the shared registry both before and after each test, so a value one test stores can't
// change what another test's ReturnArcGISVersion reads; the base setup runs first and the base
// teardown runs last.
class AmlFuncModSystem : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Registry::Instance().Clear();
  }
  void TearDown() override {
    Registry::Instance().Clear();
    TempFolderTest::TearDown();
  }
};

// An empty third part adds no trailing backslash, so ("ESRI", "ArcGIS", "") gives exactly
// "Software\ESRI\ArcGIS"; Reports() staying empty shows that building a key never reports an
// error.
TEST_F(AmlFuncModSystem, SubKeyBuildsThePathBelowSoftware) {
  EXPECT_EQ(SubKey("ESRI", "ArcGIS", ""), "Software\\ESRI\\ArcGIS");
  EXPECT_EQ(SubKey("ESRI", "ArcGIS", "Sub"), "Software\\ESRI\\ArcGIS\\Sub");
  EXPECT_TRUE(Reports().empty());
}

// Only a RealVersion value under the LocalMachine root is read; a missing key, a key without the
// value, or the value stored under CurrentUser all give the same fallback text.
TEST_F(AmlFuncModSystem, ReturnArcGISVersionReadsRealVersion) {
  const std::string key = "Software\\ESRI\\ArcGIS";
  // No host installed.
  EXPECT_EQ(ReturnArcGISVersion(), "Unable to determine ArcGIS Version!");
  // The key exists without the value.
  Registry::Instance().SetValue(RegistryRoot::LocalMachine, key, "InstallDir", std::string("/opt"));
  EXPECT_EQ(ReturnArcGISVersion(), "Unable to determine ArcGIS Version!");
  // The value in another root does not count.
  Registry::Instance().SetValue(RegistryRoot::CurrentUser, key, "RealVersion", std::string("9.2"));
  EXPECT_EQ(ReturnArcGISVersion(), "Unable to determine ArcGIS Version!");

  struct Case {
    platform::RegistryValue stored;
    std::string expected;
  };
  // Each case overwrites the same value; a stored string comes back unchanged, even an empty one
  // (which gives "" and not the fallback text), and an int32 of 10 is turned into the text "10".
  for (const Case& c : {Case{std::string("10.0"), "10.0"}, Case{std::string("9.3.1"), "9.3.1"},
                        Case{std::string(""), ""}, Case{std::int32_t{10}, "10"}}) {
    Registry::Instance().SetValue(RegistryRoot::LocalMachine, key, "RealVersion", c.stored);
    EXPECT_EQ(ReturnArcGISVersion(), c.expected);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(AmlFuncModSystem, TheHostsOwnVersionSplitsIntoMajorAndMinor) {
  // Constructing the application stores the version in the registry, so ReturnArcGISVersion here
  // reads a value nothing in the test wrote, and splitting it on '.' gives {"10", "0"}.
  platform::Application application;  // start-up writes "10.0"
  std::vector<std::string> parts;
  ParseString(ReturnArcGISVersion(), parts, '.');
  EXPECT_EQ(parts, (std::vector<std::string>{"10", "0"}));
}

TEST_F(AmlFuncModSystem, GetMxDocPathGivesTheLastTemplate) {
  platform::Application application;
  application.SetDocumentPath("/data/maps/roads.qmap");
  EXPECT_EQ(GetMxDocPath(&application), "/data/maps/roads.qmap");
  // With an empty document path the home folder is returned instead of "".
  application.SetDocumentPath("");
  EXPECT_EQ(GetMxDocPath(&application), platform::HomeFolder());
  EXPECT_TRUE(Reports().empty());

  // A null application yields "" and exactly one report, whose text begins with the function name
  // and module.
  EXPECT_EQ(GetMxDocPath(nullptr), "");
  ExpectOneReport("GetMxDocPath aml_func_mod Line : ");
}

TEST_F(AmlFuncModSystem, TheDefaultOutputFolderIsTheDocumentsLongFolder) {
  MakeFile("real/maps/roads.qmap");
  std::filesystem::create_directory_symlink(Path("real"), Path("link"));
  platform::Application application;
  application.SetDocumentPath(Path("link/maps/../maps/roads.qmap"));
  // The expected path is built from the canonical temp folder, so links above it resolve the same
  // way they do in GetFullFileString.
  const std::string canonicalFolder = std::filesystem::canonical(folder_).string();
  // The link, the "/../" step and the repeated "maps" all resolve away; ReturnDir then keeps the
  // folder part with its final "/".
  EXPECT_EQ(ReturnDir(GetFullFileString(GetMxDocPath(&application))),
            canonicalFolder + "/real/maps/");
}

TEST_F(AmlFuncModSystem, GetFullFileStringGivesTheCanonicalFormOfExistingPaths) {
  MakeFile("data/roads.shp");
  const std::string canonicalFolder = std::filesystem::canonical(folder_).string();
  struct Case {
    std::string path, expected;
  };
  // Only existing paths are canonicalised; a missing path, or a file written with a trailing "/",
  // comes back exactly as given, and "" stays "".
  const Case cases[] = {
      {Path("data/./../data/roads.shp"), canonicalFolder + "/data/roads.shp"},
      {Path("data/"), canonicalFolder + "/data/"},  // a folder keeps its final "/"
      {Path("data"), canonicalFolder + "/data"},
      {Path("missing/roads.shp"), Path("missing/roads.shp")},  // unchanged
      {Path("data/roads.shp/"), Path("data/roads.shp/")},      // a file is no folder
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFullFileString(c.path), c.expected) << c.path;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(AmlFuncModSystem, FileExistsFindsOnlyVisibleRegularFiles) {
  MakeFile("roads.shp");
  MakeFile(".hidden.shp");
  MakeFile(".secret");
  MakeFile("a[1].txt");
  MakeFolder("folder.shp");
  std::filesystem::create_symlink(Path("roads.shp"), Path("alias.dbf"));
  std::filesystem::create_symlink(Path("nothing"), Path("dangling.prj"));
  struct Case {
    std::string path;
    bool expected;
  };
  // "*" and "?" act as wildcards but brackets match themselves; a match counts only when it is a
  // visible regular file, directly or through a link, so "*.prj" fails because its one match
  // dangles.
  const Case cases[] = {
      {Path("roads.shp"), true},
      {Path("alias.dbf"), true},  // a link to a file
      {Path("dangling.prj"), false},
      {Path("folder.shp"), false},  // folders never
      {Path(".secret"), false},     // hidden files never
      {Path("Roads.shp"), false},   // names are case-sensitive here
      {Path("*.shp"), true},
      {Path("?oads.*"), true},
      {Path("*.txt"), true},
      {Path("a[1].txt"), true},  // brackets are no wildcards
      {Path("a[1]*"), true},
      {Path("a1.txt"), false},
      {Path("*.prj"), false},  // only a dangling link matches
      {Path(".h*"), false},
      {Path("*.xyz"), false},
      {Path("missing/*.shp"), false},
      {folder_ + "/", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.path), c.expected) << c.path;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(AmlFuncModSystem, FileExistsReportsAMalformedPath) {
  // The explicit length keeps the embedded NUL; FileExists answers false and files one report.
  EXPECT_FALSE(FileExists(std::string("/tmp/a\0b", 8)));
  ExpectOneReport("FileExists aml_func_mod Line : ");
}

TEST_F(AmlFuncModSystem, ExistFileDirFindsFilesAndFoldersOfAnyKind) {
  MakeFile(".hidden");
  MakeFolder("folder");
  std::filesystem::create_symlink(Path("nothing"), Path("dangling"));
  // Unlike FileExists, any kind of entry counts, including hidden names, folders and a dangling
  // link; the embedded NUL gives false without a report.
  EXPECT_TRUE(ExistFileDir(folder_));
  EXPECT_TRUE(ExistFileDir(Path("folder")));
  EXPECT_TRUE(ExistFileDir(Path("folder/")));
  EXPECT_TRUE(ExistFileDir(Path(".hidden")));
  EXPECT_TRUE(ExistFileDir(Path("dangling")));
  EXPECT_FALSE(ExistFileDir(Path("missing")));
  EXPECT_FALSE(ExistFileDir(""));
  EXPECT_FALSE(ExistFileDir(std::string("/tmp\0", 5)));
  EXPECT_TRUE(Reports().empty());
}

// Whether a file can be made is found by making one: /proc takes none even from root, whose
// permissions a mode would not show; the probe leaves nothing behind.
TEST_F(AmlFuncModSystem, CanCreateFileInProbesTheFolderAndCleansUp) {
  MakeFile("plain.txt");
  MakeFolder("folder");
  const struct {
    std::string path;
    bool expected;
  } cases[] = {
      {folder_, true},
      {Path("folder/"), true},
      {Path("plain.txt"), false},
      {Path("plain.txt/sub"), false},
      {Path("missing"), false},
      {"/proc", false},
      {"", false},
      {std::string("/tmp\0", 5), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CanCreateFileIn(c.path), c.expected) << c.path;
  // Shows that every successful probe removed the file it created.
  EXPECT_TRUE(std::filesystem::is_empty(Path("folder")));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
