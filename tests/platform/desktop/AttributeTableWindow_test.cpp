// The attribute table window: one row per record, one column per field under the layer's
// aliases, shapes by type, the layer's selection shown and set by clicks on rows, columns
// sized to their values, numbers right-aligned, sorting by a click on a header.
#include "platform/desktop/AttributeTableWindow.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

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

// Clicks on rows and headers, as a user makes them.
TEST_F(AttributeTableWindowTest, ARowClickSelectsTheFeatureAndAHeaderClickSorts) {
  data_.squares->SetSelectedOIDs({2});
  platform::AttributeTableWindow window(data_.squares->FeatureClass(), data_.squares);
  window.resize(500, 300);
  window.show();
  int told = 0;
  window.SetSelectionListener([&] { ++told; });
  QTableView* view = window.View();
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);

  // A click on the second row makes its feature the layer's selection.
  const QRect second = view->visualRect(view->model()->index(1, 2));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(data_.squares->SelectedOIDs(), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(told, 1);
  // Ctrl adds a row.
  const QRect first = view->visualRect(view->model()->index(0, 2));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, first.center());
  EXPECT_EQ(data_.squares->SelectedOIDs(), (std::vector<std::int32_t>{0, 1}));

  // A selection made on the map shows in the table without reading it again.
  data_.squares->SetSelectedOIDs({2});
  window.ShowLayerSelection();
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(window.RowOID(view->selectionModel()->selectedRows().front().row()), 2);
  EXPECT_EQ(told, 2);  // only the user's clicks are told

  // Sorting by NAME, descending on the second click: C, B, A; the selection follows the row.
  QHeaderView* header = view->horizontalHeader();
  const QPoint nameHeader(header->sectionViewportPosition(2) + header->sectionSize(2) / 2,
                          header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
  EXPECT_EQ(window.CellText(0, 2), "A");
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
  EXPECT_EQ(window.CellText(0, 2), "C");
  EXPECT_EQ(window.RowOID(0), 2);
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(view->selectionModel()->selectedRows().front().row(), 0);
  EXPECT_EQ(data_.squares->SelectedOIDs(), (std::vector<std::int32_t>{2}));
}

TEST_F(AttributeTableWindowTest, NumbersSortByValueAlignRightAndColumnsFitTheirValues) {
  std::vector<std::string> wkts, names;
  for (int i = 0; i < 12; ++i) {
    wkts.push_back(quillon::test::SquareWkt(i, 0, 1));
    names.push_back(i == 5 ? "A rather long name for a square" : "n" + std::to_string(i));
  }
  quillon::test::WriteShapefile(data_.folder.Path(), "dozen", wkbPolygon, wkts, 4326, names);
  auto layer = data_.Layer("dozen", "Dozen");
  platform::AttributeTableWindow window(layer->FeatureClass(), layer);
  window.resize(300, 300);
  window.show();
  QTableView* view = window.View();
  // FID: right-aligned; NAME: not.
  EXPECT_TRUE(view->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_FALSE(view->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  // The long name is not cut off.
  const QFontMetrics metrics(view->font());
  EXPECT_GE(view->columnWidth(2), metrics.horizontalAdvance("A rather long name for a square"));
  // FID descending by value: 11 before 9 (as text, "9" would come first).
  view->sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(window.CellText(0, 0), "11");
  EXPECT_EQ(window.CellText(2, 0), "9");
}

}  // namespace
