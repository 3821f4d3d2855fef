// The attribute table window: every row of a table or feature class in a table view, one
// column per field (headed by the layer's alias when the window belongs to a feature layer),
// with the layer's selected rows highlighted and selected in the view. Null values show as
// "<Null>", shapes as their type ("Polygon"), numbers with "." as the decimal mark and at most
// 15 significant digits, dates in the system locale.
//
// Columns are sized to their values (and headers); numbers (OID, integer and floating-point
// fields) are right-aligned. A click on a column header sorts the rows by that column
// (numbers by value, nulls first; a second click reverses the order).
//
// The selection is kept in step both ways with the layer: rows the user selects (a click, a
// Shift or Ctrl click, a drag) become the layer's selection and the selection listener is told
// (the map redraws it); ShowLayerSelection selects the rows of the layer's selected features
// without reading the table again. A table without a layer keeps its row selection to itself.
//
// Reload reads the rows and the selection again; a table that cannot be read shows the reason
// in the window's title bar and no rows.
#pragma once

#include <QWidget>

#include <functional>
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
  const FeatureLayerPtr& Layer() const { return layer_; }
  void Reload();
  void ShowLayerSelection();
  void SetSelectionListener(std::function<void()> listener) {
    selectionListener_ = std::move(listener);
  }
  // The OID of the row shown at that place (after sorting); -1 outside the rows.
  std::int32_t RowOID(std::int32_t row) const;

  std::int32_t RowCount() const;
  std::int32_t ColumnCount() const;
  // The text of a cell, for tests.
  QString CellText(std::int32_t row, std::int32_t column) const;
  QString HeaderText(std::int32_t column) const;
  // The rows shown as selected (the layer's selection).
  std::int32_t SelectedRowCount() const;
  QTableView* View() const { return view_; }

 private:
  void OnRowsSelected();

  TablePtr table_;
  FeatureLayerPtr layer_;
  QStandardItemModel* model_;
  QTableView* view_;
  QLabel* summary_;
  std::int32_t selectedCount_ = 0;
  bool syncing_ = false;  // the selection model is being set from the layer
  std::function<void()> selectionListener_;
};

}  // namespace platform
