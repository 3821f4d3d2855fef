// Selection sets: an ordered set of OIDs with search and update cursors over it, filters
// applied on top, OIDs that no longer exist skipped.
#include "platform/geodatabase/SelectionSet.h"

#include <gtest/gtest.h>

#include "GeodatabaseTestSupport.h"

namespace {

using namespace quillon::test;

// Each workspace kind gets a class "pts" of 8 points written through OGR. A shapefile class is
// opened from the folder, a geodatabase class from data.gdb.
class SelectionSetOnPoints : public GeodatabaseTest,
                             public ::testing::WithParamInterface<WorkspaceType> {
 protected:
  void SetUp() override {
    std::vector<std::string> points;
    // Point i lies at (i, 0).
    for (int i = 0; i < 8; ++i) points.push_back("POINT (" + std::to_string(i) + " 0)");
    if (GetParam() == WorkspaceType::Shapefile) {
      quillon::test::WriteWithOgr(folder_ / "pts.shp", "ESRI Shapefile", "pts", wkbPoint, points);
      fc_ = WorkspaceFactory::ForType(GetParam())
                ->OpenFromFile(folder_.Path())
                ->OpenFeatureClass("pts");
    } else {
      quillon::test::WriteWithOgr(folder_ / "data.gdb", "OpenFileGDB", "pts", wkbPoint, points);
      fc_ = WorkspaceFactory::ForType(GetParam())
                ->OpenFromFile(folder_ / "data.gdb")
                ->OpenFeatureClass("pts");
    }
  }
  // Drains the cursor and returns the OIDs in the order it gives them.
  static std::vector<std::int32_t> Oids(platform::Cursor& cursor) {
    std::vector<std::int32_t> oids;
    while (auto row = cursor.NextRow()) oids.push_back(row->OID());
    return oids;
  }

  std::shared_ptr<platform::FeatureClass> fc_;
};

TEST_P(SelectionSetOnPoints, KeepsOidsInOrderAndReadsOnlyThem) {
  platform::SelectionSet selection(fc_);
  // The duplicate 3 is stored once and the set keeps OIDs sorted. 999 matches no row but still
  // counts.
  for (std::int32_t oid : {5, 1, 3, 3, 6, 999}) selection.Add(oid);
  EXPECT_EQ(selection.Count(), 5);
  EXPECT_EQ(selection.IDs(), (std::vector<std::int32_t>{1, 3, 5, 6, 999}));
  selection.Remove(6);
  EXPECT_TRUE(selection.Contains(5));
  EXPECT_FALSE(selection.Contains(6));
  EXPECT_EQ(selection.Table(), fc_);
  // The search skips 999, which has no row, and 6, which was removed.
  EXPECT_EQ(Oids(*selection.Search(nullptr, false)), (std::vector<std::int32_t>{1, 3, 5}));

  // The i-th point (OID i, or i + 1 in a geodatabase) lies at x = i and has Value 1.5 * i.
  const double shift = GetParam() == WorkspaceType::Shapefile ? 0 : 1;
  platform::SpatialFilter filter;
  filter.whereClause = "Value > 2";  // not OID 1
  filter.geometry = std::make_shared<platform::Envelope>(0.5 - shift, -1, 10, 1);
  EXPECT_EQ(Oids(*selection.Search(&filter, false)), (std::vector<std::int32_t>{3, 5}));
  // With a shapefile, OID 3 sits at x = 3 < 4.5 and drops out while OID 5 remains. With a
  // geodatabase the envelope starts at 3.5, OID 3 sits at x = 2 and OID 5 at x = 4, so the result
  // is the same.
  filter.geometry = std::make_shared<platform::Envelope>(4.5 - shift, -1, 10, 1);
  EXPECT_EQ(Oids(*selection.Search(&filter, false)), (std::vector<std::int32_t>{5}));
  filter.geometry = std::make_shared<platform::Envelope>(5.5 - shift, -1, 10, 1);
  EXPECT_EQ(Oids(*selection.Search(&filter, false)), (std::vector<std::int32_t>{}));

  platform::QueryFilter bad;
  bad.whereClause = "Nothing = 1";
  // An unknown field in the where clause makes Search throw at once.
  EXPECT_THROW(selection.Search(&bad, false), platform::Error);
  selection.Clear();
  EXPECT_EQ(selection.Count(), 0);
  // A cleared set reads no rows.
  EXPECT_EQ(selection.Search(nullptr, false)->NextRow(), nullptr);
}

TEST_P(SelectionSetOnPoints, UpdatesOnlyTheSelectedRows) {
  platform::SelectionSet selection(fc_);
  selection.Add(2);
  selection.Add(4);
  const int value = fc_->FindField("Value");
  {
    // The update cursor visits only OIDs 2 and 4, and every row it gives is set to -1.
    auto cursor = selection.Update(nullptr, true);
    while (auto row = cursor->NextRow()) {
      row->SetValue(value, platform::Variant{-1.0});
      cursor->UpdateRow(*row);
    }
  }
  const std::string path =
      GetParam() == WorkspaceType::Shapefile ? folder_ / "pts.shp" : folder_ / "data.gdb";
  const auto rows =
      quillon::test::ReadWithOgr(path, GetParam() == WorkspaceType::Shapefile ? "" : "pts");
  int changed = 0;
  for (const auto& row : rows)
    if (std::stod(row.values.at("Value")) == -1) {
      ++changed;
      // Only the features OGR reports with fid 2 or 4 may hold -1.
      EXPECT_TRUE(row.fid == 2 || row.fid == 4) << row.fid;
    }
  EXPECT_EQ(changed, 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, SelectionSetOnPoints,
                         ::testing::Values(WorkspaceType::Shapefile,
                                           WorkspaceType::FileGeodatabase));

// A selection set made without a table throws on construction.
TEST(SelectionSet, NeedsATable) { EXPECT_THROW(platform::SelectionSet(nullptr), platform::Error); }

}  // namespace
