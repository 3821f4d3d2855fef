// File-geodatabase classes under interrupted writes: a writer killed between two flushes (a
// forked child that ends with _exit in the middle of its rows, so that nothing of it is closed or
// synced) must leave a class that plain OGR reads with the rows of its last flush and nothing of
// its work behind once the geodatabase is opened again; an update whose row cannot be written
// (a file-size limit, as a full disk) must leave every row with the values of the last flush and
// say so; a class that a writer left unreadable is
// reported as damaged when opened, never shown as empty; and the backup folder of GDAL's emulated
// transactions, which earlier builds used, is resolved when the geodatabase is opened.
#include <ogrsf_frmts.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Error.h"
#include "platform/geodatabase/GeodatabaseTestSupport.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The rows of the class as plain OGR reads them; nullopt when the class is missing or any read
// fails (a class plain OGR lists but cannot read).
std::optional<long long> ReadableRows(const std::string& gdb, const std::string& name) {
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx(gdb.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  std::optional<long long> rows;
  if (ds != nullptr) {
    if (OGRLayer* layer = ds->GetLayerByName(name.c_str())) {
      long long read = 0;
      while (OGRFeatureUniquePtr feature{layer->GetNextFeature()}) ++read;
      if (CPLGetLastErrorType() < CE_Failure && *layer->GetFIDColumn() != '\0' &&
          layer->GetFeatureCount(TRUE) == read)
        rows = read;
    }
    GDALClose(ds);
  }
  CPLPopErrorHandler();
  return rows;
}

// Hidden folders the writers leave in the geodatabase (their names).
std::vector<std::string> HiddenFolders(const std::string& gdb) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(gdb))
    if (item.is_directory() && item.path().filename().string().starts_with("."))
      names.push_back(item.path().filename().string());
  return names;
}

// Runs body in a forked child that ends with _exit(0) right after it (or within it), as a kill
// would end it: nothing is closed, synced or destroyed. Fails the test when the child does not
// get there.
void RunAndVanish(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    try {
      body();
    } catch (...) {
      _exit(3);
    }
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed early";
}

// Plain OGR adds `count` points to the class; within an emulated transaction when asked.
void AddPointsWithOgr(const std::string& gdb, const std::string& name, int count,
                      bool transaction) {
  GDALAllRegister();
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx(gdb.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
  if (ds == nullptr) throw std::runtime_error("no gdb");
  OGRLayer* layer = ds->GetLayerByName(name.c_str());
  if (layer == nullptr) throw std::runtime_error("no layer");
  if (transaction && ds->StartTransaction(TRUE) != OGRERR_NONE)
    throw std::runtime_error("no transaction");
  for (int i = 0; i < count; ++i) {
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetGeometryDirectly(new OGRPoint(i % 100, i / 100));
    if (layer->CreateFeature(&feature) != OGRERR_NONE) throw std::runtime_error("no row");
  }
}

class GeodatabaseWrites : public GeodatabaseTest {
 protected:
  // A geodatabase with the point class "points" of `rows` rows and the class "other" of 5.
  std::string MakeGeodatabase(int rows) {
    const std::string gdb = folder_ / "data.gdb";
    std::vector<std::string> points;
    for (int i = 0; i < rows; ++i)
      points.push_back("POINT (" + std::to_string(i) + " " + std::to_string(i % 7) + ")");
    WriteWithOgr(gdb, "OpenFileGDB", "points", wkbPoint, points, "EPSG:32633");
    WriteWithOgr(gdb, "OpenFileGDB", "other", wkbPoint,
                 {"POINT (1 1)", "POINT (2 2)", "POINT (3 3)", "POINT (4 4)", "POINT (5 5)"},
                 "EPSG:32633");
    return gdb;
  }
};

// A writer killed between two flushes: the class reads with the rows of its last flush, the
// other class as it was, and the working copy left behind goes when the geodatabase is next
// opened. GDAL's emulated transaction used to leave the class unreadable and its backup folder.
TEST_F(GeodatabaseWrites, AWriterKilledBetweenFlushesLeavesTheRowsOfItsLastFlush) {
  const std::string gdb = MakeGeodatabase(10);
  RunAndVanish([&] {
    auto points = platform::OpenFeatureClassFromPath(gdb, WorkspaceType::FileGeodatabase, "points");
    auto cursor = points->Insert(true);
    auto buffer = points->CreateFeatureBuffer();
    auto point = std::make_shared<platform::Point>();
    for (int i = 0; i < 5000; ++i) {
      point->PutCoords(i, -i);
      buffer->SetShape(point);
      cursor->InsertFeature(*buffer);
      if (i + 1 == 1000) cursor->Flush();
    }
    _exit(0);  // while the cursor is open, as a kill would end it
  });
  EXPECT_EQ(ReadableRows(gdb, "points"), 1010);
  EXPECT_EQ(ReadableRows(gdb, "other"), 5);
  EXPECT_THAT(HiddenFolders(gdb), ::testing::Each(::testing::Not(HasSubstr("ogrtransaction"))));

  auto workspace = WorkspaceFactory(WorkspaceType::FileGeodatabase).OpenFromFile(gdb);
  EXPECT_THAT(HiddenFolders(gdb), ::testing::IsEmpty());
  EXPECT_EQ(workspace->OpenFeatureClass("points")->FeatureCount(), 1010);
}

// Updates whose rows grow (fields added, then given values) under a file-size limit that the
// working copy soon outgrows: the update of some row fails, saying that the class keeps the
// values of its last flush, and so does the cursor's next Flush; every row then reads with
// plain OGR, those of the flushes with their new values and the others with none. GDAL's
// writer, in place, lost the row whose update failed. Deletes before the failure in the same
// copy are dropped with it.
TEST_F(GeodatabaseWrites, AFailedUpdateLeavesEveryRowWithTheValuesOfTheLastFlush) {
  constexpr int kRows = 3000;
  constexpr int kFlushEvery = 500;
  const std::string gdb = MakeGeodatabase(kRows);
  auto points = platform::OpenFeatureClassFromPath(gdb, WorkspaceType::FileGeodatabase, "points");
  for (const char* name : {"A", "B", "C", "D"})
    points->AddField(MakeField(name, FieldType::Double, 16, 12));
  std::uintmax_t largest = 0;
  for (const auto& item : fs::directory_iterator(gdb))
    if (item.is_regular_file()) largest = std::max(largest, item.file_size());
  points.reset();

  RunAndVanish([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t size = largest + 60000;
    const rlimit limit{size, size};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    auto featureClass =
        platform::OpenFeatureClassFromPath(gdb, WorkspaceType::FileGeodatabase, "points");
    auto cursor = featureClass->Update(nullptr, false);
    int updated = 0;
    try {
      while (auto feature = cursor->NextFeature()) {
        if (feature->OID() == 2) {
          cursor->DeleteRow();  // in the copy of the first flush: published with it
          continue;
        }
        for (const char* name : {"A", "B", "C", "D"})
          feature->SetValue(featureClass->FindField(name),
                            platform::Variant{static_cast<double>(feature->OID())});
        cursor->UpdateFeature(*feature);
        if (++updated % kFlushEvery == 0) cursor->Flush();
      }
      _exit(4);  // the limit was never reached
    } catch (const platform::Error& error) {
      if (error.Description().find("could not be updated") == std::string::npos ||
          error.Description().find("keeps the rows and values it held at its last flush") ==
              std::string::npos)
        _exit(5);
    }
    try {
      cursor->Flush();
      _exit(6);  // the flush did not say that the rows since the last one are gone
    } catch (const platform::Error&) {
    }
    _exit(0);
  });
  EXPECT_EQ(ReadableRows(gdb, "points"), kRows - 1);
  int updated = 0;
  for (const auto& row : ReadWithOgr(gdb, "points")) {
    EXPECT_FALSE(row.wkt.empty()) << "row " << row.fid;
    if (row.values.at("A") == "<null>") continue;
    ++updated;
    for (const char* name : {"A", "B", "C", "D"})
      EXPECT_EQ(std::stod(row.values.at(name)), static_cast<double>(row.fid)) << row.fid;
  }
  EXPECT_GT(updated, 0) << "no flush came before the failure";
  EXPECT_EQ(updated % kFlushEvery, 0) << "values written after the last flush stayed";
  EXPECT_THAT(HiddenFolders(gdb), ::testing::IsEmpty());
}

// A class that a killed writer left unreadable is reported as damaged when it is opened, by
// name, instead of being shown without rows; the other classes open as before.
TEST_F(GeodatabaseWrites, AClassThatCannotBeReadIsReportedAsDamaged) {
  const std::string gdb = MakeGeodatabase(10);
  RunAndVanish([&] { AddPointsWithOgr(gdb, "points", 5000, false); });
  ASSERT_EQ(ReadableRows(gdb, "points"), std::nullopt) << "the fixture is not damaged";

  auto workspace = WorkspaceFactory(WorkspaceType::FileGeodatabase).OpenFromFile(gdb);
  try {
    workspace->OpenFeatureClass("points");
    ADD_FAILURE() << "a damaged class opened";
  } catch (const platform::Error& error) {
    EXPECT_THAT(error.Description(), HasSubstr("'points'"));
    EXPECT_THAT(error.Description(), HasSubstr("is damaged and cannot be read"));
  }
  EXPECT_EQ(workspace->OpenFeatureClass("other")->FeatureCount(), 5);
}

// GDAL's transaction backup folder left by a killed writer of an earlier build: opening the
// geodatabase restores a class that cannot be read from its copy there (the rows before the
// transaction), keeps a class that reads (the kill came before the transaction changed it), and
// removes the folder either way.
TEST_F(GeodatabaseWrites, ATransactionBackupLeftBehindIsResolvedOnOpening) {
  struct Case {
    const char* name;
    int added;  // rows the killed transaction was adding (0: it changed nothing yet)
  };
  for (const Case& c :
       {Case{"the class was left unreadable", 5000}, Case{"the class was not changed yet", 0}}) {
    SCOPED_TRACE(c.name);
    const std::string gdb = MakeGeodatabase(10);
    RunAndVanish([&] {
      AddPointsWithOgr(gdb, "points", c.added, true);
      if (c.added == 0) {
        // A transaction that had copied the class into its backup and written nothing yet.
        fs::create_directory(gdb + "/.ogrtransaction_backup");
        for (const auto& item : fs::directory_iterator(gdb))
          if (item.path().filename().string().starts_with("a00000009."))
            fs::copy_file(item.path(),
                          gdb + "/.ogrtransaction_backup/" + item.path().filename().string());
      }
    });
    ASSERT_TRUE(fs::exists(gdb + "/.ogrtransaction_backup"));
    if (c.added > 0) {
      ASSERT_EQ(ReadableRows(gdb, "points"), std::nullopt) << "the fixture is not damaged";
    }

    auto workspace = WorkspaceFactory(WorkspaceType::FileGeodatabase).OpenFromFile(gdb);
    EXPECT_EQ(workspace->OpenFeatureClass("points")->FeatureCount(), 10);
    EXPECT_EQ(workspace->OpenFeatureClass("other")->FeatureCount(), 5);
    EXPECT_FALSE(fs::exists(gdb + "/.ogrtransaction_backup"));
    EXPECT_EQ(ReadableRows(gdb, "points"), 10);
    workspace.reset();
    fs::remove_all(gdb);
  }
}

}  // namespace
}  // namespace quillon::test
