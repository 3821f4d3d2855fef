// Rows and features: one record of a table or feature class, as a cursor returns it or as a
// row buffer (CreateRowBuffer / CreateFeatureBuffer) that an insert cursor stores.
//
// Values are addressed by the 0-based index of the host field list (Table::Fields), whose
// order is: the OID field (when the class has one), the shape field (feature classes), then
// the attribute fields. Value() of the OID field gives the OID as a long; of the shape field
// an empty Variant (use Feature::Shape); of a null value an empty Variant (std::monostate).
//
// SetValue converts the value to the field's type the way the host coerces variants (numbers
// between numeric types with a range check, whole numbers rounded half to even; texts to
// numbers only when they are a plain finite number; numbers to text) and refuses, with a clear
// platform::Error naming the field, a value the field cannot store exactly at its width and
// scale, a value for a field that is not editable (OID, shape, Shape_Length, Shape_Area) and a
// null for a field that is not nullable. Nothing reaches the disk before a cursor stores the row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Containers.h"
#include "platform/geodatabase/Field.h"
#include "platform/geometry/Geometry.h"

namespace platform {

namespace detail {
struct RowState;
}

class Row {
 public:
  explicit Row(std::unique_ptr<detail::RowState> state);
  virtual ~Row();
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  // The object identifier; -1 for a row buffer that has not been stored.
  std::int32_t OID() const;
  const platform::Fields& Fields() const;
  // The value of the field at index; raises SubscriptOutOfRange when out of range.
  Variant Value(std::int32_t index) const;
  void SetValue(std::int32_t index, const Variant& value);

  detail::RowState& State() const { return *state_; }

 private:
  std::unique_ptr<detail::RowState> state_;
};

class Feature : public Row {
 public:
  using Row::Row;
  // The feature's geometry, with the class's spatial reference. A null shape reads as an empty
  // geometry of the class's shape type. The geometry is built on first request and then kept;
  // changes made to it are stored only when it is handed back through SetShape.
  GeometryPtr Shape() const;
  // A new copy of the feature's geometry, built from the stored shape each time and kept by
  // nobody but the caller (a shape set through SetShape and not yet stored is not in it).
  // Safe to call from another thread than the one that reads the cursor, as long as nothing
  // else uses this feature meanwhile.
  GeometryPtr ShapeCopy() const;
  // Sets the geometry to store (nullptr or an empty geometry stores a null shape). Raises
  // when the geometry's type does not fit the class's shape type.
  void SetShape(GeometryPtr shape);
  // Hands the stored shape's vertices to `part` without building a geometry, for readers that
  // only need coordinates (the map view): the x, y pairs of each part in stored order (each
  // ring of a polygon, each path of a polyline, each point), true curves linearised by GDAL. A
  // null shape hands over nothing. False, handing over nothing, when a geometry was built or
  // set on this feature (Shape, SetShape): the caller reads Shape() then.
  bool VisitStoredParts(
      const std::function<void(const double* xy, std::size_t points)>& part) const;
  // The same for readers that measure the stored lines as they stand: false, handing over
  // nothing, also when the stored shape holds true curves (the caller reads ShapeCopy then).
  // Safe to call from another thread than the one that reads the cursor, as ShapeCopy is.
  bool VisitStoredLinearParts(
      const std::function<void(const double* xy, std::size_t points)>& part) const;
  // Gives target (a row of a polygon class, to be stored by a cursor) this feature's stored
  // shape, as ShapeCopy reads it, with every vertex's X and Y rewritten in place by `transform`
  // (x, y, count; false refuses), without building a geometry: target then stores exactly what
  // target.SetShape(copy) stores for the copy transformed vertex by vertex. Taken for a polygon
  // of one ring (see TransformedLoneRingPolygon in OgrGeometry.h for the exact shapes); false,
  // with target unchanged, for every other shape, for a class that is not a polygon class, and
  // when transform refuses: the caller then takes the geometry's way.
  bool StoreTransformedShape(
      Feature& target,
      const std::function<bool(double* x, double* y, std::size_t count)>& transform) const;
};

using RowPtr = std::shared_ptr<Row>;
using FeaturePtr = std::shared_ptr<Feature>;

}  // namespace platform
