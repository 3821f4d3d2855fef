// The attribute table window: one row per record, one column per field under the layer's
// aliases, shapes by type, and the layer's selection shown.
#include "platform/desktop/AttributeTableWindow.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QTableView>

#include "platform/core/Error.h"
#include "platform/desktop/DesktopTestSupport.h"

namespace {

class AttributeTableWindowTest : public ::testing::Test, quillon::test::QtReady {
 protected:
  quillon::test::DesktopData data_;
};

TEST_F(AttributeTableWindowTest, ShowsRowsFieldsAndTheSelection) {
  data_.squares->SetFieldAlias("NAME", "Square name");
  data_.squares->SetSelectedOIDs({0, 2});
  platform::AttributeTableWindow window(data_.squares->FeatureClass(), data_.squares);
  ASSERT_EQ(window.RowCount(), 3);
  ASSERT_EQ(window.ColumnCount(), 3);
  EXPECT_EQ(window.HeaderText(0), "FID");
  EXPECT_EQ(window.HeaderText(2), "Square name");
  EXPECT_EQ(window.CellText(0, 0), "0");
  EXPECT_EQ(window.CellText(1, 1), "Polygon");
  EXPECT_EQ(window.CellText(2, 2), "C");
  EXPECT_EQ(window.SelectedRowCount(), 2);
  EXPECT_EQ(window.View()->selectionModel()->selectedRows().size(), 2);

  data_.squares->SetSelectedOIDs({1});
  window.Reload();
  EXPECT_EQ(window.SelectedRowCount(), 1);
  ASSERT_EQ(window.View()->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(window.View()->selectionModel()->selectedRows().front().row(), 1);
}

TEST_F(AttributeTableWindowTest, ATableWithoutALayerShowsNoSelection) {
  platform::AttributeTableWindow window(data_.spots->FeatureClass(), nullptr);
  EXPECT_EQ(window.RowCount(), 2);
  EXPECT_EQ(window.HeaderText(2), "NAME");
  EXPECT_EQ(window.SelectedRowCount(), 0);
  EXPECT_THROW(platform::AttributeTableWindow(nullptr, nullptr), platform::Error);
}

}  // namespace
