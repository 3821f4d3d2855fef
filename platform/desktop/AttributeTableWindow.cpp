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
#include <set>
#include <variant>

#include "platform/core/Error.h"
#include "platform/geodatabase/Geodatabase.h"

namespace platform {

namespace {

QString ShapeText(const GeometryPtr& shape) {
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
          return QString::number(v, 'g', 15);  // QString::number ignores the locale: "." always
        } else if constexpr (std::is_same_v<T, std::string>) {
          return QString::fromStdString(v);
        } else {
          const QDateTime when(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second));
          return QLocale::system().toString(when, QLocale::ShortFormat);
        }
      },
      value);
}

}  // namespace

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
  summary_ = new QLabel(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(view_);
  layout->addWidget(summary_);
  resize(640, 360);
  Reload();
}

void AttributeTableWindow::Reload() {
  const QString name = QString::fromStdString(layer_ ? layer_->Name() : table_->Name());
  model_->clear();
  std::int32_t rows = 0;
  std::int32_t selectedRows = 0;
  try {
    const Fields& fields = table_->Fields();
    QStringList headers;
    for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
      const std::string& fieldName = fields.Field(i).Name();
      headers << QString::fromStdString(layer_ ? layer_->FieldAlias(fieldName)
                                               : fields.Field(i).AliasName());
    }
    model_->setHorizontalHeaderLabels(headers);
    std::set<std::int32_t> selected;
    if (layer_)
      for (std::int32_t oid : layer_->SelectedOIDs()) selected.insert(oid);
    auto cursor = table_->Search(nullptr, false);
    QItemSelection selection;
    while (RowPtr row = cursor->NextRow()) {
      QList<QStandardItem*> cells;
      auto feature = std::dynamic_pointer_cast<Feature>(row);
      for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
        QString text = fields.Field(i).Type() == FieldType::Geometry
                           ? ShapeText(feature ? feature->Shape() : nullptr)
                           : ValueText(row->Value(i));
        cells << new QStandardItem(text);
      }
      const bool isSelected = selected.contains(row->OID());
      if (isSelected) {
        for (QStandardItem* cell : cells) cell->setBackground(QColor(0, 230, 255, 110));
        ++selectedRows;
      }
      model_->appendRow(cells);
      if (isSelected)
        selection.select(model_->index(rows, 0), model_->index(rows, fields.FieldCount() - 1));
      ++rows;
    }
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    setWindowTitle(tr("Table - %1").arg(name));
  } catch (const Error& e) {
    setWindowTitle(
        tr("Table - %1 (cannot be read: %2)").arg(name, QString::fromStdString(e.Description())));
  }
  summary_->setText(tr("%1 of %2 selected").arg(selectedRows).arg(rows));
  selectedCount_ = selectedRows;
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
