// What the input dialogs that work on one feature layer of the focus map share (the Calculate
// Geometry dialog and the conversion layer dialog): the list of candidate layers with the line
// to preselect, the layer behind a chosen line, and the two record options with their counts.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "quillon/util/MyGeneralOperations_Layers.h"

class QLabel;
class QListWidget;
class QRadioButton;
class QWidget;

namespace platform {
class FeatureLayer;
class MapDocument;
}  // namespace platform

namespace quillon {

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

// A label with its object name and caption, placed at left, top (twips) and sized to its text.
QLabel* MakePlacedLabel(QWidget* parent, const char* name, const char* caption, int left, int top);

}  // namespace quillon
