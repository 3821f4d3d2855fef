// Key filters, OpenDoc, CompareSpatialReferences, CheckIfKeyExists and EnableSelectTool.
#include "quillon/util/MyGeneralOperations_Utilities.h"

#include "DatasetsTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/framework/TextBox.h"
#include "platform/framework/UiServices.h"

namespace {

using namespace quillon::MyGeneralOperations;
using quillon::test::TempFolderTest;

using Filter = void (*)(std::int16_t&, platform::TextBox&);

// The key code left after the filter, for a key typed into a box holding text with the caret
// at caret; the box must keep its text (only the minus of CheckNumericReal changes it).
std::int16_t Typed(Filter filter, std::int16_t key, const std::string& text = "12",
                   std::int32_t caret = 2) {
  platform::MemoryTextBox box(text, caret);
  filter(key, box);
  EXPECT_EQ(box.Text(), text);
  return key;
}

class MyGeneralOperationsUtilities : public TempFolderTest {};

TEST_F(MyGeneralOperationsUtilities, KeyFiltersPassDigitsCommaAndBackspaceOnly) {
  for (Filter filter : {&CheckNumericReal, &CheckNumericRealPositive}) {
    for (std::int16_t key = -2; key < 300; ++key) {
      if (key == 45 || key == 46) continue;  // minus and full stop: below
      const bool passes = key == 8 || key == 44 || (key >= '0' && key <= '9');
      EXPECT_EQ(Typed(filter, key), passes ? key : 0) << key;
    }
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MyGeneralOperationsUtilities, TheFullStopPassesWhileTheTextStaysNumeric) {
  struct Case {
    std::string text;
    std::int32_t caret;
    bool passes;
  };
  const Case cases[] = {
      {"12", 2, true},   {"1.5", 3, false},  {"1.5", 0, false},  // a second point
      {"", 0, false},    {"5", 0, true},     {"-", 1, false},    {"-12", 1, true},
      {"-12", 0, false}, {"1,234", 5, true}, {"1,234", 2, true}, {"12.", 1, false},
      {"12,", 3, true},  {"1.5", 1, false},  {"1e5", 1, false},  {"12", 99, true},
  };
  for (Filter filter : {&CheckNumericReal, &CheckNumericRealPositive})
    for (const Case& c : cases)
      EXPECT_EQ(Typed(filter, 46, c.text, c.caret), c.passes ? 46 : 0) << c.text << " @" << c.caret;
}

TEST_F(MyGeneralOperationsUtilities, TheMinusTogglesTheLeadingSign) {
  struct Case {
    std::string text;
    std::int32_t caret;
    std::string toggled;
    std::int32_t caretAfter;
  };
  const Case cases[] = {
      {"12.5", 0, "-12.5", 1}, {"12.5", 2, "-12.5", 3}, {"12.5", 4, "-12.5", 5},
      {"-12.5", 1, "12.5", 0}, {"-12.5", 3, "12.5", 2}, {"-12.5", 5, "12.5", 4},
      {"-12.5", 0, "12.5", 0}, {"", 0, "-", 1},
  };
  for (const Case& c : cases) {
    platform::MemoryTextBox box(c.text, c.caret);
    std::int16_t key = 45;
    CheckNumericReal(key, box);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(box.Text(), c.toggled) << c.text << " @" << c.caret;
    EXPECT_EQ(box.SelStart(), c.caretAfter) << c.text << " @" << c.caret;
  }
  // Twice gives the text back, the caret in its place relative to the digits.
  platform::MemoryTextBox box("12.5", 3);
  std::int16_t key = 45;
  CheckNumericReal(key, box);
  key = 45;
  CheckNumericReal(key, box);
  EXPECT_EQ(box.Text(), "12.5");
  EXPECT_EQ(box.SelStart(), 3);
  // The positive filter refuses the minus and leaves the box alone.
  EXPECT_EQ(Typed(&CheckNumericRealPositive, 45, "12.5", 0), 0);
}

// Typed over a selection, the minus takes the selection out as any key does, then makes the
// text negative: the digits typed next replace the old value instead of landing beside it.
TEST_F(MyGeneralOperationsUtilities, TheMinusOverASelectionReplacesItAndMakesTheTextNegative) {
  struct Case {
    std::string text;
    std::int32_t start, length;
    std::string after;
    std::int32_t caretAfter;
  };
  const Case cases[] = {
      {"0", 0, 1, "-", 1},         // "0" selected, "-90" typed gives -90
      {"-180", 0, 4, "-", 1},      // "-170" over "-180" gives -170
      {"180", 0, 3, "-", 1},       // "-10" over "180" gives -10
      {"-180", 1, 3, "-", 1},      // the digits selected behind a kept minus
      {"12.5", 1, 2, "-15", 2},    // a part of the number
      {"-12.5", 0, 2, "-2.5", 1},  // a selection that takes the old minus with it
      {"12.5", 4, 9, "-12.5", 5},  // a selection past the end is cut at the end
  };
  for (const Case& c : cases) {
    platform::MemoryTextBox box(c.text, c.start, c.length);
    ASSERT_EQ(box.SelLength(),
              std::min(c.length, static_cast<std::int32_t>(c.text.size()) - c.start));
    std::int16_t key = 45;
    CheckNumericReal(key, box);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(box.Text(), c.after) << c.text << " [" << c.start << "+" << c.length << "]";
    EXPECT_EQ(box.SelStart(), c.caretAfter) << c.text << " [" << c.start << "+" << c.length << "]";
    EXPECT_EQ(box.SelLength(), 0);
  }
  // Over a selection the positive filter still refuses the minus and keeps the box as it was.
  platform::MemoryTextBox box("12.5", 0, 4);
  std::int16_t key = 45;
  CheckNumericRealPositive(key, box);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(box.Text(), "12.5");
  EXPECT_EQ(box.SelLength(), 4);
}

// The full stop is tested on the text it would leave: the selection it replaces does not count.
TEST_F(MyGeneralOperationsUtilities, TheFullStopOverASelectionIsTestedWithoutTheSelection) {
  struct Case {
    std::string text;
    std::int32_t start, length;
    bool passes;
  };
  const Case cases[] = {
      {"1.5", 0, 3, false},   // over the whole value, as in an empty box
      {"15", 0, 1, true},     // ".5" in place of the "1"
      {"1.5", 1, 1, true},    // the old point itself selected
      {"1.5", 2, 1, false},   // "1.." would have two points
      {"-1.5", 0, 4, false},  // a lone point is no number
      {"12", 1, 1, true},
  };
  for (Filter filter : {&CheckNumericReal, &CheckNumericRealPositive}) {
    for (const Case& c : cases) {
      platform::MemoryTextBox box(c.text, c.start, c.length);
      std::int16_t key = 46;
      filter(key, box);
      EXPECT_EQ(key, c.passes ? 46 : 0) << c.text << " [" << c.start << "+" << c.length << "]";
      EXPECT_EQ(box.Text(), c.text);
    }
  }
}

class OpenDocTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    shell_ = std::make_shared<platform::RecordingShellService>();
    Services().Shell = shell_;
  }
  std::shared_ptr<platform::RecordingShellService> shell_;
};

TEST_F(OpenDocTest, OpensAnExistingDocumentByItsBareName) {
  MakeFile("Quillon_Manual.pdf");
  OpenDoc(Services(), "Quillon_Manual.pdf", folder_);
  OpenDoc(Services(), "Quillon_Manual.pdf", folder_ + "/");
  ASSERT_EQ(shell_->Requests().size(), 2u);
  EXPECT_EQ(shell_->Requests()[0].path, "Quillon_Manual.pdf");
  EXPECT_EQ(shell_->Requests()[0].workingFolder, folder_);
  EXPECT_EQ(shell_->Requests()[1].workingFolder, folder_ + "/");
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(OpenDocTest, AMissingDocumentGetsTheMissingFileMessage) {
  MakeFolder("Folder.pdf");
  MakeFile(".Hidden.pdf");
  for (const std::string name : {"Quillon_Manual.pdf", "Folder.pdf", ".Hidden.pdf"}) {
    for (const std::string& folder : {folder_, folder_ + "/"}) {
      OpenDoc(Services(), name, folder);
    }
  }
  EXPECT_TRUE(shell_->Requests().empty());
  ASSERT_EQ(messages_->Messages().size(), 6u);
  const auto& shown = messages_->Messages()[0];
  EXPECT_EQ(shown.title, "Missing File:");
  EXPECT_EQ(shown.text, "Unable to find the following file:\r\n\r\n" + folder_ +
                            "/Quillon_Manual.pdf\r\n\r\nBailing out...");
  EXPECT_EQ(shown.buttons, platform::MessageBoxButtons::Ok);
  EXPECT_EQ(shown.icon, platform::MessageBoxIcon::None);
  // The same path with or without the folder's final "/".
  EXPECT_EQ(messages_->Messages()[1].text, shown.text);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MyGeneralOperationsUtilities, CompareSpatialReferencesNeedsBothOrNeither) {
  const auto wgs84 = platform::SpatialReference::FromEpsg(4326);
  const auto wgs84Esri = platform::SpatialReference::FromWkt(
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  const auto nad27 = platform::SpatialReference::FromEpsg(4267);
  EXPECT_TRUE(CompareSpatialReferences(nullptr, nullptr));
  EXPECT_FALSE(CompareSpatialReferences(wgs84, nullptr));
  EXPECT_FALSE(CompareSpatialReferences(nullptr, wgs84));
  EXPECT_TRUE(CompareSpatialReferences(wgs84, wgs84Esri));
  EXPECT_FALSE(CompareSpatialReferences(wgs84, nad27));
  EXPECT_TRUE(CompareSpatialReferences(platform::SpatialReference::Unknown(),
                                       platform::SpatialReference::Unknown()));
  EXPECT_FALSE(CompareSpatialReferences(platform::SpatialReference::Unknown(), wgs84));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MyGeneralOperationsUtilities, CheckIfKeyExistsIgnoresCaseAndNeverReports) {
  platform::KeyedCollection<int> spheroids;
  spheroids.Add("WGS 1984", 1);
  EXPECT_TRUE(CheckIfKeyExists(&spheroids, "wgs 1984"));
  EXPECT_TRUE(CheckIfKeyExists(&spheroids, "WGS 1984"));
  EXPECT_FALSE(CheckIfKeyExists(&spheroids, "WGS 1972"));
  EXPECT_FALSE(CheckIfKeyExists(static_cast<const platform::KeyedCollection<int>*>(nullptr), "x"));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(MyGeneralOperationsUtilities, EnableSelectToolMakesTheSelectToolCurrent) {
  platform::Application application;
  application.SetCurrentTool("{11111111-2222-3333-4444-555555555555}");
  EnableSelectTool(&application);
  EXPECT_EQ(application.CurrentTool(), "{C22579D1-BC17-11D0-8667-0000F8751720}");
  EXPECT_TRUE(Reports().empty());
  EnableSelectTool(nullptr);
  ExpectOneReport("EnableSelectTool MyGeneralOperations Line : ");
}

}  // namespace
