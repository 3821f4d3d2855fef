/*
 * The steps the layer-based input dialogs take one after another. FillLayerList shows the
 * candidate layers and picks a line, FeatureLayerAt turns the chosen row back into its feature
 * layer, and ShowRecordOptions and FillFieldList then show that layer's record counts and fields.
 * Row numbers carry between these calls: FillLayerList writes one line per LayerList entry in
 * order, and FillFieldList returns its fields in row order. The extension helpers reset or clear
 * the choices the dialogs hand back through clsExtension.
 */
#include "quillon/dialogs/LayerChoice.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <variant>

#include "platform/carto/Layer.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/Field.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

std::string TocFeatureLayerName(const platform::MapDocument& document) {
  // A group layer, a table or no selection fails the dynamic_cast and yields the empty name.
  if (const auto* selected =
          dynamic_cast<const platform::FeatureLayer*>(document.SelectedItem().get()))
    return selected->Name();
  return {};
}

int FillLayerList(QListWidget& list, const MyGeneralOperations::LayerList& layers,
                  const std::string& preferredName, Qt::CaseSensitivity caseRule) {
  list.clear();
  const QString preferred = QString::fromStdString(preferredName);
  int chosen = -1;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    std::string name;
    // An entry that is neither a set layer nor a set table still gets a line, with an empty name,
    // so line i always stays entry i.
    if (const auto* layer = std::get_if<platform::LayerPtr>(&layers[i]); layer && *layer)
      name = (*layer)->Name();
    else if (const auto* table = std::get_if<platform::StandaloneTablePtr>(&layers[i]);
             table && *table)
      name = (*table)->Name();
    const QString shown = QString::fromStdString(name);
    list.addItem(shown);
    // Later matches overwrite earlier ones. With "Roads" and "roads" and a preferred name of
    // "ROADS" under CaseInsensitive, the result is 1.
    if (shown.compare(preferred, caseRule) == 0) chosen = static_cast<int>(i);
  }
  // Checked after the loop so the list is still cleared and left empty.
  if (layers.empty()) return -1;
  return chosen >= 0 ? chosen : 0;
}

std::shared_ptr<platform::FeatureLayer> FeatureLayerAt(const MyGeneralOperations::LayerList& layers,
                                                       int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= layers.size())
    platform::Raise(platform::ErrorNumber::SubscriptOutOfRange,
                    "No feature layer is chosen in the layer list.");
  std::shared_ptr<platform::FeatureLayer> layer;
  if (const auto* item = std::get_if<platform::LayerPtr>(&layers[static_cast<std::size_t>(row)]))
    layer = std::dynamic_pointer_cast<platform::FeatureLayer>(*item);
  return platform::RequireObject(layer, "the chosen line of the layer list is no feature layer");
}

void ShowRecordOptions(QRadioButton& optAll, QRadioButton& optSel,
                       const platform::FeatureLayer& layer, const RecordCaptions& captions) {
  const platform::FeatureClassPtr featureClass =
      platform::RequireObject(layer.FeatureClass(), "the chosen layer's feature class");
  const std::int32_t total = featureClass->FeatureCount();
  const QString allCaption = QStringLiteral("%1 (n = %2)").arg(captions.all).arg(total);
  const std::shared_ptr<platform::SelectionSet> selection = layer.SelectionSet();
  if (!selection) {
    // No count can be shown, so only the all-records choice is left usable.
    optAll.setChecked(true);
    optAll.setEnabled(true);
    optAll.setText(allCaption);
    optSel.setEnabled(false);
    optSel.setText(QStringLiteral("Unable to get selection..."));
    return;
  }
  const std::int32_t count = selection->Count();
  // One of the two is always chosen; choosing it unchooses the other.
  (count == 0 ? optAll : optSel).setChecked(true);
  optAll.setEnabled(true);
  optAll.setText(allCaption);
  // With no features selected, the selected option cannot be chosen.
  optSel.setEnabled(count != 0);
  optSel.setText(QStringLiteral("%1 (n = %2)").arg(captions.selected).arg(count));
}

bool HoldsAttributeValues(const platform::Field& field) {
  using platform::FieldType;
  switch (field.Type()) {
    case FieldType::OID:
    case FieldType::Geometry:
    case FieldType::Blob:
    case FieldType::Raster:
    case FieldType::GUID:
    case FieldType::GlobalID:
    case FieldType::XML:
      return false;
    // Every type not listed above, including types added later to FieldType, counts as holding
    // values.
    default:
      return true;
  }
}

std::vector<platform::Field> FillFieldList(QListWidget& list, const platform::FeatureLayer& layer,
                                           bool (*keep)(const platform::Field&)) {
  const platform::FeatureClassPtr featureClass =
      platform::RequireObject(layer.FeatureClass(), "the chosen layer's feature class");
  std::vector<platform::Field> listed;
  // Blocks the list's signals while its rows are rebuilt, so handlers see no clear or item change
  // until the blocker is destroyed at return.
  const QSignalBlocker quiet(&list);
  list.clear();
  const platform::Fields& fields = featureClass->Fields();
  for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
    const platform::Field& field = fields.Field(i);
    if (!keep(field)) continue;
    listed.push_back(field);
    // The row shows the layer's alias for the field, while the returned vector keeps the Field
    // itself.
    auto* item = new QListWidgetItem(QString::fromStdString(layer.FieldAlias(field.Name())), &list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  return listed;
}

void CaptionFieldToggle(QPushButton& button, bool allSelected) {
  button.setText(allSelected ? QStringLiteral("Unselect All Fields")
                             : QStringLiteral("Select All Fields"));
}

void ToggleAllFields(QListWidget& list, bool& allSelected, QPushButton& button) {
  // The new state comes from the flag before it flips: false ticks every row.
  const Qt::CheckState state = allSelected ? Qt::Unchecked : Qt::Checked;
  {
    const QSignalBlocker quiet(&list);
    for (int i = 0; i < list.count(); ++i) list.item(i)->setCheckState(state);
  }
  if (list.count() > 0) list.setCurrentRow(0);
  // Asks for a repaint, as the blocked item changes sent no signal.
  list.update();
  allSelected = !allSelected;
  CaptionFieldToggle(button, allSelected);
}

std::shared_ptr<clsExtension> FindInputDialogExtension(
    const std::shared_ptr<platform::Application>& application) {
  std::shared_ptr<clsExtension> extension =
      FindQuillonExtension(*platform::RequireObject(application, "the application"));
  platform::RequireObject(extension, "the Quillon Tools extension was not found.")
      ->SetShouldContinue(false);
  return extension;
}

void CancelInputDialog(const std::shared_ptr<clsExtension>& extension) {
  clsExtension& held =
      *platform::RequireObject(extension, "the Quillon Tools extension was not found.");
  held.SetShouldContinue(false);
  // Both choices are cleared so nothing from an earlier run is read as this run's result.
  held.SetSelectedFields(nullptr);
  held.SetSelectedLayer(nullptr);
}

void OpenManual(const std::shared_ptr<platform::Application>& application) {
  MyGeneralOperations::OpenDoc(platform::ServicesOf(application), kManualFileName,
                               ExtensionLibraryFolder(application));
}

QLabel* MakePlacedLabel(QWidget* parent, const char* name, const char* caption, int left, int top) {
  auto* label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  // Sized in the inherited font; the overload below sizes again after setting its own font.
  label->adjustSize();
  label->move(platform::TwipsToPixels(left), platform::TwipsToPixels(top));
  return label;
}

QLabel* MakePlacedLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                        const QFont& font) {
  QLabel* label = MakePlacedLabel(parent, name, caption, left, top);
  label->setFont(font);
  label->adjustSize();
  return label;
}

}  // namespace quillon
