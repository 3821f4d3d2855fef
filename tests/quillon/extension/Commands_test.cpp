/*
 * Tests the command classes. After OnCreate, each command must report its texts, bitmap id,
 * category, help fields, checked state and enabled state. The fixture's Started writes a host
 * version into the local-machine registry and then starts the application, and the build-polygons
 * command reads that version when OnCreate runs. TearDown clears the registry so that a version
 * written by one test cannot reach the next.
 */
#include "quillon/extension/Commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/framework/Application.h"
#include "platform/framework/Registry.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/RecordingServices.h"

namespace {

// One command's expected prog id, Name(), Caption(), Tooltip(), Message() and BitmapId().
struct CommandCase {
  const char* progId;
  const char* name;
  const char* caption;
  const char* tooltip;
  const char* message;
  std::int32_t bitmap;
};

// Three commands expect an empty tooltip; every other value is compared exactly.
const CommandCase kCommands[] = {
    {"Quillon.clsConvertGeometry", "Quillon_CalcGeometry", "C&alculate Geometry",
     "Calculate Geometry",
     "Calculate geometric attributes of data, including spherical area and spheroidal length...",
     117},
    {"Quillon.clsConvertLabelPoint", "Quillon_PolygonToLabelPoints",
     "Convert Polygons to La&bel Points", "Polygons to Label Points",
     "Extract label points within polygons...", 112},
    {"Quillon.clsConvertCentroid", "Quillon_PolygonToCentroid", "Convert Shapes to &Centroids",
     "Shapes to Centroids", "Identify centroids of Polygons and Polylines...", 113},
    {"Quillon.clsConvertSphCentroid", "Quillon_Spherical_Centroid",
     "Convert Features to &Spherical Centroids", "Features to Spherical Centroids",
     "Calculate centroid of feature draped over sphere...", 119},
    {"Quillon.clsShapesToVertices", "Quillon_ShapesToVertices", "Convert Shapes to &Vertices",
     "Shapes to Vertices", "Convert Polylines and Polygons to Vertex Point shapefiles...", 109},
    {"Quillon.clsConvertToPolygon", "Quillon_PolylineToPolygon", "Convert &Polylines to Polygons",
     "Polylines to Polygons", "Convert Polylines to Polygons...", 111},
    {"Quillon.clsConvertToPolyline", "Quillon_PolygonToPolyline", "Convert Polygons to Poly&lines",
     "Polygons to Polylines", "Convert Polygons to Polylines...", 110},
    {"Quillon.clsBuildPolygon", "Quillon_BuildPolygon", "Buil&d Polygons from Polylines",
     "Similar to ArcInfo Build", "Build polygons based on the regions bounded by polylines...",
     121},
    {"Quillon.clsConvertSplit", "Quillon_SplitMultipart", "Split &Multipart Features",
     "Split Multipart Features", "Split multipart features into single objects...", 115},
    {"Quillon.clsConvertJoin", "Quillon_JoinFeatures", "Combine &Features", "Combine Features",
     "Combine multiple features into a single multipart object...", 116},
    {"Quillon.OGraphicToOCentric", "Quillon_OGraphic_OCentric", "O&Graphic to OCentric", "",
     "Convert a Planetographic (Geographic) Feature Class to a Planetocentric (Geocentric) Feature "
     "Class...",
     123},
    {"Quillon.OCentricToOGraphic", "Quillon_OCentric_OGraphic", "O&Centric to OGraphic", "",
     "Convert a Planetocentric (Geocentric) Feature Class to a Planetographic (Geographic) Feature "
     "Class...",
     122},
    {"Quillon.clsWrapBoundary", "Quillon_WrapBoundary", "&Wrap Boundary", "",
     "Wrap a feature class around a particular range of longitude and latitude values...", 124},
    {"Quillon.cmdNewShapefile", "Quillon_MakeShapefile", "&Graphic Elements to Shapes",
     "Create New Shapefile", "Create new shapefile, either empty or by converting graphics...",
     101},
    {"Quillon.clsSelGraphics", "Quillon_SelectGraphics", "Select Graphic Elements by &Type",
     "Select Graphic Elements by Type", "Select Graphics by Type or Name...", 106},
    {"Quillon.clsSelAllElements", "Quillon_SelectAllGraphics", "Select All Graphic &Elements",
     "Select All Graphic Elements", "Select All Graphic Elements...", 103},
    {"Quillon.clsUnselElements", "Quillon_UnselectAllGraphics", "&Unselect All Graphic Elements",
     "Unselect All Graphic Elements", "Unselect All Graphic Elements...", 104},
    {"Quillon.clsFlipGraphicSel", "Quillon_FlipSelection", "&Flip Graphic Element Selection",
     "Flip Graphic Element Selection", "Flip Graphic Element Selection...", 107},
    {"Quillon.clsZoomToSelected", "Quillon_ZoomSelGraphics", "&Zoom to Selected Graphic Elements",
     "Zoom to Selected Graphic Elements", "Zoom to Selected Graphic Elements...", 105},
    {"Quillon.clsNameGraphics", "Quillon_NameGraphics", "&Name Graphic Elements",
     "Name Graphic Elements", "Name Graphic Elements...", 108},
    {"Quillon.cmdAbout", "Quillon_About", "About Quillon Tools", "About Quillon Tools",
     "About Quillon Tools, and Manual", 120},
};

class Commands : public quillon::test::RecordingServicesTest {
 protected:
  void SetUp() override {
    RecordingServicesTest::SetUp();
    quillon::RegisterClasses();
  }
  void TearDown() override {
    // Clearing runs before the base TearDown and removes the version value that Started wrote.
    platform::Registry::Instance().Clear();
    RecordingServicesTest::TearDown();
  }
  // A started application whose host reports `version`.
  std::shared_ptr<platform::Application> Started(const std::string& version) {
    auto application = std::make_shared<platform::Application>();
    // The version is written before Startup, so commands created after this call find it when
    // OnCreate runs.
    platform::Registry::Instance().SetValue(platform::RegistryRoot::LocalMachine,
                                            "Software\\ESRI\\ArcGIS", "RealVersion", version);
    // Only the extension prog ids are started; no command bars are built.
    application->Startup(quillon::ExtensionProgIds(), {});
    return application;
  }
};

TEST_F(Commands, EveryCommandAnswersItsTexts) {
  auto application = Started("10.0");
  // Guards the table's size so that a dropped row cannot shrink the loop unnoticed.
  EXPECT_EQ(std::size(kCommands), 21u);
  for (const CommandCase& c : kCommands) {
    auto command = platform::CreateObject<platform::Command>(c.progId);
    ASSERT_NE(command, nullptr) << c.progId;
    // OnCreate runs before any text is read, because some texts depend on what it finds.
    command->OnCreate(application);
    EXPECT_EQ(command->Name(), c.name);
    EXPECT_EQ(command->Caption(), c.caption);
    EXPECT_EQ(command->Tooltip(), c.tooltip) << c.progId;
    EXPECT_EQ(command->Message(), c.message);
    EXPECT_EQ(command->BitmapId(), c.bitmap);
    // Every command reports the same category, no help file and help context 0.
    EXPECT_EQ(command->Category(), "Tarkwell");
    EXPECT_EQ(command->HelpFile(), "");
    EXPECT_EQ(command->HelpContextID(), 0);
    EXPECT_FALSE(command->Checked());
    // With the version set to "10.0", every command, the build-polygons one included, is enabled.
    EXPECT_TRUE(command->Enabled()) << c.progId;
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Commands, BuildPolygonsFollowsTheHostVersionAtCreation) {
  struct Case {
    const char* version;
    bool enabled;
    const char* caption;
    const char* tooltip;
    const char* message;
  };
  // "9.2" gives the normal texts; "9.1" disables the command and replaces its caption, tooltip and
  // message with the disabled wording.
  const Case cases[] = {
      {"9.2", true, "Buil&d Polygons from Polylines", "Similar to ArcInfo Build",
       "Build polygons based on the regions bounded by polylines..."},
      {"9.1", false, "Buil&d Polygons (Disabled: Pre-ArcGIS 9.2)",
       "Disabled:  This function requires ArcGIS 9.2 or newer...",
       "Disabled:  This function requires ArcGIS 9.2 or newer..."},
  };
  for (const Case& c : cases) {
    auto application = Started(c.version);
    auto command = platform::CreateObject<platform::Command>("Quillon.clsBuildPolygon");
    // A freshly created command is enabled until OnCreate checks the version.
    EXPECT_TRUE(command->Enabled());  // before OnCreate
    command->OnCreate(application);
    EXPECT_EQ(command->Enabled(), c.enabled) << c.version;
    EXPECT_EQ(command->Caption(), c.caption);
    EXPECT_EQ(command->Tooltip(), c.tooltip);
    EXPECT_EQ(command->Message(), c.message);
    // Each case starts its own application and shuts it down; Started overwrites the version value
    // on every pass.
    application->Shutdown();
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Commands, BuildPolygonsWithoutTheExtensionReportsAndStaysEnabled) {
  // The application is never started, so OnCreate cannot find the extension it needs.
  auto application = std::make_shared<platform::Application>();
  auto command = platform::CreateObject<platform::Command>("Quillon.clsBuildPolygon");
  command->OnCreate(application);
  EXPECT_TRUE(command->Enabled());
  // That failure produces exactly one report, naming the procedure and the class, and the command
  // stays enabled.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("ICommand_OnCreate clsBuildPolygon"), std::string::npos);
}

}  // namespace
