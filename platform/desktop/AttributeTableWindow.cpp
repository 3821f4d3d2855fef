/*
 * Shows every row of a table in a Qt standard item model and keeps the view's row selection in
 * step with the feature layer's selected OIDs. Reload rebuilds the headers and cells. Each cell
 * gets a display text and a sort key under kSortRole, and the first cell of each row also gets the
 * row's OID under kOidRole. RowOID reads that OID back, so selection works by OID whatever order
 * sorting has put the rows in. ShowLayerSelection copies the layer's selection into the view and
 * OnRowsSelected copies the user's selection back to the layer. The syncing_ flag keeps the first
 * from setting off the second.
 */
#include "platform/desktop/AttributeTableWindow.h"

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <set>
#include <variant>

#include "platform/core/Error.h"
#include "platform/geodatabase/Geodatabase.h"

namespace platform {

namespace {

QString ShapeText(const GeometryPtr& shape) {
  // A missing shape and an empty shape both show as a null.
  if (!shape || shape->IsEmpty()) return QStringLiteral("<Null>");
  switch (shape->Type()) {
    case GeometryType::Point:
      return QStringLiteral("Point");
    case GeometryType::Multipoint:
      return QStringLiteral("Multipoint");
    case GeometryType::Polyline:
      return QStringLiteral("Polyline");
    case GeometryType::Polygon:
      return QStringLiteral("Polygon");
    default:
      return QStringLiteral("Geometry");
  }
}

QString ValueText(const Variant& value) {
  return std::visit(
      [](const auto& v) -> QString {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return QStringLiteral("<Null>");
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? QStringLiteral("True") : QStringLiteral("False");
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          return QString::number(v);
        } else if constexpr (std::is_same_v<T, double>) {
          if (std::isnan(v)) return QStringLiteral("NaN");
          if (std::isinf(v))
            return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
          // Fifteen significant digits: 0.1 shows as "0.1" and 1e20 as "1e+20".
          return QString::number(v, 'g', 15);  // QString::number ignores the locale: "." always
        } else if constexpr (std::is_same_v<T, std::string>) {
          return QString::fromStdString(v);
        } else {
          // A date with an impossible day or hour gives an invalid QDateTime, and QLocale formats
          // an invalid QDateTime as an empty text.
          const QDateTime when(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second));
          return QLocale::system().toString(when, QLocale::ShortFormat);
        }
      },
      value);
}

// Custom item data roles past Qt::UserRole, so they cannot clash with Qt's own display or
// alignment roles.
constexpr int kSortRole = Qt::UserRole + 1;
constexpr int kOidRole = Qt::UserRole + 2;

// These field types are right-aligned. Sorting does not use this list, because SortValue looks at
// the kind of the value instead.
bool IsNumber(FieldType type) {
  return type == FieldType::OID || type == FieldType::SmallInteger || type == FieldType::Integer ||
         type == FieldType::Single || type == FieldType::Double;
}

// What a cell sorts by: numbers by value, texts by text; nulls before everything else.
QVariant SortValue(const Variant& value, const QString& text) {
  if (std::holds_alternative<std::monostate>(value))
    return QVariant(-std::numeric_limits<double>::infinity());
  if (const auto* i = std::get_if<std::int32_t>(&value)) return QVariant(static_cast<double>(*i));
  if (const auto* d = std::get_if<double>(&value))
    return QVariant(std::isnan(*d) ? -std::numeric_limits<double>::max() : *d);
  // Other kinds of value (Boolean, text, date) sort by their shown text, so dates sort as
  // locale-formatted text.
  return QVariant(text);
}

}  // namespace

// The window is created as a top-level window; it shows at once the rows and selection that Reload
// reads at the end of the constructor.
AttributeTableWindow::AttributeTableWindow(TablePtr table, FeatureLayerPtr layer, QWidget* parent)
    : QWidget(parent, Qt::Window),
      table_(std::move(RequireObject(table, "the table"))),
      layer_(std::move(layer)) {
  model_ = new QStandardItemModel(this);
  view_ = new QTableView(this);
  view_->setModel(model_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->verticalHeader()->setVisible(false);
  // Sorting uses the kSortRole keys rather than the display text, so "10" sorts after "9" in
  // number columns.
  model_->setSortRole(kSortRole);
  view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // stored order first
  view_->horizontalHeader()->setSortIndicatorShown(true);
  view_->setSortingEnabled(true);
  // Every selection change, whether from the user or from code, reaches OnRowsSelected, which
  // ignores the changes made while syncing_ is set.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnRowsSelected(); });
  summary_ = new QLabel(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(view_);
  layout->addWidget(summary_);
  resize(640, 360);
  Reload();
}

void AttributeTableWindow::Reload() {
  // The title names the layer when there is one, and the table otherwise.
  const QString name = QString::fromStdString(layer_ ? layer_->Name() : table_->Name());
  const bool sorting = view_->isSortingEnabled();
  view_->setSortingEnabled(false);  // rows stay in stored order while they are added
  // syncing_ also covers the clearing of rows, so any selection change that the clearing causes is
  // not passed on to the layer.
  syncing_ = true;
  model_->removeRows(0, model_->rowCount());
  model_->setColumnCount(0);
  try {
    const Fields& fields = table_->Fields();
    QStringList headers;
    for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
      const std::string& fieldName = fields.Field(i).Name();
      // With a layer, the header is the layer's alias for the field name; without one, it is the
      // field's own alias name.
      headers << QString::fromStdString(layer_ ? layer_->FieldAlias(fieldName)
                                               : fields.Field(i).AliasName());
    }
    model_->setHorizontalHeaderLabels(headers);
    // The search has no filter; NextRow gives rows until it returns null.
    auto cursor = table_->Search(nullptr, false);
    while (RowPtr row = cursor->NextRow()) {
      QList<QStandardItem*> cells;
      // Only features carry shapes; for a plain row, the geometry column shows "<Null>".
      auto feature = std::dynamic_pointer_cast<Feature>(row);
      for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
        const FieldType type = fields.Field(i).Type();
        auto* cell = new QStandardItem;
        if (type == FieldType::Geometry) {
          const QString text = ShapeText(feature ? feature->Shape() : nullptr);
          cell->setText(text);
          cell->setData(text, kSortRole);
        } else {
          const Variant value = row->Value(i);
          const QString text = ValueText(value);
          cell->setText(text);
          cell->setData(SortValue(value, text), kSortRole);
        }
        if (IsNumber(type)) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The OID is kept on the first cell so that RowOID can still find it after sorting has
        // reordered the rows.
        if (i == 0) cell->setData(row->OID(), kOidRole);
        cells << cell;
      }
      // A table with no fields still gets one empty cell per row to hold its OID, so those rows
      // can be counted and selected.
      if (cells.isEmpty()) {
        auto* cell = new QStandardItem;
        cell->setData(row->OID(), kOidRole);
        cells << cell;
      }
      model_->appendRow(cells);
    }
    setWindowTitle(tr("Table - %1").arg(name));
  } catch (const Error& e) {
    setWindowTitle(
        tr("Table - %1 (cannot be read: %2)").arg(name, QString::fromStdString(e.Description())));
  }
  view_->setSortingEnabled(sorting);  // sorts again by the column chosen before, if any
  view_->resizeColumnsToContents();
  // syncing_ is cleared first because ShowLayerSelection sets it again around its own select call.
  syncing_ = false;
  // Clearing the rows removed the highlight, so the layer's selection is applied again after every
  // reload.
  ShowLayerSelection();
}

std::int32_t AttributeTableWindow::RowOID(std::int32_t row) const {
  const QStandardItem* item = model_->item(row, 0);
  if (item == nullptr) return -1;
  bool ok = false;
  // toInt fails on an item that holds no OID data, and that row then gives -1, as a missing row
  // does.
  const int oid = item->data(kOidRole).toInt(&ok);
  return ok ? oid : -1;
}

void AttributeTableWindow::ShowLayerSelection() {
  const std::vector<std::int32_t> oids =
      layer_ ? layer_->SelectedOIDs() : std::vector<std::int32_t>();
  // A set gives fast membership tests for each row and ignores duplicate OIDs.
  const std::set<std::int32_t> selected(oids.begin(), oids.end());
  QItemSelection selection;
  std::int32_t count = 0;
  // Keeps the last column index from going negative when building ranges.
  const int columns = std::max(1, model_->columnCount());
  // Runs of selected rows become one range each.
  for (int row = 0; row < model_->rowCount();) {
    if (!selected.contains(RowOID(row))) {
      ++row;
      continue;
    }
    int end = row;
    while (end + 1 < model_->rowCount() && selected.contains(RowOID(end + 1))) ++end;
    selection.select(model_->index(row, 0), model_->index(end, columns - 1));
    count += end - row + 1;
    row = end + 1;
  }
  syncing_ = true;
  // ClearAndSelect replaces the whole view selection, so rows the layer no longer selects are
  // unselected.
  view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  syncing_ = false;
  selectedCount_ = count;
  // The count covers only selected OIDs that appear as rows here; selected OIDs missing from the
  // table are not counted.
  summary_->setText(tr("%1 of %2 selected").arg(count).arg(model_->rowCount()));
}

void AttributeTableWindow::OnRowsSelected() {
  // Changes made from the layer stop here, and so does every change in a window that has no layer.
  if (syncing_ || !layer_) return;
  std::vector<std::int32_t> oids;
  for (const QModelIndex& index : view_->selectionModel()->selectedRows())
    oids.push_back(RowOID(index.row()));
  // Rows without OID data give -1 and are dropped before the layer is told.
  std::erase(oids, -1);
  layer_->SetSelectedOIDs(oids);
  selectedCount_ = static_cast<std::int32_t>(oids.size());
  summary_->setText(tr("%1 of %2 selected").arg(selectedCount_).arg(model_->rowCount()));
  // The listener runs only after the layer's selection has been set, so whatever it redraws
  // already shows the new selection.
  if (selectionListener_) selectionListener_();
}

std::int32_t AttributeTableWindow::RowCount() const { return model_->rowCount(); }
std::int32_t AttributeTableWindow::ColumnCount() const { return model_->columnCount(); }

QString AttributeTableWindow::CellText(std::int32_t row, std::int32_t column) const {
  const QStandardItem* item = model_->item(row, column);
  return item ? item->text() : QString();
}

QString AttributeTableWindow::HeaderText(std::int32_t column) const {
  return model_->headerData(column, Qt::Horizontal).toString();
}

std::int32_t AttributeTableWindow::SelectedRowCount() const { return selectedCount_; }

}  // namespace platform
