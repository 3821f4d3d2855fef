// Calculate Geometry on a disk that fills up, and killed, on a file-geodatabase class and a
// shapefile of 20,000 polygons (more than one flush batch of the run's update cursor): a run in
// its own process (tests/helpers/calc_geometry_runner) adds several result fields, then writes
// them. Each class sits on a small tmpfs of its own with 4 KB, a quarter, half, once, one and a
// half or two and a half times the class's size left over (a file-geodatabase class needs room
// for its working copy: the smaller amounts fail while the fields are added, the larger ones
// during the update), or is killed at instants spread over a run. Afterwards plain OGR
// must read every record with its shape, and each result field (where the run added it) must
// hold in every record either no value (the record kept its old values) or the value a whole
// run writes; a run that did not end well must have said it failed, and the count of records it
// says were written must be the count that holds new values. A file-geodatabase update used to
// lose the row whose write failed (19,999 of 20,000 rows read back).
#include <fcntl.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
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

constexpr int kPolygons = 20000;

struct Format {
  const char* name;
  const char* driver;
  const char* location;  // the class's path within its folder: the .gdb or the .shp
  const char* layer;
};
const Format kGeodatabase{"file geodatabase", "OpenFileGDB", "data.gdb", "polys"};
const Format kShapefile{"shapefile", "ESRI Shapefile", "polys.shp", "polys"};

// kPolygons squares with a text field, in UTM zone 33.
void WritePolygons(const Format& format, const std::string& folder) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(format.driver);
  ASSERT_NE(driver, nullptr);
  GDALDataset* ds =
      driver->Create((folder + "/" + format.location).c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRSpatialReference utm;
  utm.importFromEPSG(32633);
  OGRLayer* layer = ds->CreateLayer(format.layer, &utm, wkbPolygon, nullptr);
  ASSERT_NE(layer, nullptr);
  OGRFieldDefn name("NAME", OFTString);
  name.SetWidth(12);
  ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
  for (int i = 0; i < kPolygons; ++i) {
    const double x = 400000.0 + (i % 200) * 100.0, y = 5000000.0 + (i / 200) * 100.0;
    auto* ring = new OGRLinearRing;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {0, 50}, {50, 50}, {50, 0}, {0, 0}})
      ring->addPoint(x + dx, y + dy);
    auto* polygon = new OGRPolygon;
    polygon->addRingDirectly(ring);
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField(0, ("p" + std::to_string(i)).c_str());
    feature.SetGeometryDirectly(polygon);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  GDALClose(ds);
}

// The bytes the class's files take on a file system of 4 KB blocks.
std::uintmax_t ClassBytes(const std::string& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    if (item.is_regular_file()) bytes += (item.file_size() + 4095) / 4096 * 4096;
  return bytes;
}

// Runs the helper on the class in folder; kills it after `delay` when that is not negative.
// Gives the wait status and what it printed.
int RunRunner(const Format& format, const std::string& folder, std::chrono::duration<double> delay,
              std::string* report) {
  const std::string workspace =
      format.driver == kGeodatabase.driver ? folder + "/" + format.location : folder;
  return quillon::test::RunChild(
      [&] {
        execl(QUILLON_CALC_GEOMETRY_RUNNER, QUILLON_CALC_GEOMETRY_RUNNER, workspace.c_str(),
              format.layer, static_cast<char*>(nullptr));
      },
      delay, report);
}

// Every record's result values by FID (field name -> value).
using Values = std::map<long long, std::map<std::string, double>>;

// Reads the class with plain OGR: every record must read with its shape and its NAME; gives the
// result values (fields after NAME that hold a value).
Values ExpectEveryRecordReadable(const Format& format, const std::string& folder) {
  Values values;
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
  GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx((folder + "/" + format.location).c_str(),
                                                       GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr,
                                                       nullptr, nullptr));
  EXPECT_NE(ds, nullptr) << "the class does not open";
  if (ds == nullptr) {
    CPLPopErrorHandler();
    return values;
  }
  OGRLayer* layer = ds->GetLayerByName(format.layer);
  EXPECT_NE(layer, nullptr);
  if (layer != nullptr) {
    OGRFeatureDefn* defn = layer->GetLayerDefn();
    const int name = defn->GetFieldIndex("NAME");
    EXPECT_GE(name, 0);
    int read = 0, bad = 0;
    while (OGRFeatureUniquePtr feature{layer->GetNextFeature()}) {
      ++read;
      const OGRGeometry* shape = feature->GetGeometryRef();
      const long long fid = feature->GetFID();
      const long long index = format.driver == kGeodatabase.driver ? fid - 1 : fid;
      if (shape == nullptr || shape->IsEmpty() ||
          feature->GetFieldAsString(name) != "p" + std::to_string(index))
        if (bad++ < 3) ADD_FAILURE() << "record " << fid << " lost its shape or name";
      for (int f = 0; f < defn->GetFieldCount(); ++f)
        if (f != name && feature->IsFieldSetAndNotNull(f))
          values[fid][defn->GetFieldDefn(f)->GetNameRef()] = feature->GetFieldAsDouble(f);
    }
    EXPECT_LT(CPLGetLastErrorType(), CE_Failure) << CPLGetLastErrorMsg();
    EXPECT_EQ(read, kPolygons) << "records that cannot be read";
    EXPECT_EQ(layer->GetFeatureCount(TRUE), kPolygons);
  }
  GDALClose(ds);
  CPLPopErrorHandler();
  return values;
}

// A shapefile's new numeric cells hold 0 until they are written; such a record counts as old.
bool HoldsNewValues(const std::map<std::string, double>& record) {
  for (const auto& [field, value] : record)
    if (value != 0) return true;
  return false;
}

// Each record holds the whole run's values or its old ones; gives how many hold new ones.
int ExpectOldOrNewValues(const Values& stored, const Values& whole) {
  int updated = 0, wrong = 0;
  for (const auto& [fid, record] : stored) {
    if (!HoldsNewValues(record)) continue;
    ++updated;
    const auto expected = whole.find(fid);
    if (expected == whole.end() || expected->second != record)
      if (wrong++ < 3) ADD_FAILURE() << "record " << fid << " holds values of neither run";
  }
  return updated;
}

// A tmpfs mounted on a folder for the life of the object; Mounted() is false where mounting is
// not allowed.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::uintmax_t bytes) : folder_(folder) {
    fs::create_directories(folder);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }
  std::uintmax_t Free() const {
    struct statvfs info {};
    return ::statvfs(folder_.c_str(), &info) == 0 ? info.f_bavail * info.f_frsize : 0;
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

class CalcGeometryFullDisk : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    source_ = folder_ / "source";
    fs::create_directories(source_);
    WritePolygons(GetParam(), source_);
    // A whole run on the ordinary disk: the values every record gets.
    const std::string whole = folder_ / "whole";
    fs::copy(source_, whole, fs::copy_options::recursive);
    std::string report;
    const int status = RunRunner(GetParam(), whole, std::chrono::duration<double>(-1), &report);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the whole run failed";
    whole_ = ExpectEveryRecordReadable(GetParam(), whole);
    ASSERT_EQ(whole_.size(), static_cast<std::size_t>(kPolygons));
    ASSERT_GE(whole_.begin()->second.size(), 5u) << "the run wrote fewer than five fields";
  }

  quillon::test::TempFolder folder_;
  std::string source_;
  Values whole_;
};

TEST_P(CalcGeometryFullDisk, EveryRecordReadsWithItsOldOrNewValues) {
  const std::uintmax_t size = ClassBytes(source_);
  struct Room {
    const char* name;
    std::uintmax_t bytes;
  };
  for (const Room& room : {Room{"4 KB", 4096}, Room{"a quarter of the class", size / 4},
                           Room{"half the class", size / 2}, Room{"the whole class", size},
                           Room{"one and a half times the class", size * 3 / 2},
                           Room{"two and a half times the class", size * 5 / 2}}) {
    SCOPED_TRACE(std::string(GetParam().name) + " with " + room.name + " left over");
    const std::string disk = folder_ / "disk";
    SmallDisk small(disk, size + room.bytes);
    if (!small.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here (run as root)";
    fs::copy(source_, disk, fs::copy_options::recursive);
    SCOPED_TRACE(std::to_string(small.Free()) + " bytes free before the run");
    std::string report;
    const int status = RunRunner(GetParam(), disk, std::chrono::duration<double>(-1), &report);
    ASSERT_TRUE(WIFEXITED(status)) << "the run did not end by itself";
    const int updated = ExpectOldOrNewValues(ExpectEveryRecordReadable(GetParam(), disk), whole_);
    if (WEXITSTATUS(status) == 0) {
      EXPECT_THAT(report, ::testing::HasSubstr("Geometry Calculation Successful"));
      EXPECT_EQ(updated, kPolygons) << "a run that says it succeeded left old values";
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 1) << report;
      EXPECT_THAT(report, ::testing::Not(::testing::HasSubstr("Successful")));
      std::smatch written;
      if (std::regex_search(report, written,
                            std::regex("([0-9]+) of [0-9]+ features were written"))) {
        EXPECT_EQ(std::to_string(updated), written[1].str()) << "the report's count is wrong";
      }
    }
  }
}

// Kills at instants spread over a run (field adding, the update, its flushes): every record
// reads with its old or new values, and what the killed run left is removed when the
// geodatabase is opened again.
TEST_P(CalcGeometryFullDisk, EveryRecordReadsWhereverARunIsKilled) {
  const std::string timed = folder_ / "timed";
  fs::copy(source_, timed, fs::copy_options::recursive);
  const auto start = Clock::now();
  ASSERT_EQ(RunRunner(GetParam(), timed, std::chrono::duration<double>(-1), nullptr), 0);
  const std::chrono::duration<double> duration = Clock::now() - start;

  int killed = 0;
  const std::vector<double> fractions = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.85};
  for (std::size_t k = 0; k < fractions.size(); ++k) {
    SCOPED_TRACE("killed after " + std::to_string(fractions[k] * duration.count()) + " s of " +
                 std::to_string(duration.count()) + " s");
    const std::string run = folder_ / ("kill" + std::to_string(k));
    fs::copy(source_, run, fs::copy_options::recursive);
    if (WIFSIGNALED(RunRunner(GetParam(), run, fractions[k] * duration, nullptr))) ++killed;
    ExpectOldOrNewValues(ExpectEveryRecordReadable(GetParam(), run), whole_);
    if (GetParam().driver == kGeodatabase.driver) {
      const std::string gdb = run + "/" + GetParam().location;
      auto workspace =
          platform::WorkspaceFactory(platform::WorkspaceType::FileGeodatabase).OpenFromFile(gdb);
      for (const auto& item : fs::directory_iterator(gdb))
        EXPECT_FALSE(item.is_directory()) << item.path() << " was left in the geodatabase";
    }
    fs::remove_all(run);
  }
  EXPECT_GE(killed, static_cast<int>(fractions.size()) / 2) << "most runs ended before the kill";
}

INSTANTIATE_TEST_SUITE_P(Formats, CalcGeometryFullDisk, ::testing::Values(kGeodatabase, kShapefile),
                         [](const auto& format) {
                           return std::string(format.param.driver == kGeodatabase.driver
                                                  ? "FileGeodatabase"
                                                  : "Shapefile");
                         });

}  // namespace
