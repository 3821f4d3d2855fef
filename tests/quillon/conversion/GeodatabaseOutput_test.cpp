// Shapes to Vertices into a file geodatabase, stopped from outside: a run in its own process
// (tests/helpers/gdb_conversion_runner) converts a polygon class of the geodatabase into a new
// class of the same geodatabase. It is killed with SIGKILL at instants spread over the run, or
// runs with a file-size limit (RLIMIT_FSIZE) that its output outgrows. Afterwards plain OGR must
// open the geodatabase with the input class as it was, and the output class must be absent or
// read whole with the vertices of a whole number of records, numbered 1, 2, ... in order (the
// rows of its last flush); nothing of an emulated transaction may be left, and a failure report
// may name as saved only a class that reads, with the count it holds. GDAL's emulated
// transactions used to leave, in a few kills out of eight and on a full disk, a class that plain
// OGR lists but cannot read.
#include <fcntl.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/geodatabase/Geodatabase.h"
#include "support/ChildRun.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPolygons = 12000;
constexpr int kRingVertices = 21;  // 20 corners and the closing vertex: 21 output points each

// The input: kPolygons 20-gons in the class "blobs" of a new geodatabase.
void WriteInput(const std::string& gdb) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
  ASSERT_NE(driver, nullptr);
  GDALDataset* ds = driver->Create(gdb.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRSpatialReference utm;
  utm.importFromEPSG(32633);
  OGRLayer* layer = ds->CreateLayer("blobs", &utm, wkbMultiPolygon, nullptr);
  ASSERT_NE(layer, nullptr);
  for (int i = 0; i < kPolygons; ++i) {
    auto* ring = new OGRLinearRing;
    const double cx = 400000.0 + (i % 100) * 50.0, cy = 5000000.0 + (i / 100) * 50.0;
    for (int k = 0; k < kRingVertices - 1; ++k) {
      const double a = -2 * std::numbers::pi * k / (kRingVertices - 1);  // clockwise
      ring->addPoint(cx + 10 * std::cos(a), cy + 10 * std::sin(a));
    }
    ring->closeRings();
    auto* polygon = new OGRPolygon;
    polygon->addRingDirectly(ring);
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetGeometryDirectly(polygon);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  GDALClose(ds);
}

// Runs the helper on the geodatabase; kills it after `delay` (never when negative) and runs it
// with a file-size limit of `sizeLimit` bytes when that is positive. Gives the wait status and
// what it printed.
int RunRunner(const std::string& gdb, std::chrono::duration<double> delay, rlim_t sizeLimit,
              std::string* report) {
  return quillon::test::RunChild(
      [&] {
        if (sizeLimit > 0) {
          // Writes past the limit fail with EFBIG instead of ending the process.
          signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{sizeLimit, sizeLimit};
          setrlimit(RLIMIT_FSIZE, &limit);
        }
        execl(QUILLON_GDB_CONVERSION_RUNNER, QUILLON_GDB_CONVERSION_RUNNER, gdb.c_str(), "blobs",
              "verts", static_cast<char*>(nullptr));
      },
      delay, report);
}

struct Outcome {
  std::optional<long long> outputRows;  // nullopt: no output class
};

// Checks the geodatabase with plain OGR (see the head of this file); gives the output's rows.
Outcome ExpectReadable(const std::string& gdb) {
  Outcome outcome;
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx(gdb.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  EXPECT_NE(ds, nullptr) << "the geodatabase does not open";
  if (ds == nullptr) {
    CPLPopErrorHandler();
    return outcome;
  }
  OGRLayer* blobs = ds->GetLayerByName("blobs");
  EXPECT_NE(blobs, nullptr);
  if (blobs != nullptr) {
    long long read = 0;
    while (OGRFeatureUniquePtr feature{blobs->GetNextFeature()}) {
      const OGRGeometry* shape = feature->GetGeometryRef();
      if (shape != nullptr && !shape->IsEmpty()) ++read;
    }
    EXPECT_EQ(read, kPolygons) << "the input class changed";
    EXPECT_LT(CPLGetLastErrorType(), CE_Failure) << CPLGetLastErrorMsg();
  }
  if (OGRLayer* verts = ds->GetLayerByName("verts")) {
    CPLErrorReset();
    EXPECT_STRNE(verts->GetFIDColumn(), "") << "the output class cannot be read";
    const int id = verts->GetLayerDefn()->GetFieldIndex("Uniq_ID");
    EXPECT_GE(id, 0);
    long long read = 0, misnumbered = 0;
    while (OGRFeatureUniquePtr feature{verts->GetNextFeature()}) {
      ++read;
      if (id < 0 || feature->GetFieldAsInteger64(id) != read ||
          feature->GetGeometryRef() == nullptr)
        ++misnumbered;
    }
    EXPECT_LT(CPLGetLastErrorType(), CE_Failure) << CPLGetLastErrorMsg();
    EXPECT_EQ(misnumbered, 0);
    EXPECT_EQ(read, verts->GetFeatureCount(TRUE));
    EXPECT_EQ(read % kRingVertices, 0) << read << " rows: not the vertices of whole records";
    outcome.outputRows = read;
  }
  GDALClose(ds);
  CPLPopErrorHandler();
  EXPECT_FALSE(fs::exists(gdb + "/.ogrtransaction_backup"));
  return outcome;
}

class GeodatabaseOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = folder_ / "source.gdb";
    WriteInput(source_);
  }
  std::string Copy(const std::string& name) {
    const std::string gdb = folder_ / (name + ".gdb");
    fs::copy(source_, gdb);
    return gdb;
  }

  quillon::test::TempFolder folder_;
  std::string source_;
};

TEST_F(GeodatabaseOutput, EveryKillLeavesTheOutputAbsentOrReadable) {
  const std::string whole = Copy("whole");
  const auto start = Clock::now();
  ASSERT_EQ(RunRunner(whole, std::chrono::duration<double>(-1), 0, nullptr), 0)
      << "the whole run failed";
  const std::chrono::duration<double> duration = Clock::now() - start;
  EXPECT_EQ(ExpectReadable(whole).outputRows, kPolygons * kRingVertices);

  const std::vector<double> fractions = {0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  int killed = 0;
  for (std::size_t k = 0; k < fractions.size(); ++k) {
    SCOPED_TRACE("killed after " + std::to_string(fractions[k] * duration.count()) + " s of " +
                 std::to_string(duration.count()) + " s");
    const std::string run = Copy("kill" + std::to_string(k));
    if (WIFSIGNALED(RunRunner(run, fractions[k] * duration, 0, nullptr))) ++killed;
    ExpectReadable(run);
    // What the killed writer left is removed when the geodatabase is opened again.
    auto workspace =
        platform::WorkspaceFactory(platform::WorkspaceType::FileGeodatabase).OpenFromFile(run);
    for (const auto& item : fs::directory_iterator(run))
      EXPECT_FALSE(item.is_directory()) << item.path() << " was left in the geodatabase";
    workspace.reset();
    fs::remove_all(run);
  }
  EXPECT_GE(killed, static_cast<int>(fractions.size()) / 2) << "most runs ended before the kill";
}

// A file-size limit that the output outgrows after its first flush: the run fails, and its
// report names the output as saved with the count plain OGR reads in it.
TEST_F(GeodatabaseOutput, AFullDiskLeavesAReadableOutputAndSaysWhatItHolds) {
  const std::string whole = Copy("whole");
  ASSERT_EQ(RunRunner(whole, std::chrono::duration<double>(-1), 0, nullptr), 0);
  // The output's table for all rows; the limit lets about a third of them through.
  std::uintmax_t table = 0;
  for (const auto& item : fs::directory_iterator(whole))
    if (item.path().extension() == ".gdbtable") table = std::max(table, item.file_size());
  ASSERT_GT(table, 0u);

  const std::string limited = Copy("limited");
  std::string report;
  const int status = RunRunner(limited, std::chrono::duration<double>(-1), table / 3, &report);
  ASSERT_TRUE(WIFEXITED(status)) << "the run did not end by itself";
  EXPECT_EQ(WEXITSTATUS(status), 1) << report;
  EXPECT_THAT(report, ::testing::HasSubstr("Shapes to Vertices Failed"));
  const Outcome outcome = ExpectReadable(limited);
  std::smatch contains;
  if (std::regex_search(report, contains, std::regex("Contains ([0-9]+) vertex points"))) {
    EXPECT_THAT(report, ::testing::HasSubstr("Partial output saved to " + limited + "/verts"));
    ASSERT_TRUE(outcome.outputRows.has_value()) << report;
    EXPECT_EQ(std::to_string(*outcome.outputRows), contains[1].str());
    EXPECT_GT(*outcome.outputRows, 0) << "the first flush was not kept";
    EXPECT_THAT(report, ::testing::HasSubstr("The rows written last could not be saved"));
  } else {
    ADD_FAILURE() << "the report names no partial output: " << report;
  }
  for (const auto& item : fs::directory_iterator(limited))
    EXPECT_FALSE(item.is_directory()) << item.path() << " was left in the geodatabase";
}

}  // namespace
