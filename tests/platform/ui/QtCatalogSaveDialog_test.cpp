// Tests of the catalog browsing behind the save dialog (location records and listed entries,
// on a folder holding a subfolder, a real file geodatabase with a feature dataset, a broken
// ".gdb" folder and a shapefile) and of the dialog itself, driven by a timer.
#include "platform/ui/QtCatalogSaveDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/geodatabase/Workspace.h"
#include "platform/spatialref/SpatialReference.h"
#include "support/QtTestApplication.h"
#include "support/TempFolder.h"

namespace {

namespace category = platform::CatalogCategory;
using platform::CatalogEntryKind;

// Each test gets a fresh temporary folder laid out here, and several tests depend on its exact
// contents, so adding an entry changes the listing counts and sort order expected below.
class QtCatalogSaveDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(folder_ / "maps");
    // A folder with a geodatabase name but no geodatabase inside: it is still listed by its name,
    // yet looking inside it gives no location or an Unreadable entry.
    std::filesystem::create_directory(folder_ / "broken.gdb");
    // A dot-named folder that the listing test expects to be left out, since it counts only four
    // entries.
    std::filesystem::create_directory(folder_ / ".hidden");
    // The tests find this workspace as city.gdb, so they rely on the factory adding the extension
    // to the given name.
    auto gdb = platform::WorkspaceFactory(platform::WorkspaceType::FileGeodatabase)
                   .Create(folder_.Path(), "city");
    // Roads is the one feature dataset in the geodatabase; lookups below reach it in any case, and
    // the dialog tests browse into it.
    gdb->CreateFeatureDataset("Roads", platform::SpatialReference::FromEpsg(4326));
    // The browser goes by the name: the shapefile's content is never read.
    std::ofstream(folder_ / "Rivers.shp") << "";
    // A file of no data kind: it is neither a location nor a listed entry.
    std::ofstream(folder_ / "notes.txt") << "not data";
  }

  // Joining it with a relative path by / gives a string, so the expected paths below compare
  // directly with the records' string fields.
  quillon::test::TempFolder folder_;
};

TEST_F(QtCatalogSaveDialog, LocationRecordsOfEachKind) {
  // The trailing slash is not kept in the record's full name.
  const auto folder = platform::CatalogLocationOf(folder_ / "maps/");
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->fullName, folder_ / "maps");
  EXPECT_EQ(folder->category, category::kFolder);
  EXPECT_FALSE(folder->isDataset);

  const auto gdb = platform::CatalogLocationOf(folder_ / "city.gdb");
  ASSERT_TRUE(gdb);
  EXPECT_EQ(gdb->fullName, folder_ / "city.gdb");
  EXPECT_EQ(gdb->category, category::kFileGdb);
  EXPECT_FALSE(gdb->isDataset);

  // Found without regard to case; the record carries the stored name.
  const auto dataset = platform::CatalogLocationOf(folder_ / "city.gdb/roads");
  ASSERT_TRUE(dataset);
  EXPECT_EQ(dataset->fullName, folder_ / "city.gdb/Roads");
  EXPECT_EQ(dataset->category, category::kFileGdbFeatureDataset);
  EXPECT_TRUE(dataset->isDataset);
  EXPECT_TRUE(dataset->isFeatureDataset);
  // For a feature dataset the workspace is the geodatabase that holds it; for a shapefile it is
  // the folder holding the file.
  EXPECT_EQ(dataset->datasetWorkspacePath, folder_ / "city.gdb");
  EXPECT_EQ(dataset->datasetName, "Roads");

  const auto shapefile = platform::CatalogLocationOf(folder_ / "Rivers.shp");
  ASSERT_TRUE(shapefile);
  EXPECT_EQ(shapefile->category, category::kShapefile);
  EXPECT_TRUE(shapefile->isDataset);
  EXPECT_FALSE(shapefile->isFeatureDataset);
  EXPECT_EQ(shapefile->datasetWorkspacePath, folder_.Path());
  // The dataset name drops the .shp extension.
  EXPECT_EQ(shapefile->datasetName, "Rivers");

  // A dBASE file of its own is a table; a shapefile's attribute file is not.
  std::ofstream(folder_ / "owners.dbf") << "x";
  const auto table = platform::CatalogLocationOf(folder_ / "owners.dbf");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->category, category::kDbaseTable);
  EXPECT_TRUE(table->isDataset);
  EXPECT_EQ(table->datasetName, "owners");
  // Once Rivers.dbf sits beside Rivers.shp it counts as that shapefile's attribute file, so the
  // same kind of file that gave a table above now gives no location.
  std::ofstream(folder_ / "Rivers.dbf") << "x";
  EXPECT_FALSE(platform::CatalogLocationOf(folder_ / "Rivers.dbf"));
}

// Each path gives none: one that does not exist, a file of no data kind, a dataset name the
// geodatabase lacks, a dataset inside a geodatabase folder that cannot be opened, and the empty
// string.
TEST_F(QtCatalogSaveDialog, PathsThatAreNoLocationGiveNone) {
  for (const std::string& path :
       {folder_ / "missing", folder_ / "notes.txt", folder_ / "city.gdb/Rails",
        folder_ / "broken.gdb/Roads", std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(platform::CatalogLocationOf(path));
  }
}

// Sorting ignores case: Rivers.shp follows maps, though a plain byte order would put the capital R
// first. The hidden folder and notes.txt are left out, and broken.gdb is listed as a geodatabase
// by its name alone.
TEST_F(QtCatalogSaveDialog, ListsFoldersGeodatabasesAndShapefilesSortedWithoutCase) {
  const auto entries = platform::CatalogEntries(folder_.Path());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "broken.gdb");
  EXPECT_EQ(entries[0].kind, CatalogEntryKind::FileGeodatabase);
  EXPECT_EQ(entries[1].name, "city.gdb");
  EXPECT_EQ(entries[1].kind, CatalogEntryKind::FileGeodatabase);
  EXPECT_EQ(entries[1].path, folder_ / "city.gdb");
  EXPECT_EQ(entries[2].name, "maps");
  EXPECT_EQ(entries[2].kind, CatalogEntryKind::Folder);
  EXPECT_EQ(entries[3].name, "Rivers.shp");
  EXPECT_EQ(entries[3].kind, CatalogEntryKind::Shapefile);

  // Inside a geodatabase the entries are its feature datasets, each with its stored name and full
  // path; a feature dataset lists nothing further.
  const auto datasets = platform::CatalogEntries(folder_ / "city.gdb");
  ASSERT_EQ(datasets.size(), 1u);
  EXPECT_EQ(datasets[0].kind, CatalogEntryKind::FeatureDataset);
  EXPECT_EQ(datasets[0].name, "Roads");
  EXPECT_EQ(datasets[0].path, folder_ / "city.gdb/Roads");
  EXPECT_TRUE(platform::CatalogEntries(folder_ / "city.gdb/Roads").empty());
}

// A geodatabase that cannot be opened and a path that does not exist each give one Unreadable
// entry carrying the path and a non-empty reason, instead of throwing.
TEST_F(QtCatalogSaveDialog, WhatCannotBeReadIsListedAsUnreadable) {
  for (const std::string& path : {folder_ / "broken.gdb", folder_ / "missing"}) {
    SCOPED_TRACE(path);
    std::vector<platform::CatalogEntry> entries;
    ASSERT_NO_THROW(entries = platform::CatalogEntries(path));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, CatalogEntryKind::Unreadable);
    EXPECT_EQ(entries[0].path, path);
    EXPECT_FALSE(entries[0].reason.empty());
  }
}

// Folders and geodatabases open as they are; unknown outputs and shapefiles open in what holds
// them; missing folders climb to the nearest existing one; a dataset matched in any case opens
// under its stored name; an empty or relative path gives no start.
TEST_F(QtCatalogSaveDialog, BrowsingStartsAtTheNearestLocationThatCanBeBrowsed) {
  std::filesystem::create_directory(folder_ / "maps/old");
  std::filesystem::remove(folder_ / "maps/old");  // a folder since removed
  const struct {
    std::string given;
    std::optional<std::string> start;
  } cases[] = {
      {folder_ / "maps", folder_ / "maps"},
      {folder_ / "maps/", folder_ / "maps"},
      {folder_ / "maps/out_2.shp", folder_ / "maps"},       // an output not written yet
      {folder_ / "Rivers.shp", folder_.Path()},             // a shapefile: its folder
      {folder_ / "maps/old/deeper/out", folder_ / "maps"},  // the nearest folder still there
      {folder_ / "city.gdb", folder_ / "city.gdb"},
      {folder_ / "city.gdb/Label_Points", folder_ / "city.gdb"},
      {folder_ / "city.gdb/Roads/Label_Points", folder_ / "city.gdb/Roads"},
      {folder_ / "city.gdb/roads", folder_ / "city.gdb/Roads"},  // the stored name
      {"", std::nullopt},
      {"relative/out", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(platform::BrowseStartFor(c.given), c.start);
  }
}

// Finds the visible top-level dialog by its object name, so other windows open at the time are not
// taken for it; nullptr when none is showing.
QDialog* OpenDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w);
        d && d->isVisible() && d->objectName() == QStringLiteral("catalogSaveDialog"))
      return d;
  return nullptr;
}

// Closes a dialog left open by a failed step, so that a failing test cannot hang.
void CloseLeftOpenDialogLater() {
  // The timer fires inside a later modal loop, and rejecting the dialog makes DoModalSave return;
  // it does nothing if no such dialog is visible by then.
  QTimer::singleShot(5000, [] {
    if (QDialog* window = OpenDialog()) window->reject();
  });
}

// Looks for an exact match in the first column and gives the first match, or nullptr when the list
// has none.
QTreeWidgetItem* ItemNamed(QTreeWidget* list, const QString& name) {
  const auto found = list->findItems(name, Qt::MatchExactly, 0);
  return found.isEmpty() ? nullptr : found.front();
}

TEST_F(QtCatalogSaveDialog, DialogSavesIntoTheFeatureDatasetBrowsedTo) {
  quillon::test::EnsureQtApplication();
  platform::QtCatalogSaveDialog dialog(folder_.Path());
  dialog.SetTitle("Save Converted Features");
  dialog.SetButtonCaption("Enter");
  QString shownTitle, shownCaption;
  bool saveEnabledWithoutName = true;
  CloseLeftOpenDialogLater();
  // DoModalSave blocks in its own event loop, so the user's actions run from a zero-delay timer
  // once the dialog is up; a failing ASSERT in here only leaves the lambda, which is why the guard
  // timer is armed first.
  QTimer::singleShot(0, [&] {
    QDialog* window = OpenDialog();
    ASSERT_NE(window, nullptr);
    shownTitle = window->windowTitle();
    auto* save = window->findChild<QPushButton*>(QStringLiteral("save"));
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("entries"));
    auto* name = window->findChild<QLineEdit*>(QStringLiteral("name"));
    shownCaption = save->text();
    // Read before any name is typed: the save button is expected to be disabled while the name is
    // empty.
    saveEnabledWithoutName = save->isEnabled();
    QTreeWidgetItem* gdb = ItemNamed(list, QStringLiteral("city.gdb"));
    ASSERT_NE(gdb, nullptr);
    // Emitting the double-click signal opens the item as a user's double click would; the list
    // then shows the geodatabase's contents, where Roads is looked for next.
    emit list->itemDoubleClicked(gdb, 0);
    QTreeWidgetItem* roads = ItemNamed(list, QStringLiteral("Roads"));
    ASSERT_NE(roads, nullptr);
    emit list->itemDoubleClicked(roads, 0);
    // The spaces around the typed name are not kept: Name() gives Streets.
    name->setText(QStringLiteral(" Streets "));
    save->click();
  });
  ASSERT_TRUE(dialog.DoModalSave(0));
  EXPECT_EQ(shownTitle, QStringLiteral("Save Converted Features"));
  EXPECT_EQ(shownCaption, QStringLiteral("Enter"));
  EXPECT_FALSE(saveEnabledWithoutName);
  EXPECT_EQ(dialog.Name(), "Streets");
  // The final location is the feature dataset browsed into, not the geodatabase holding it.
  const platform::CatalogLocation chosen = dialog.FinalLocation();
  EXPECT_EQ(chosen.category, category::kFileGdbFeatureDataset);
  EXPECT_EQ(chosen.datasetWorkspacePath, folder_ / "city.gdb");
  EXPECT_EQ(chosen.datasetName, "Roads");
}

TEST_F(QtCatalogSaveDialog, DialogOpensAtTheStartingLocationWithThePresetName) {
  quillon::test::EnsureQtApplication();
  platform::QtCatalogSaveDialog dialog(folder_ / "maps");
  dialog.SetName("Label_Points");
  // This overrides the constructor's folder; Label_Points_2 does not exist, so browsing starts at
  // Roads, the nearest place that can be browsed.
  dialog.SetStartingLocation(folder_ / "city.gdb/Roads/Label_Points_2");
  QString lookIn, name;
  bool saveEnabled = false;
  CloseLeftOpenDialogLater();
  QTimer::singleShot(0, [&] {
    QDialog* window = OpenDialog();
    ASSERT_NE(window, nullptr);
    lookIn = window->findChild<QLineEdit*>(QStringLiteral("lookIn"))->text();
    name = window->findChild<QLineEdit*>(QStringLiteral("name"))->text();
    auto* save = window->findChild<QPushButton*>(QStringLiteral("save"));
    saveEnabled = save->isEnabled();
    save->click();
  });
  ASSERT_TRUE(dialog.DoModalSave(0));
  EXPECT_EQ(lookIn.toStdString(), folder_ / "city.gdb/Roads");
  EXPECT_EQ(name, QStringLiteral("Label_Points"));
  EXPECT_TRUE(saveEnabled);  // the preset name can be saved as it is
  EXPECT_EQ(dialog.Name(), "Label_Points");
  EXPECT_EQ(dialog.FinalLocation().category, category::kFileGdbFeatureDataset);

  // A relative starting location names no place: browsing starts in the constructor's folder.
  dialog.SetStartingLocation("not/absolute");
  CloseLeftOpenDialogLater();
  QTimer::singleShot(0, [&] {
    QDialog* window = OpenDialog();
    ASSERT_NE(window, nullptr);
    lookIn = window->findChild<QLineEdit*>(QStringLiteral("lookIn"))->text();
    window->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  });
  // Cancel makes DoModalSave return false.
  EXPECT_FALSE(dialog.DoModalSave(0));
  EXPECT_EQ(lookIn.toStdString(), folder_ / "maps");
}

TEST_F(QtCatalogSaveDialog, DialogSelectingAShapefileTakesItsNameAndCancelGivesFalse) {
  quillon::test::EnsureQtApplication();
  platform::QtCatalogSaveDialog dialog(folder_.Path());
  CloseLeftOpenDialogLater();
  QTimer::singleShot(0, [&] {
    QDialog* window = OpenDialog();
    ASSERT_NE(window, nullptr);
    auto* list = window->findChild<QTreeWidget*>(QStringLiteral("entries"));
    // Only selecting the shapefile, with no name typed, is enough for save: the name is taken from
    // the entry without its extension.
    list->setCurrentItem(ItemNamed(list, QStringLiteral("Rivers.shp")));
    window->findChild<QPushButton*>(QStringLiteral("save"))->click();
  });
  ASSERT_TRUE(dialog.DoModalSave(0));
  EXPECT_EQ(dialog.Name(), "Rivers");
  EXPECT_EQ(dialog.FinalLocation().category, category::kShapefile);
  EXPECT_EQ(dialog.FinalLocation().datasetWorkspacePath, folder_.Path());

  CloseLeftOpenDialogLater();
  QTimer::singleShot(0, [&] {
    QDialog* window = OpenDialog();
    ASSERT_NE(window, nullptr);
    // A name typed before cancelling does not survive: after cancel Name() and the final
    // location's category are empty, even though the previous run saved.
    window->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("x"));
    window->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  });
  EXPECT_FALSE(dialog.DoModalSave(0));
  EXPECT_EQ(dialog.Name(), "");
  EXPECT_EQ(dialog.FinalLocation().category, "");
}

}  // namespace
