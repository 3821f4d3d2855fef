// Fields of tables and feature classes, as the host presents them: one value type `Field` that
// is both the host's field and its field-edit face, the geometry definition a shape field
// carries, and the ordered field list `Fields` with case-insensitive lookup.
//
// Length is the text length of a String field (characters). Precision is the total number of
// digits of a numeric field and Scale its number of decimals (0 = the format's default); what
// each format makes of them is described in Workspace.h (CreateFeatureClass).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform {

// The host's field type codes.
enum class FieldType : std::int32_t {
  SmallInteger = 0,
  Integer = 1,
  Single = 2,
  Double = 3,
  String = 4,
  Date = 5,
  OID = 6,
  Geometry = 7,
  Blob = 8,
  Raster = 9,
  GUID = 10,
  GlobalID = 11,
  XML = 12,
};

// The geometry definition of a shape field. gridCount, gridSize and avgNumPoints are kept as
// given; the formats behind this system have nothing for them and ignore them when creating.
struct GeometryDef {
  GeometryType geometryType = GeometryType::Null;
  std::int32_t gridCount = 0;
  double gridSize = 0;
  std::int32_t avgNumPoints = 0;
  bool hasM = false;
  bool hasZ = false;
  SpatialReferencePtr spatialReference;
};

class Field {
 public:
  Field() = default;
  Field(std::string name, FieldType type) : name_(std::move(name)), type_(type) {}

  const std::string& Name() const { return name_; }
  // The alias; the name when no alias was set.
  const std::string& AliasName() const { return aliasName_.empty() ? name_ : aliasName_; }
  FieldType Type() const { return type_; }
  std::int32_t Length() const { return length_; }
  std::int32_t Precision() const { return precision_; }
  std::int32_t Scale() const { return scale_; }
  bool Editable() const { return editable_; }
  bool IsNullable() const { return isNullable_; }
  const GeometryDef& GeometryDefinition() const { return geometryDef_; }

  void SetName(std::string name) { name_ = std::move(name); }
  void SetAliasName(std::string aliasName) { aliasName_ = std::move(aliasName); }
  void SetType(FieldType type) { type_ = type; }
  void SetLength(std::int32_t length) { length_ = length; }
  void SetPrecision(std::int32_t precision) { precision_ = precision; }
  void SetScale(std::int32_t scale) { scale_ = scale; }
  void SetEditable(bool editable) { editable_ = editable; }
  void SetIsNullable(bool isNullable) { isNullable_ = isNullable; }
  void SetGeometryDefinition(GeometryDef geometryDef) { geometryDef_ = std::move(geometryDef); }

 private:
  std::string name_;
  std::string aliasName_;
  FieldType type_ = FieldType::String;
  std::int32_t length_ = 0;
  std::int32_t precision_ = 0;
  std::int32_t scale_ = 0;
  bool editable_ = true;
  bool isNullable_ = true;
  GeometryDef geometryDef_;
};

class Fields {
 public:
  std::int32_t FieldCount() const { return static_cast<std::int32_t>(fields_.size()); }
  // The field at 0-based index; raises SubscriptOutOfRange when out of range.
  const platform::Field& Field(std::int32_t index) const;
  // The index of the field of that name, letter case ignored; -1 when absent.
  std::int32_t FindField(std::string_view name) const;
  // Appends the field as given (names are checked when a class is created from the list).
  void AddField(platform::Field field) { fields_.push_back(std::move(field)); }

 private:
  std::vector<platform::Field> fields_;
};

}  // namespace platform
