// Tests of the catalog save dialog service: the scripted face answers the dialogs its factory
// makes in order and records what each showed; without a factory every dialog cancels.
#include "platform/framework/CatalogSaveDialog.h"
#include "platform/framework/UiServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a new UiServices, so a factory installed in one test never reaches another.
class CatalogSaveDialog : public ::testing::Test {
 protected:
  platform::UiServices services_;
};

TEST_F(CatalogSaveDialog, ScriptedDialogsAnswerInOrderAndRecordWhatWasShown) {
  auto script = std::make_shared<platform::ScriptedCatalogSave>();
  platform::CatalogLocation location;
  location.fullName = "/data/city.gdb/Roads";
  location.category = platform::CatalogCategory::kFileGdbFeatureDataset;
  location.isDataset = true;
  location.datasetWorkspacePath = "/data/city.gdb";
  location.isFeatureDataset = true;
  location.datasetName = "Roads";
  // The script answers the first dialog with this location and the name "Streets", and the second
  // with a cancel. The third dialog finds the queue empty.
  script->QueueSave(location, "Streets");
  script->QueueCancel();
  services_.CatalogSaveDialogs = script->Factory();

  auto first = services_.NewCatalogSaveDialog();
  // This constant is recorded as its GUID text, which is checked against the record below.
  first->AddFilter(platform::kFeatureClassSaveFilterId, true);
  first->AddFilter("{other}", false);
  first->SetTitle("Save As:");
  first->SetButtonCaption("Enter");
  first->SetAllowMultiSelect(false);
  first->SetName("Label_Points.shp");
  first->SetStartingLocation("/data/city.gdb/Roads/Label_Points");
  ASSERT_TRUE(first->DoModalSave(0));
  EXPECT_EQ(first->Name(), "Streets");
  const platform::CatalogLocation chosen = first->FinalLocation();
  EXPECT_EQ(chosen.fullName, "/data/city.gdb/Roads");
  // The category is returned as display text, not as the name of the constant.
  EXPECT_EQ(chosen.category, "File Geodatabase Feature Dataset");
  EXPECT_TRUE(chosen.isDataset);
  EXPECT_EQ(chosen.datasetWorkspacePath, "/data/city.gdb");
  EXPECT_TRUE(chosen.isFeatureDataset);
  EXPECT_EQ(chosen.datasetName, "Roads");

  auto second = services_.NewCatalogSaveDialog();
  // Each call makes a new dialog object, even with one script behind them.
  EXPECT_NE(second, first);  // a new dialog per use
  second->SetTitle("Again:");
  EXPECT_FALSE(second->DoModalSave(0));
  auto third = services_.NewCatalogSaveDialog();
  EXPECT_FALSE(third->DoModalSave(0));  // an empty queue cancels

  // Every dialog is recorded, cancelled ones included, and all queued answers have been used.
  ASSERT_EQ(script->Dialogs().size(), 3u);
  const auto& shown = script->Dialogs()[0];
  EXPECT_EQ(shown.title, "Save As:");
  EXPECT_EQ(shown.buttonCaption, "Enter");
  EXPECT_FALSE(shown.allowMultiSelect);
  ASSERT_EQ(shown.filters.size(), 2u);
  EXPECT_EQ(shown.filters[0].filterId, "{9E14BC34-19F4-11D3-9F55-00C04F6BC69E}");
  EXPECT_TRUE(shown.filters[0].isDefault);
  EXPECT_FALSE(shown.filters[1].isDefault);
  EXPECT_EQ(shown.name, "Label_Points.shp");
  EXPECT_EQ(shown.startingLocation, "/data/city.gdb/Roads/Label_Points");
  EXPECT_TRUE(shown.saved);
  EXPECT_EQ(script->Dialogs()[1].title, "Again:");
  // Setters that were never called leave their fields empty in the record.
  EXPECT_EQ(script->Dialogs()[1].name, "");  // nothing preset: nothing recorded
  EXPECT_EQ(script->Dialogs()[1].startingLocation, "");
  EXPECT_FALSE(script->Dialogs()[1].saved);
  EXPECT_EQ(script->PendingAnswers(), 0u);
}

// With no factory installed, a dialog is still returned; it cancels and gives no name.
TEST_F(CatalogSaveDialog, WithoutFactoryEveryDialogCancels) {
  auto dialog = services_.NewCatalogSaveDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->SetTitle("Nobody to ask:");
  EXPECT_FALSE(dialog->DoModalSave(0));
  EXPECT_EQ(dialog->Name(), "");
}

}  // namespace
