// Rows over OGR features: values are read from and written to the OGR feature directly (no
// copy per row); the shape is converted to a host geometry only when asked for, and a shape
// set through SetShape is converted when a cursor stores the row.
//
// Value coercion follows the host's variant rules: numbers convert between numeric types
// (whole-number fields round half to even and refuse values out of their range), Booleans are
// -1 (True) and 0, texts convert to numbers only when they are a plain finite number, numbers
// convert to text with up to 15 significant digits ("." as decimal mark). dBASE fields refuse a
// value that their width and decimals cannot hold (the test below is exact: the value is
// formatted as the dBASE writer will format it), NaN and infinities.
#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

#include "platform/core/Utf8.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/Internal.h"
#include "platform/geodatabase/OgrGeometry.h"
#include "platform/geodatabase/Row.h"

#include <cstring>

namespace platform {

namespace detail {

// Sums a rough byte size of the fields that are set and not null: a string counts its length plus
// one for the terminator, a binary its byte count plus one, a 32-bit integer 4, and every other
// type 8. For example, a string "abc" and a real give 4 + 8 = 12. Null and unset fields add
// nothing.
std::size_t AttributeWeight(const OGRFeature& feature) {
  std::size_t weight = 0;
  for (int i = 0; i < feature.GetFieldCount(); ++i) {
    if (!feature.IsFieldSetAndNotNull(i)) continue;
    const OGRField* value = feature.GetRawFieldRef(i);
    switch (feature.GetFieldDefnRef(i)->GetType()) {
      case OFTString:
        weight += std::strlen(value->String) + 1;
        break;
      case OFTBinary:
        weight += static_cast<std::size_t>(value->Binary.nCount) + 1;
        break;
      case OFTInteger:
        weight += 4;
        break;
      default:
        weight += 8;
        break;
    }
  }
  return weight;
}

// Takes ownership of raw, which may be null, and drops everything learnt about the previous
// feature. The field count is fixed here so that PrepareForWrite and ColumnAt can later notice
// fields added to the class after the row was made.
void RowState::Reset(OGRFeature* raw) {
  feature.reset(raw);
  fieldCount = raw ? raw->GetFieldCount() : 0;
  shape.reset();
  shapeLoaded = false;
  shapeDirty = false;
  shapeOnFeature = false;
  readWeight = 0;
  written.clear();
}

// Records each OGR field index once, in first-write order. A repeated write of the same field is
// found by the linear search and ignored.
void RowState::MarkWritten(int ogrIndex) {
  if (std::find(written.begin(), written.end(), ogrIndex) == written.end()) {
    // Room for every field at once: a row usually has several of its fields set.
    if (written.capacity() == 0) written.reserve(static_cast<std::size_t>(fieldCount));
    written.push_back(ogrIndex);
  }
}

// Puts a shape set through SetShape onto the OGR feature before a cursor stores the row. Rows made
// before the class's field count changed are refused first.
void RowState::PrepareForWrite() {
  entry->RequireAlive();
  if (fieldCount != entry->ogrFieldCount)
    Raise(ErrorNumber::Automation,
          "The row of " + entry->Describe() +
              " was made before the class's fields changed; read it again");
  // shapeOnFeature is set only by StoreTransformedShape, which has already placed the shape on the
  // feature. Without shapeDirty, the feature's geometry is the stored one and is left alone.
  if (shapeDirty && entry->isFeatureClass && !shapeOnFeature) {
    // A buffer written row after row keeps the OGR geometry of its last row: refilled in place
    // when it has the new shape's structure, which spares building and freeing it per row.
    OGRGeometry* previous = feature->GetGeometryRef();
    // A null shape clears the feature's geometry.
    if (!shape) {
      feature->SetGeometryDirectly(nullptr);
    } else if (previous == nullptr ||
               !RefillOgrGeometry(*previous, *shape, entry->shapeType, entry->hasZ, entry->hasM)) {
      // RefillOgrGeometry returned false and left previous untouched, or there was none, so a new
      // geometry is built. SetGeometryDirectly hands it to the feature in place of previous.
      OGRGeometryUniquePtr g =
          GeometryToOgr(*shape, entry->shapeType, entry->hasZ, entry->hasM, entry->curves);
      feature->SetGeometryDirectly(g.release());
    }
  }
}

// Makes a Feature for a feature class and a plain Row otherwise. The entry pointer is borrowed
// from the table, which the state holds through a shared pointer.
std::shared_ptr<Row> MakeRow(const std::shared_ptr<Table>& table, OGRFeature* raw) {
  auto state = std::make_unique<RowState>();
  state->table = table;
  state->entry = &table->Entry();
  state->Reset(raw);
  if (state->entry->isFeatureClass) return std::make_shared<Feature>(std::move(state));
  return std::make_shared<Row>(std::move(state));
}

}  // namespace detail

namespace {

using detail::Column;

// Checks index against the host column list. It also refuses an attribute column whose OGR index
// is not below the field count taken at Reset, meaning that field was added after this row was
// made. OID and shape columns skip that second test.
const Column& ColumnAt(const detail::RowState& s, std::int32_t index) {
  s.entry->RequireAlive();
  if (index < 0 || static_cast<std::size_t>(index) >= s.entry->columns.size())
    Raise(ErrorNumber::SubscriptOutOfRange, "Subscript out of range: " + s.entry->Describe() +
                                                " has no field " + std::to_string(index));
  const Column& column = s.entry->columns[static_cast<std::size_t>(index)];
  if (column.kind == Column::Kind::Attribute && column.ogrIndex >= s.fieldCount)
    Raise(ErrorNumber::Automation,
          "The row of " + s.entry->Describe() + " was made before field '" +
              s.entry->fields.Field(index).Name() + "' was added; read it again");
  return column;
}

std::string FieldText(const detail::RowState& s, std::int32_t index) {
  return "field '" + s.entry->fields.Field(index).Name() + "' of " + s.entry->Describe();
}

// Keeps up to 15 significant digits, so 0.1 + 0.2 prints as "0.3" and 1e20 prints as "1e+20".
std::string NumberText(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

// Only spaces are trimmed, and the whole remaining text must parse. So " 12.5 " gives 12.5, while
// "12abc" fails because ptr stops short of end. "1e400" fails on the out-of-range error, "inf"
// parses but is rejected by isfinite, and blank text fails before parsing.
bool ParseNumber(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  while (end > begin && end[-1] == ' ') --end;
  if (begin == end) return false;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Returns True as -1 and False as 0. Text must pass ParseNumber. Every other alternative, a date
// among them, reaches the final raise.
double AsDouble(const Variant& v, const detail::RowState& s, std::int32_t index) {
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? -1.0 : 0.0;
  if (const auto* t = std::get_if<std::string>(&v)) {
    double value = 0;
    if (ParseNumber(*t, value)) return value;
    Raise(ErrorNumber::TypeMismatch,
          "Type mismatch: the text '" + *t + "' is not a number for " + FieldText(s, index));
  }
  Raise(ErrorNumber::TypeMismatch,
        "Type mismatch: a date cannot be stored in " + FieldText(s, index));
}

// An int32 is range-checked directly, without passing through double. Any other value goes through
// AsDouble and is then rounded with nearbyint, which in the default rounding mode gives 2.5 → 2
// and 3.5 → 4. For a SmallInteger, 32767.5 rounds to 32768 and raises Overflow, and the text "7.5"
// becomes 8.
std::int64_t AsWhole(const Variant& v, const detail::RowState& s, std::int32_t index,
                     std::int64_t lowest, std::int64_t highest) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) {
    if (*i < lowest || *i > highest)
      Raise(ErrorNumber::Overflow,
            "Overflow: " + std::to_string(*i) + " does not fit " + FieldText(s, index));
    return *i;
  }
  const double d = AsDouble(v, s, index);
  // Only a double variant can be non-finite here, since ParseNumber refuses non-finite text.
  if (!std::isfinite(d))
    Raise(ErrorNumber::Overflow,
          "Overflow: " + NumberText(d) + " does not fit " + FieldText(s, index));
  const double r = std::nearbyint(d);  // round half to even
  if (r < static_cast<double>(lowest) || r > static_cast<double>(highest))
    Raise(ErrorNumber::Overflow,
          "Overflow: " + NumberText(d) + " does not fit " + FieldText(s, index));
  return static_cast<std::int64_t>(r);
}

// Writes dates as "YYYY-MM-DD hh:mm:ss". An empty Variant gives an empty string, but SetValue
// handles null before calling this.
std::string AsText(const Variant& v) {
  if (const auto* t = std::get_if<std::string>(&v)) return *t;
  if (const auto* d = std::get_if<double>(&v)) return NumberText(*d);
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const auto* dt = std::get_if<DateTime>(&v)) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", dt->year, dt->month,
                  dt->day, dt->hour, dt->minute, dt->second);
    return buffer;
  }
  return {};
}

// Magnitudes below column.fastLimit return without formatting. Otherwise the value is formatted in
// fixed notation with the column's decimals, and its character count, minus sign included, is
// compared with the width. With width 6 and 2 decimals, 123.456 becomes "123.46" (6 characters,
// fits), while 1234.5 becomes "1234.50" (7, Overflow). When the text would exceed the buffer,
// snprintf still returns the full length, so the value is still refused.
void CheckDbaseReal(double value, const Column& column, const detail::RowState& s,
                    std::int32_t index) {
  if (!std::isfinite(value))
    Raise(ErrorNumber::InvalidArgument, "The value " + NumberText(value) + " cannot be stored in " +
                                            FieldText(s, index) +
                                            ": dBASE fields hold finite numbers only");
  if (std::abs(value) < column.fastLimit) return;
  char buffer[512];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", column.decimals, value);
  if (length < 0 || length > column.width)
    Raise(ErrorNumber::Overflow,
          "The value " + NumberText(value) + " does not fit " + FieldText(s, index) + " (width " +
              std::to_string(column.width) + ", " + std::to_string(column.decimals) + " decimals)");
}

// The characters of value written in decimal: its digits and a minus sign when negative.
int DecimalWidth(std::int64_t value) {
  // Worked through for -123: width starts at 2, rest -12 makes 3, -1 makes 4, then 0 stops, giving
  // 4 for "-123". Zero gives 1. The value is divided rather than negated, so the lowest int64 is
  // handled too.
  int width = value < 0 ? 2 : 1;
  for (std::int64_t rest = value / 10; rest != 0; rest /= 10) ++width;
  return width;
}

// Only the width is checked; the column's decimals play no part for whole numbers.
void CheckDbaseWhole(std::int64_t value, const Column& column, const detail::RowState& s,
                     std::int32_t index) {
  if (DecimalWidth(value) > column.width)
    Raise(ErrorNumber::Overflow, "The value " + std::to_string(value) + " does not fit " +
                                     FieldText(s, index) + " (width " +
                                     std::to_string(column.width) + ")");
}

}  // namespace

Row::Row(std::unique_ptr<detail::RowState> state) : state_(std::move(state)) {}
Row::~Row() = default;

std::int32_t Row::OID() const {
  const GIntBig fid = state_->feature->GetFID();
  // A feature not yet stored has OGRNullFID and reads as -1.
  return fid == OGRNullFID ? -1 : static_cast<std::int32_t>(fid);
}

const Fields& Row::Fields() const { return state_->entry->fields; }

// The OID column reads as empty for an unstored row, and the shape column always reads as empty.
// Integer64 values within the int32 range come back as a long and larger ones as a double. Dates
// drop the time zone and truncate the seconds. OGR types not listed read as empty.
Variant Row::Value(std::int32_t index) const {
  const detail::RowState& s = *state_;
  const Column& column = ColumnAt(s, index);
  if (column.kind == Column::Kind::Oid) {
    const std::int32_t oid = OID();
    return oid < 0 ? Variant{} : Variant{oid};
  }
  if (column.kind == Column::Kind::Shape) return Variant{};
  const OGRFeature& f = *s.feature;
  const int i = column.ogrIndex;
  if (!f.IsFieldSetAndNotNull(i)) return Variant{};
  switch (column.ogrType) {
    case OFTInteger:
      return Variant{static_cast<std::int32_t>(f.GetFieldAsInteger(i))};
    case OFTInteger64: {
      const GIntBig v = f.GetFieldAsInteger64(i);
      if (v >= std::numeric_limits<std::int32_t>::min() &&
          v <= std::numeric_limits<std::int32_t>::max())
        return Variant{static_cast<std::int32_t>(v)};
      return Variant{static_cast<double>(v)};
    }
    case OFTReal:
      return Variant{f.GetFieldAsDouble(i)};
    case OFTString:
      return Variant{std::string(f.GetFieldAsString(i))};
    case OFTDate:
    case OFTDateTime:
    case OFTTime: {
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, tz = 0;
      float sec = 0;
      f.GetFieldAsDateTime(i, &y, &mo, &d, &h, &mi, &sec, &tz);
      return Variant{DateTime{y, mo, d, h, mi, static_cast<int>(sec)}};
    }
    default:
      return Variant{};
  }
}

void Row::SetValue(std::int32_t index, const Variant& value) {
  detail::RowState& s = *state_;
  const Column& column = ColumnAt(s, index);
  const Field& field = s.entry->fields.Field(index);
  if (!field.Editable())
    Raise(ErrorNumber::Automation, "The " + FieldText(s, index) + " is not editable");
  OGRFeature& f = *s.feature;
  const int i = column.ogrIndex;
  // The field counts as written only when the value was accepted.
  struct MarkOnSuccess {
    detail::RowState& state;
    int index;
    int exceptions = std::uncaught_exceptions();
    ~MarkOnSuccess() {
      if (std::uncaught_exceptions() == exceptions) state.MarkWritten(index);
    }
  } mark{s, i};
  if (std::holds_alternative<std::monostate>(value)) {
    if (!field.IsNullable())
      Raise(ErrorNumber::Automation, "The " + FieldText(s, index) + " does not accept null values");
    f.SetFieldNull(i);
    return;
  }
  switch (field.Type()) {
    case FieldType::SmallInteger:
    case FieldType::Integer: {
      // SmallInteger takes -32768..32767, Integer the full int32 range.
      const bool small = field.Type() == FieldType::SmallInteger;
      const std::int64_t v =
          AsWhole(value, s, index, small ? -32768 : std::numeric_limits<std::int32_t>::min(),
                  small ? 32767 : std::numeric_limits<std::int32_t>::max());
      if (column.dbase) CheckDbaseWhole(v, column, s, index);
      // The value is stored by the column's OGR type, which can differ from the host type: an
      // Integer field may sit in an Integer64 or a Real OGR field.
      if (column.ogrType == OFTInteger64)
        f.SetField(i, static_cast<GIntBig>(v));
      else if (column.ogrType == OFTReal)
        f.SetField(i, static_cast<double>(v));
      else
        f.SetField(i, static_cast<int>(v));
      return;
    }
    case FieldType::Single:
    case FieldType::Double: {
      double v = AsDouble(value, s, index);
      // A Single refuses finite magnitudes above the float maximum; for example, 1e39 raises
      // Overflow.
      if (field.Type() == FieldType::Single && std::isfinite(v) &&
          std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        Raise(ErrorNumber::Overflow,
              "Overflow: " + NumberText(v) + " does not fit " + FieldText(s, index));
      if (column.dbase) {
        CheckDbaseReal(v, column, s, index);
        // A dBASE column whose OGR type is not real stores the value rounded half to even as
        // Integer64 after the width check, so 12.5 is stored as 12.
        if (column.ogrType != OFTReal) {
          CheckDbaseWhole(static_cast<std::int64_t>(std::nearbyint(v)), column, s, index);
          f.SetField(i, static_cast<GIntBig>(std::nearbyint(v)));
          return;
        }
      }
      f.SetField(i, v);
      return;
    }
    case FieldType::String:
    case FieldType::GUID:
    case FieldType::GlobalID:
    case FieldType::XML: {
      const std::string text = AsText(value);
      if (column.width > 0) {
        // dBASE widths count bytes, other widths count code points: "é" counts 2 in a dBASE field
        // and 1 elsewhere.
        const std::size_t length = column.dbase ? text.size() : CodePointCount(text);
        if (length > static_cast<std::size_t>(column.width))
          Raise(ErrorNumber::Overflow, "The text '" + text + "' is longer than the " +
                                           std::to_string(column.width) + " characters of " +
                                           FieldText(s, index));
      }
      f.SetField(i, text.c_str());
      return;
    }
    case FieldType::Date: {
      const auto* dt = std::get_if<DateTime>(&value);
      if (dt == nullptr)
        Raise(ErrorNumber::TypeMismatch,
              "Type mismatch: only dates can be stored in " + FieldText(s, index));
      // The time-zone flag is written as 0, and the seconds are passed as a float.
      f.SetField(i, dt->year, dt->month, dt->day, dt->hour, dt->minute,
                 static_cast<float>(dt->second), 0);
      return;
    }
    default:
      Raise(ErrorNumber::TypeMismatch,
            "Values of this type cannot be set in " + FieldText(s, index));
  }
}

// Converts the OGR geometry once and keeps it. After SetShape, shapeLoaded is already set, so the
// shape that was set is returned. A null result stays cached as null, and each call then hands out
// a new empty geometry.
GeometryPtr Feature::Shape() const {
  detail::RowState& s = State();
  s.entry->RequireAlive();
  if (!s.shapeLoaded) {
    s.shape = detail::GeometryFromOgr(s.feature->GetGeometryRef(), s.entry->shapeType,
                                      s.entry->spatialReference);
    s.shapeLoaded = true;
  }
  if (!s.shape) return detail::EmptyGeometry(s.entry->shapeType, s.entry->spatialReference);
  return s.shape;
}

namespace {

using PartVisitor = std::function<void(const double* xy, std::size_t points)>;

// Hands over interleaved x, y pairs through one reused buffer, so the data is valid only during
// the callback; Z and M are dropped. Each point is a part of one point, each polygon ring a part
// of its own, and collections are walked member by member. Any other type is linearised through
// getLinearGeometry when it holds curves, and ignored otherwise. Empty geometries give nothing.
void VisitOgrParts(const OGRGeometry& geometry, std::vector<double>& buffer,
                   const PartVisitor& part) {
  if (geometry.IsEmpty()) return;
  switch (wkbFlatten(geometry.getGeometryType())) {
    case wkbPoint: {
      const auto& point = *geometry.toPoint();
      buffer.assign({point.getX(), point.getY()});
      part(buffer.data(), 1);
      return;
    }
    case wkbLineString:
    case wkbLinearRing: {
      const auto& curve = *geometry.toSimpleCurve();
      const int count = curve.getNumPoints();
      buffer.resize(2 * static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        buffer[2 * static_cast<std::size_t>(i)] = curve.getX(i);
        buffer[2 * static_cast<std::size_t>(i) + 1] = curve.getY(i);
      }
      part(buffer.data(), static_cast<std::size_t>(count));
      return;
    }
    case wkbPolygon:
      for (const OGRLinearRing* ring : *geometry.toPolygon()) VisitOgrParts(*ring, buffer, part);
      return;
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
      for (const OGRGeometry* member : *geometry.toGeometryCollection())
        VisitOgrParts(*member, buffer, part);
      return;
    default:
      if (geometry.hasCurveGeometry()) {
        const std::unique_ptr<OGRGeometry> linear(geometry.getLinearGeometry());
        if (linear) VisitOgrParts(*linear, buffer, part);
      }
      return;
  }
}

}  // namespace

// Refuses once Shape or SetShape has loaded or replaced the shape, because the OGR geometry may
// then differ from it. The buffer is thread-local, so callers on different threads never share it.
// A null shape returns true having handed over nothing.
bool Feature::VisitStoredParts(const PartVisitor& part) const {
  detail::RowState& s = State();
  s.entry->RequireAlive();
  if (s.shapeLoaded || s.shapeDirty) return false;
  if (const OGRGeometry* geometry = s.feature->GetGeometryRef()) {
    thread_local std::vector<double> buffer;
    VisitOgrParts(*geometry, buffer, part);
  }
  return true;
}

// Refuses curved shapes before visiting. Otherwise it only reads the state and defers to
// VisitStoredParts.
bool Feature::VisitStoredLinearParts(const PartVisitor& part) const {
  const detail::RowState& s = State();
  s.entry->RequireAlive();
  if (s.shapeLoaded || s.shapeDirty) return false;
  const OGRGeometry* geometry = s.feature->GetGeometryRef();
  if (geometry != nullptr && geometry->hasCurveGeometry()) return false;
  return VisitStoredParts(part);
}

// Always converts the feature's OGR geometry, ignoring the cached shape and leaving every flag as
// it was.
GeometryPtr Feature::ShapeCopy() const {
  detail::RowState& s = State();
  s.entry->RequireAlive();
  GeometryPtr shape = detail::GeometryFromOgr(s.feature->GetGeometryRef(), s.entry->shapeType,
                                              s.entry->spatialReference);
  if (!shape) return detail::EmptyGeometry(s.entry->shapeType, s.entry->spatialReference);
  return shape;
}

// A multipoint class also accepts a Point. Setting shapeLoaded makes Shape return this geometry
// and turns off the stored-part visitors. Clearing shapeOnFeature makes PrepareForWrite convert
// it.
void Feature::SetShape(GeometryPtr shape) {
  detail::RowState& s = State();
  s.entry->RequireAlive();
  if (shape) {
    // Check the type now so that the caller hears of a mismatch where it happens.
    const GeometryType t = shape->Type();
    const GeometryType c = s.entry->shapeType;
    const bool fits = t == c || (c == GeometryType::Multipoint && t == GeometryType::Point);
    if (!fits)
      Raise(ErrorNumber::TypeMismatch, "A geometry of type " + std::to_string(static_cast<int>(t)) +
                                           " cannot be the shape of " + s.entry->Describe() +
                                           " (shape type " + std::to_string(static_cast<int>(c)) +
                                           ")");
  }
  s.shape = std::move(shape);
  s.shapeLoaded = true;
  s.shapeDirty = true;
  s.shapeOnFeature = false;
}

// Works only from a polygon class into a polygon feature class; a null stored shape returns false.
// The target's current OGR geometry is passed so that it can be refilled in place.
bool Feature::StoreTransformedShape(
    Feature& target,
    const std::function<bool(double* x, double* y, std::size_t count)>& transform) const {
  const detail::RowState& s = State();
  detail::RowState& t = target.State();
  s.entry->RequireAlive();
  t.entry->RequireAlive();
  if (s.entry->shapeType != GeometryType::Polygon || !t.entry->isFeatureClass ||
      t.entry->shapeType != GeometryType::Polygon)
    return false;
  const OGRGeometry* stored = s.feature->GetGeometryRef();
  if (stored == nullptr) return false;
  OGRGeometryUniquePtr built;
  switch (detail::TransformedLoneRingPolygon(*stored, t.entry->hasZ, t.entry->hasM, transform,
                                             t.feature->GetGeometryRef(), built)) {
    case detail::TransformedShape::Refused:
      return false;
    case detail::TransformedShape::Built:
      t.feature->SetGeometryDirectly(built.release());
      break;
    case detail::TransformedShape::Refilled:
      break;
  }
  // Drops any cached shape, so Shape reads the new geometry from the OGR feature. shapeOnFeature
  // then keeps PrepareForWrite from converting it again.
  t.shape.reset();
  t.shapeLoaded = false;  // Shape() reads it back from the OGR feature
  t.shapeDirty = true;
  t.shapeOnFeature = true;
  return true;
}

}  // namespace platform
