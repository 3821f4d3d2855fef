// GeometryOptions: the Calculate Geometry request the dialog hands the calculation engine.
// Fields in the order of the stored record: the feature layer, True for all records and False
// for the selection, one request per ticked measure box N (1 to 11) in box order, each with its
// first field name and its second field name (empty when the measure has one), which of the 17
// field boxes are in use, spheroid name, semi-major axis in metres, semi-minor axis in metres,
// True when the data are planetocentric.
//
// The 17 field boxes stand in the fixed order cbx11, cbx12, cbx21, cbx22, ..., cbx61, cbx62,
// cbx71, cbx81, cbx91, cbx101, cbx111: for a box N up to 6 its first field box has index 2N-2
// and its second 2N-1; for N from 7 its single field box has index N+5.
//
// Field names are kept exactly as typed (no trimming, no change of case); an empty first name
// is passed on unchanged. The only change after the record is stored is the engine writing a
// substitute name into a request's first or second field name.
//
// GeometryOptionsProblem checks the invariants that hold for every stored record whatever the
// layer: a layer is set, 1 to 11 requests, box numbers 1 to 11 strictly ascending (so none
// twice), and an empty second name for boxes 7 to 11. The checks that need the layer's case (how
// many boxes it has, which field boxes it uses, the spheroid) are in GeometryMeasureTable.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"

namespace quillon {

// The number of measure boxes and of field boxes of the Calculate Geometry dialog.
inline constexpr std::int16_t kMeasureBoxCount = 11;
inline constexpr std::size_t kFieldBoxCount = 17;

// One ticked measure box. Fields in the order of the stored record: box number N, first field
// name, second field name.
struct MeasureRequest {
  std::int16_t Box = 0;     // measure box N, 1 to 11
  std::string FirstField;   // field of the measure, or of its first coordinate
  std::string SecondField;  // second coordinate's field; empty for a one-field measure
};

struct GeometryOptions {
  std::shared_ptr<platform::FeatureLayer> Layer;     // the layer chosen in lbxLayers
  bool AllRecords = false;                           // optAll True, optSel False
  std::vector<MeasureRequest> Requests;              // ascending box numbers
  std::array<bool, kFieldBoxCount> FieldBoxInUse{};  // cbx11 ... cbx111
  std::string SpheroidName;
  double SemiMajorAxis = 0.0;  // metres
  double SemiMinorAxis = 0.0;  // metres
  bool IsPlanetocentric = false;
  // How many threads measure the run's shapes (not part of the dialog's record): 0 every
  // worker of the pool, 1 the loop thread alone, n at most n. Results are the same either way.
  std::size_t MeasureThreads = 0;
};

// Index, in FieldBoxInUse, of field box 1 (first) or 2 (second) of measure box N; -1 when the
// box or the field does not exist (N outside 1 to 11, a second field for N from 7, field not 1
// or 2).
inline int FieldBoxIndex(int box, int field) {
  if (box < 1 || box > kMeasureBoxCount) return -1;
  if (box <= 6) {
    if (field == 1) return 2 * box - 2;
    if (field == 2) return 2 * box - 1;
    return -1;
  }
  return field == 1 ? box + 5 : -1;
}

// Name of field box 1 or 2 of measure box N ("cbx" N field: "cbx11", "cbx62", "cbx101"); empty
// text when that field box does not exist.
inline std::string FieldBoxName(int box, int field) {
  if (FieldBoxIndex(box, field) < 0) return {};
  return "cbx" + std::to_string(box) + std::to_string(field);
}

// Empty text when the record keeps the invariants every stored record keeps; otherwise a message
// naming the first one broken.
inline std::string GeometryOptionsProblem(const GeometryOptions& options) {
  if (!options.Layer) return "The geometry options name no feature layer.";
  if (options.Requests.empty()) return "The geometry options request no measure.";
  if (options.Requests.size() > static_cast<std::size_t>(kMeasureBoxCount)) {
    return "The geometry options request " + std::to_string(options.Requests.size()) +
           " measures; there are only 11 measure boxes.";
  }
  int previous = 0;
  for (const MeasureRequest& request : options.Requests) {
    const int box = request.Box;
    if (box < 1 || box > kMeasureBoxCount) {
      return "Measure box " + std::to_string(box) + " does not exist; boxes are numbered 1 to 11.";
    }
    if (box <= previous) {
      return "Measure box " + std::to_string(box) +
             " is out of order or requested twice; requests go in ascending box order.";
    }
    if (box >= 7 && !request.SecondField.empty()) {
      return "Measure box " + std::to_string(box) +
             " has one field box only, but a second field name \"" + request.SecondField +
             "\" was given.";
    }
    previous = box;
  }
  return {};
}

}  // namespace quillon
