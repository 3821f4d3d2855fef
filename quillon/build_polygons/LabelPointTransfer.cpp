// Label-point attribute transfer (see LabelPointTransfer.h).
#include "quillon/build_polygons/LabelPointTransfer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Error.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/report/ReportText.h"
#include "quillon/util/MyGeneralOperations_Names.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

namespace rt = ReportText;
using rt::kCrLf;

namespace {

// Whether (x, y) lies on the segment a-b (exact: the orientation of the three points is 0 and
// the point lies within the segment's box).
bool OnSegment(const platform::Coordinate& a, const platform::Coordinate& b, double x, double y) {
  // The box test runs first, so a point that is collinear with the segment but beyond its ends
  // fails here. For example, with a=(0,0) and b=(2,2), the point (3,3) is rejected because x=3
  // exceeds 2.
  if (x < std::min(a.X, b.X) || x > std::max(a.X, b.X) || y < std::min(a.Y, b.Y) ||
      y > std::max(a.Y, b.Y))
    return false;
  // This is the cross product of b-a and p-a, compared with zero exactly and with no tolerance.
  // Zero means the three points are collinear, and the box test above has already confined the
  // point to the segment.
  return (b.X - a.X) * (y - a.Y) - (b.Y - a.Y) * (x - a.X) == 0;
}

}  // namespace

// Even-odd ray casting over all rings at once, so the crossings of a hole cancel those of its
// outer ring. Each edge is first tested for the point lying on it, and a boundary hit ends the
// walk with true.
bool PointIntersectsPolygon(const platform::Polygon& polygon, double x, double y) {
  bool inside = false;
  bool onBoundary = false;
  const auto edge = [&](const platform::Coordinate& a, const platform::Coordinate& b) {
    if (onBoundary) return;
    if (OnSegment(a, b, x, y)) {
      onBoundary = true;
      return;
    }
    // Crossings of the ray to +X, each edge taken half-open in Y.
    if ((a.Y > y) != (b.Y > y)) {
      // The half-open Y test guarantees that a.Y and b.Y differ, so the division is defined.
      // Example: a=(0,0), b=(4,2) and y=1 give crossX = 0 + 1/2*4 = 2, so a point with x=1 lies
      // left of the crossing and flips the parity.
      const double crossX = a.X + (y - a.Y) / (b.Y - a.Y) * (b.X - a.X);
      if (x < crossX) inside = !inside;
    }
  };
  // The ring loop stops as soon as any edge finds the point on the boundary.
  for (std::int32_t r = 0; r < polygon.RingCount() && !onBoundary; ++r) {
    const platform::Ring& ring = polygon.RingAt(r);
    std::vector<platform::Coordinate> curved;
    bool hasCurves = false;
    // If any segment of the ring is not a line, the whole ring is walked through its densified
    // vertices instead of its stored ones.
    for (std::int32_t s = 0; s < ring.SegmentCount(); ++s) hasCurves |= !ring.SegmentAt(s).IsLine();
    if (hasCurves) {
      curved = ring.Densified(0);
      for (std::size_t k = 1; k < curved.size(); ++k) edge(curved[k - 1], curved[k]);
      // This closes the densified ring from its last vertex back to its first. If the two
      // coincide, the edge has zero length and adds no crossing.
      if (!curved.empty()) edge(curved.back(), curved.front());
      continue;
    }
    platform::Coordinate first, previous;
    bool started = false;
    // Straight rings are walked vertex by vertex, and each consecutive pair becomes one edge.
    ring.ForEachVertex([&](const platform::Coordinate& c) {
      if (started) edge(previous, c);
      else first = c;
      previous = c;
      started = true;
    });
    // For a ring stored closed, previous equals first, so this edge has zero length and changes
    // nothing.
    if (started) edge(previous, first);  // a ring not stored closed
  }
  return onBoundary || inside;
}

// The constructor raises when the layer or its class is missing, or when the class does not hold
// points.
LabelPointTransfer::LabelPointTransfer(std::shared_ptr<platform::FeatureLayer> labelLayer,
                                       bool useAllPoints, bool useFirstPoint,
                                       std::vector<platform::Field> fields,
                                       platform::SpatialReferencePtr polygonSpatialReference)
    : layer_(std::move(labelLayer)),
      useAllPoints_(useAllPoints),
      useFirstPoint_(useFirstPoint),
      fields_(std::move(fields)),
      polygonSpatialReference_(std::move(polygonSpatialReference)) {
  platform::RequireObject(layer_, "the label point layer");
  labelClass_ = platform::RequireObject(layer_->FeatureClass(), "the label point layer's class");
  if (labelClass_->ShapeType() != platform::GeometryType::Point)
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The label point layer '" + layer_->Name() + "' does not hold points");
  // project_ is true when the two references compare as different. Transfer then projects every
  // polygon into the label class's system.
  project_ = !MyGeneralOperations::CompareSpatialReferences(polygonSpatialReference_,
                                                            labelClass_->SpatialReference());
}

// Each new name is pushed into `names` before the next field is renamed, so later fields avoid it
// too. outputNames_ keeps the order of fields_, and Bind pairs the two by index k.
void LabelPointTransfer::Plan(std::vector<platform::Field>& fields,
                              std::vector<std::string>& names) {
  for (const platform::Field& source : fields_) {
    platform::Field copy = source;
    std::string name = source.Name();
    copy.SetName(MyGeneralOperations::ReturnDBASEFieldName(name, names));
    copy.SetEditable(true);
    names.push_back(copy.Name());
    outputNames_.push_back(copy.Name());
    fields.push_back(std::move(copy));
  }
}

// Bind must follow Plan and the creation of `output`, because it looks up outputNames_ in that
// class. A field missing on either side raises.
void LabelPointTransfer::Bind(const platform::FeatureClass& output) {
  for (std::size_t k = 0; k < fields_.size(); ++k) {
    const std::int32_t source = labelClass_->FindField(fields_[k].Name());
    const std::int32_t target = output.FindField(outputNames_[k]);
    if (source < 0 || target < 0)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "The label field '" + fields_[k].Name() + "' could not be found");
    sourceIndexes_.push_back(source);
    targetIndexes_.push_back(target);
  }

  // The label points, once, in the class's order.
  platform::CursorPtr cursor;
  // With the selection choice and no selection set, the cursor stays null and no points are read,
  // so every polygon becomes missing.
  if (useAllPoints_) {
    cursor = labelClass_->Search(nullptr, true);
  } else {
    const auto selection = layer_->SelectionSet();
    if (selection) cursor = selection->Search(nullptr, true);
  }
  std::vector<platform::IndexBox> boxes;
  while (cursor) {
    const platform::FeaturePtr feature = cursor->NextFeature();
    if (!feature) break;
    const platform::GeometryPtr shape = feature->Shape();
    // xs_, ys_, boxes and values_ grow together, so one position k names the same point in all
    // four.
    if (!shape || shape->IsEmpty() || shape->Type() != platform::GeometryType::Point) continue;
    const auto& point = static_cast<const platform::Point&>(*shape);
    if (!std::isfinite(point.X()) || !std::isfinite(point.Y())) continue;
    xs_.push_back(point.X());
    ys_.push_back(point.Y());
    boxes.push_back({point.X(), point.Y(), point.X(), point.Y()});
    std::vector<platform::Variant> values;
    values.reserve(sourceIndexes_.size());
    for (std::int32_t source : sourceIndexes_) values.push_back(feature->Value(source));
    values_.push_back(std::move(values));
  }
  // Transfer uses the ids that Query returns directly as positions into xs_, ys_ and values_.
  index_ = platform::EnvelopeIndex(boxes);
}

bool LabelPointTransfer::Transfer(const platform::Polygon& polygon, platform::Feature& target) {
  const platform::Polygon* search = &polygon;
  std::shared_ptr<platform::Polygon> projected;
  std::optional<platform::Point> centroid;
  try {
    // The centroid is taken in the polygon's own system before any projection, and only the
    // closest-point choice needs it.
    if (!useFirstPoint_) centroid = polygon.Centroid();
    if (project_) {
      projected = std::static_pointer_cast<platform::Polygon>(polygon.Clone());
      platform::Project(*projected, labelClass_->SpatialReference());
      search = projected.get();
      if (centroid) {
        // The centroid is tagged with the polygon's reference so that Project knows the source
        // system.
        centroid->SetSpatialReference(polygon.SpatialReference());
        platform::Project(*centroid, labelClass_->SpatialReference());
      }
    }
  } catch (const platform::Error&) {
    // Any platform::Error from the centroid or from projection lands here.
    return false;  // no place to search in: listed as missing
  }

  const platform::Envelope extent = search->Extent();
  found_.clear();
  // The box query only narrows the candidates to points inside the extent; PointIntersectsPolygon
  // makes the exact test.
  index_.Query({extent.XMin(), extent.YMin(), extent.XMax(), extent.YMax()}, found_);
  // Sorting puts the candidates back into the class's read order, so the first-point choice and
  // ties both pick the earliest point.
  std::sort(found_.begin(), found_.end());
  std::int32_t winner = -1;
  double best = std::numeric_limits<double>::infinity();
  for (std::int32_t k : found_) {
    const auto i = static_cast<std::size_t>(k);
    if (!PointIntersectsPolygon(*search, xs_[i], ys_[i])) continue;
    if (useFirstPoint_) {
      winner = k;
      break;
    }
    const double distance = std::hypot(xs_[i] - centroid->X(), ys_[i] - centroid->Y());
    // Strict < keeps the earliest of equal distances. If points 3 and 7 both lie 5 units away,
    // point 3 stays the winner.
    if (winner < 0 || distance < best) {
      winner = k;
      best = distance;
    }
  }
  if (winner < 0) return false;
  const auto& values = values_[static_cast<std::size_t>(winner)];
  // values[f] pairs with targetIndexes_[f] because Bind built both in the same field order.
  for (std::size_t f = 0; f < targetIndexes_.size(); ++f) target.SetValue(targetIndexes_[f], values[f]);
  return true;
}

void LabelPointTransfer::ClearValues(platform::Feature& target) const {
  for (std::int32_t index : targetIndexes_) target.SetValue(index, platform::Variant{});
}

std::string LabelPointTransfer::LabelSection() const {
  std::vector<std::string> names;
  for (const platform::Field& field : fields_) names.push_back(field.Name());
  std::string fieldList = rt::FieldReport(names);
  if (names.empty()) fieldList += kCrLf;
  // The layer name is escaped because it is placed inside RTF control words.
  return std::string("\\b Label Point Layer:   \\b0 ") + rt::EscapeRtf(layer_->Name()) + "\\par" +
         kCrLf + "  ** Option: " +
         (useAllPoints_ ? " Consider all label points" : " Consider only selected label points") +
         "\\par" + kCrLf + "  ** Option: " +
         (useFirstPoint_ ? " If multiple points in polygon, use first point"
                         : " If multiple points in polygon, use point closest to polygon centroid") +
         "\\par" + kCrLf + "  ** Attribute Fields to Include:\\par" + kCrLf + fieldList + kCrLf;
}

// missingItems is wrapped under the bold "Missing Label Points" heading through ProblemReport.
std::string LabelPointTransfer::MissingSection(const std::string& missingItems) {
  return rt::ProblemReport(
      "\\b Missing Label Points:\\b0  These polygons had no label points within the polygon "
      "boundary...\\par",
      missingItems);
}

std::string LabelPointTransfer::NoTransferSection() {
  return std::string("  ** No label point attributes used...\\par") + kCrLf;
}

}  // namespace quillon
