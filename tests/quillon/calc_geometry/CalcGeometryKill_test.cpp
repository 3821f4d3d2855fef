// Calculate Geometry killed before it ends: a run in its own process (tests/helpers/
// calc_geometry_runner) on a shapefile of 100,000 points adds several result fields, then writes
// them; it is killed with SIGKILL at many instants spread over the field adding and the update.
// After every kill the shapefile must open with plain OGR with every row readable: as many
// features as before, every attribute of every feature readable, the fields it had before
// unchanged. Adding a field used to rewrite the .dbf in place, and kills during it left a third of
// the rows unreadable.
#include <fcntl.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPoints = 100000;

// The rows as written first: NAME "p<i>", VALUE i / 4.
std::string NameOf(int i) { return "p" + std::to_string(i); }
double ValueOf(int i) { return i / 4.0; }

void WritePoints(const std::string& folder) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  ASSERT_NE(driver, nullptr);
  GDALDataset* ds = driver->Create((folder + "/pts.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRSpatialReference utm;
  utm.importFromEPSG(32633);
  OGRLayer* layer = ds->CreateLayer("pts", &utm, wkbPoint, nullptr);
  ASSERT_NE(layer, nullptr);
  OGRFieldDefn name("NAME", OFTString);
  name.SetWidth(12);
  OGRFieldDefn value("VALUE", OFTReal);
  value.SetWidth(19);
  value.SetPrecision(4);
  ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
  ASSERT_EQ(layer->CreateField(&value), OGRERR_NONE);
  for (int i = 0; i < kPoints; ++i) {
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField(0, NameOf(i).c_str());
    feature.SetField(1, ValueOf(i));
    feature.SetGeometryDirectly(new OGRPoint(400000.0 + i % 1000, 5000000.0 + i / 1000));
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  GDALClose(ds);
}

void CopyShapefile(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
    if (fs::exists(from + "/pts" + ext)) fs::copy_file(from + "/pts" + ext, to + "/pts" + ext);
}

// Starts the helper on folder, its output discarded; gives its process id (-1 when it could
// not be started).
pid_t StartRunner(const std::string& folder) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(QUILLON_CALC_GEOMETRY_RUNNER, QUILLON_CALC_GEOMETRY_RUNNER, folder.c_str(), "pts",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Runs the helper on folder and kills it after `delay` (never when delay is negative); returns
// the wait status.
int RunRunner(const std::string& folder, std::chrono::duration<double> delay) {
  const pid_t child = StartRunner(folder);
  if (child < 0) return -1;
  if (delay.count() >= 0) {
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// Runs the helper on folder and kills it `delay` after the hidden copy of the table that adding
// fields writes (".pts.quillon-*") first appears beside it; when no copy appears the run ends
// on its own. Returns the wait status.
int RunRunnerKilledAfterTheCopyAppears(const std::string& folder,
                                       std::chrono::duration<double> delay) {
  const pid_t child = StartRunner(folder);
  if (child < 0) return -1;
  int status = 0;
  for (;;) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    bool copy = false;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec))
      if (item.path().filename().string().find(".quillon-") != std::string::npos) copy = true;
    if (copy) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return status;
}

// The whole content of a file.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every row of the shapefile in folder as plain OGR reads it; gives the field names found.
void ExpectEveryRowReadable(const std::string& folder, std::vector<std::string>* fields) {
  CPLErrorReset();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx(
      (folder + "/pts.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  ASSERT_NE(ds, nullptr) << "the shapefile does not open";
  OGRLayer* layer = ds->GetLayer(0);
  OGRFeatureDefn* defn = layer->GetLayerDefn();
  for (int i = 0; i < defn->GetFieldCount(); ++i)
    fields->push_back(defn->GetFieldDefn(i)->GetNameRef());
  EXPECT_EQ(layer->GetFeatureCount(TRUE), kPoints);
  const int name = defn->GetFieldIndex("NAME");
  const int value = defn->GetFieldIndex("VALUE");
  ASSERT_EQ(name, 0);
  ASSERT_EQ(value, 1);
  int read = 0;
  int bad = 0;
  CPLErrorReset();
  while (OGRFeatureUniquePtr feature{layer->GetNextFeature()}) {
    const int i = static_cast<int>(feature->GetFID());
    bool ok = i == read && feature->GetFieldAsString(name) == NameOf(i) &&
              feature->GetFieldAsDouble(value) == ValueOf(i) &&
              feature->GetGeometryRef() != nullptr;
    for (int f = 2; f < defn->GetFieldCount(); ++f) (void)feature->GetFieldAsString(f);
    if (CPLGetLastErrorType() >= CE_Failure) ok = false;
    if (!ok && bad++ < 3) ADD_FAILURE() << "row " << read << " is not as it was";
    ++read;
  }
  EXPECT_EQ(read, kPoints) << "rows that could not be read";
  EXPECT_EQ(bad, 0) << "rows changed or unreadable";
  GDALClose(ds);
  CPLPopErrorHandler();
}

TEST(CalcGeometryKill, EveryRowStaysReadableWhereverARunIsKilled) {
  quillon::test::TempFolder folder;
  const std::string source = folder / "source";
  fs::create_directories(source);
  WritePoints(source);

  // A whole run: how long it takes and what it adds.
  const std::string whole = folder / "whole";
  CopyShapefile(source, whole);
  const auto start = Clock::now();
  const int status = RunRunner(whole, std::chrono::duration<double>(-1));
  const std::chrono::duration<double> duration = Clock::now() - start;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the whole run failed";
  std::vector<std::string> added;
  ExpectEveryRowReadable(whole, &added);
  ASSERT_GE(added.size(), 5u) << "the run added fewer than three result fields";

  // Kills: dense over the start (process start-up and field adding), then over the update.
  const std::vector<double> fractions = {0.05, 0.08, 0.11, 0.14, 0.17, 0.2, 0.23, 0.26,
                                         0.3,  0.35, 0.4,  0.5,  0.6,  0.7, 0.85, 0.95};
  int killed = 0;
  for (std::size_t k = 0; k < fractions.size(); ++k) {
    SCOPED_TRACE("killed after " + std::to_string(fractions[k] * duration.count()) + " s of " +
                 std::to_string(duration.count()) + " s");
    const std::string run = folder / ("kill" + std::to_string(k));
    CopyShapefile(source, run);
    const int killedStatus = RunRunner(run, fractions[k] * duration);
    if (WIFSIGNALED(killedStatus)) ++killed;
    std::vector<std::string> fields;
    ExpectEveryRowReadable(run, &fields);
    fs::remove_all(run);
  }
  EXPECT_GE(killed, static_cast<int>(fractions.size()) / 2) << "most runs ended before the kill";
}

// Kills while the result fields are added: the fields a run adds are added together, in one
// rewrite of the table, so that a kill leaves the table the run began with, byte for byte, or
// the one with every result field; never some of the fields. The kills come when the hidden
// copy of the table first appears and at delays after it that reach from the copy's writing,
// over its rename, into the update that follows.
TEST(CalcGeometryKill, AKillWhileFieldsAreAddedLeavesTheOldTableOrOneWithEveryField) {
  quillon::test::TempFolder folder;
  const std::string source = folder / "source";
  fs::create_directories(source);
  WritePoints(source);
  const std::string before = FileBytes(source + "/pts.dbf");

  const std::string whole = folder / "whole";
  CopyShapefile(source, whole);
  const int status = RunRunner(whole, std::chrono::duration<double>(-1));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the whole run failed";
  std::vector<std::string> everyField;
  ExpectEveryRowReadable(whole, &everyField);
  ASSERT_GE(everyField.size(), 5u) << "the run added fewer than three result fields";

  int oldTables = 0;
  for (const double milliseconds : {0.0, 1.0, 3.0, 10.0, 30.0, 60.0, 120.0, 250.0, 500.0, 1000.0}) {
    SCOPED_TRACE("killed " + std::to_string(milliseconds) + " ms after the copy appeared");
    const std::string run = folder / "killed";
    CopyShapefile(source, run);
    const int killedStatus =
        RunRunnerKilledAfterTheCopyAppears(run, std::chrono::duration<double>(milliseconds / 1e3));
    // On a busy machine the run may finish before a late kill, or the copy may come and go
    // between two looks: such a run must have ended well, with every field (checked below).
    if (!WIFSIGNALED(killedStatus)) {
      EXPECT_TRUE(WIFEXITED(killedStatus) && WEXITSTATUS(killedStatus) == 0)
          << "the run was neither killed nor ended well";
    }
    std::vector<std::string> fields;
    ExpectEveryRowReadable(run, &fields);
    if (FileBytes(run + "/pts.dbf") == before) {
      ++oldTables;
    } else {
      EXPECT_EQ(fields, everyField) << "the table holds some of the result fields, not all";
    }
    fs::remove_all(run);
  }
  EXPECT_GE(oldTables, 1) << "no kill came before the new table replaced the old one";
}

}  // namespace
