// What the input dialogs that work on one feature layer of the focus map share (the Calculate
// Geometry dialog and the conversion layer dialog): the list of candidate layers with the line
// to preselect, the layer behind a chosen line, and the two record options with their counts.
#pragma once

#include <QFont>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "quillon/util/MyGeneralOperations_Layers.h"

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace platform {
class Application;
class FeatureLayer;
class Field;
class MapDocument;
}  // namespace platform

namespace quillon {

class clsExtension;

// The name of the feature layer selected in the document's table of contents; empty when
// nothing, or something other than a feature layer (a group layer, a table), is selected.
std::string TocFeatureLayerName(const platform::MapDocument& document);

// Replaces the lines of `list` by the names of the layers (a table's name for a table entry),
// in order, and returns the line to preselect: the last whose name equals `preferredName`
// (with the given letter-case rule), else 0; -1 for an empty list. Selects nothing itself.
int FillLayerList(QListWidget& list, const MyGeneralOperations::LayerList& layers,
                  const std::string& preferredName, Qt::CaseSensitivity caseRule);

// The feature layer of line `row` of the list; raises SubscriptOutOfRange for a row outside the
// list (no line chosen) and ObjectNotSet for an entry that is no feature layer.
std::shared_ptr<platform::FeatureLayer> FeatureLayerAt(const MyGeneralOperations::LayerList& layers,
                                                       int row);

// The beginnings of the two record captions, each followed by " (n = <count>)".
struct RecordCaptions {
  const char* all;       // "Convert All Records", say
  const char* selected;  // "Convert Selected Records", say
};

// The record options for the layer. n is the feature count of its whole class (no filter).
// - Without a selection set: optAll chosen and enabled, "<all> (n = n)"; optSel not chosen,
//   disabled, "Unable to get selection...".
// - With c selected features: both captioned with their counts; optSel chosen and enabled
//   exactly when c is not 0, optAll chosen otherwise (and always enabled).
// Counts are plain decimal integers. Raises when the layer has no feature class.
void ShowRecordOptions(QRadioButton& optAll, QRadioButton& optSel,
                       const platform::FeatureLayer& layer, const RecordCaptions& captions);

// Whether a field holds attribute values a tool may carry: false for the OID, geometry, blob,
// raster, GUID, global ID and XML fields.
bool HoldsAttributeValues(const platform::Field& field);

// The feature layer's fields that `keep` accepts, in the class's order, listed in `list` as
// unticked check-box rows under the layer's aliases; returns them (one per row, in row order).
std::vector<platform::Field> FillFieldList(QListWidget& list, const platform::FeatureLayer& layer,
                                           bool (*keep)(const platform::Field&));

// The Select All Fields toggle: every row ticked when `allSelected` is false, unticked when it
// is true (without a change signal per row), the first row made current, the flag flipped and
// the button captioned "Unselect All Fields" (flag true) or "Select All Fields" (false).
void ToggleAllFields(QListWidget& list, bool& allSelected, QPushButton& button);
// The caption the toggle's button has for the flag.
void CaptionFieldToggle(QPushButton& button, bool allSelected);

// What every input dialog does with the extension: finds it when opening (ShouldContinue
// False; ObjectNotSet when the extension is not loaded), clears the choices on Cancel
// (ShouldContinue False, no SelectedFields, no SelectedLayer) and opens the manual.
std::shared_ptr<clsExtension> FindInputDialogExtension(
    const std::shared_ptr<platform::Application>& application);
void CancelInputDialog(const std::shared_ptr<clsExtension>& extension);
void OpenManual(const std::shared_ptr<platform::Application>& application);

// A label with its object name and caption, placed at left, top (twips) and sized to its text;
// with a font, sized to its text in that font.
QLabel* MakePlacedLabel(QWidget* parent, const char* name, const char* caption, int left, int top);
QLabel* MakePlacedLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                        const QFont& font);

}  // namespace quillon
