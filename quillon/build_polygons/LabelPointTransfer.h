// LabelPointTransfer: gives each polygon the build makes the attribute values of one label
// point that lies in it (inside or on its boundary), for the point fields the user chose.
//
// One transfer lives for one build and runs at fixed points of it:
// - made with the label layer, the two choices (all points or only the layer's selection; the
//   first point or the one closest to the polygon's centroid), the chosen fields (fields of the
//   label class, in that class's order) and the polygons' spatial reference;
// - Plan: appends a copy of each chosen field to the new class's field list, named by
//   ReturnDBASEFieldName against the names so far (own fields and fields planned before; any
//   output kind): AREA next to Area is carried as AREA1, a long name cut to 10 characters;
// - Bind: finds each field in the label class and in the new class, and reads the label points
//   once: every point of the class, or of the layer's selection, in the class's order (points
//   without a shape or with a coordinate that is not finite take no part), with the values of
//   the chosen fields, into an in-memory box index;
// - Transfer, per polygon: the candidates are the points that intersect the polygon (inside or
//   on its boundary), in the class's order. With the first-point choice the first candidate
//   wins; otherwise the candidate with the smallest planar distance to the polygon's centroid,
//   the earliest of equal distances. The winner's values go into the polygon's fields
//   unchanged. When the label class's spatial reference differs from the polygons'
//   (CompareSpatialReferences), the polygon and its centroid are projected into the label
//   class's system for the search and the distances (the stored polygon keeps its own). With no
//   candidate (or a polygon that cannot be projected) nothing is written and Transfer returns
//   false: the builder lists the polygon under "Missing Label Points".
// - LabelSection and MissingSection: the two texts of the build's report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/geometry/EnvelopeIndex.h"
#include "platform/geometry/Geometry.h"

namespace quillon {

// Whether (x, y) lies inside the polygon or on one of its rings (exact orientation tests, so a
// point on a shared edge belongs to both sides). Rings are taken with their true curves
// linearised; the point must be finite.
bool PointIntersectsPolygon(const platform::Polygon& polygon, double x, double y);

class LabelPointTransfer {
 public:
  LabelPointTransfer(std::shared_ptr<platform::FeatureLayer> labelLayer, bool useAllPoints,
                     bool useFirstPoint, std::vector<platform::Field> fields,
                     platform::SpatialReferencePtr polygonSpatialReference);

  // Appends the carried fields to `fields` (whose names are also in `names`).
  void Plan(std::vector<platform::Field>& fields, std::vector<std::string>& names);
  // Finds the fields in the new class and reads the label points.
  void Bind(const platform::FeatureClass& output);
  // Writes the label point's values into `target`; false when the polygon holds none.
  bool Transfer(const platform::Polygon& polygon, platform::Feature& target);
  // Sets the carried fields of `target` to null.
  void ClearValues(platform::Feature& target) const;

  // The report's label section (the transfer on).
  std::string LabelSection() const;
  // The section that lists the polygons without a label point (problem items, each with CRLF).
  static std::string MissingSection(const std::string& missingItems);
  // The label section of a build without transfer.
  static std::string NoTransferSection();

 private:
  std::shared_ptr<platform::FeatureLayer> layer_;
  std::shared_ptr<platform::FeatureClass> labelClass_;
  bool useAllPoints_;
  bool useFirstPoint_;
  std::vector<platform::Field> fields_;
  platform::SpatialReferencePtr polygonSpatialReference_;
  bool project_ = false;

  std::vector<std::string> outputNames_;
  std::vector<std::int32_t> sourceIndexes_;
  std::vector<std::int32_t> targetIndexes_;

  // The label points in class order: coordinates and the chosen fields' values.
  std::vector<double> xs_, ys_;
  std::vector<std::vector<platform::Variant>> values_;
  platform::EnvelopeIndex index_;
  std::vector<std::int32_t> found_;
};

}  // namespace quillon
