// The attribute table window: every row of a table or feature class in a table view, one
// column per field (headed by the layer's alias when the window belongs to a feature layer),
// with the layer's selected rows highlighted and selected in the view. Null values show as
// "<Null>", shapes as their type ("Polygon"), numbers with "." as the decimal mark and at most
// 15 significant digits, dates in the system locale.
//
// Reload reads the rows and the selection again; a table that cannot be read shows the reason
// in the window's title bar and no rows.
#pragma once

#include <QWidget>

#include <memory>

#include "platform/carto/Layer.h"

class QStandardItemModel;
class QTableView;
class QLabel;

namespace platform {

class AttributeTableWindow : public QWidget {
 public:
  AttributeTableWindow(TablePtr table, FeatureLayerPtr layer, QWidget* parent = nullptr);

  const TablePtr& Table() const { return table_; }
  void Reload();

  std::int32_t RowCount() const;
  std::int32_t ColumnCount() const;
  // The text of a cell, for tests.
  QString CellText(std::int32_t row, std::int32_t column) const;
  QString HeaderText(std::int32_t column) const;
  // The rows shown as selected (the layer's selection).
  std::int32_t SelectedRowCount() const;
  QTableView* View() const { return view_; }

 private:
  TablePtr table_;
  FeatureLayerPtr layer_;
  QStandardItemModel* model_;
  QTableView* view_;
  QLabel* summary_;
  std::int32_t selectedCount_ = 0;
};

}  // namespace platform
