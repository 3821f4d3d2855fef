// The host geometry model: points, envelopes, multipoints, segments (lines and true curves),
// paths, rings, polylines, polygons and geometry bags, with the host's semantics.
//
// Conventions (the host's, not OGC's):
// - Polygons are a flat ordered list of rings. Exterior rings run clockwise (positive signed
//   area), interior rings counter-clockwise (negative). Which exterior ring an interior ring
//   belongs to is derived from the geometry (containment), never stored.
// - True curves (circular arcs, elliptic arcs, cubic Bezier curves) are kept as such; they are
//   linearised only on request (Densify) or inside topological operations, which work on
//   linearised copies through GEOS.
// - "Simplify" is topological clean-up (repair, orient rings, drop repeated points), never
//   generalisation.
// - Every geometry holds an optional shared, immutable spatial reference.
// - A point whose X or Y is NaN is empty; a new Point is empty until coordinates are put.
// - Geometries are shared through std::shared_ptr<Geometry>; Clone() is a deep copy.
//
// Coordinates are in the unit of the spatial reference (degrees for geographic systems).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class SpatialReference;
using SpatialReferencePtr = std::shared_ptr<const SpatialReference>;

// The host's geometry type codes.
enum class GeometryType : std::int32_t {
  Null = 0,
  Point = 1,
  Multipoint = 2,
  Polyline = 3,
  Polygon = 4,
  Envelope = 5,
  Path = 6,
  Ring = 11,
  Line = 13,
  CircularArc = 14,
  BezierCurve = 15,
  EllipticArc = 16,
  Bag = 17,
};

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A bare vertex: X, Y and optional Z and M (NaN when absent).
struct Coordinate {
  double X = kNaN;
  double Y = kNaN;
  double Z = kNaN;
  double M = kNaN;
};

class Envelope;

class Geometry {
 public:
  virtual ~Geometry() = default;
  virtual GeometryType Type() const = 0;
  virtual bool IsEmpty() const = 0;
  virtual std::shared_ptr<Geometry> Clone() const = 0;
  // The bounding box in the geometry's coordinates (true curves bounded exactly).
  virtual Envelope Extent() const;
  // Applies fn to every defining coordinate (vertices, arc centres and Bezier control points
  // included). A non-affine transform must Densify first.
  virtual void TransformCoordinates(const std::function<void(Coordinate&)>& fn) = 0;
  // Rounds every coordinate to the spatial reference's XY grid; nothing without one.
  void SnapToSpatialReference();

  const SpatialReferencePtr& SpatialReference() const { return spatialReference_; }
  void SetSpatialReference(SpatialReferencePtr spatialReference) {
    spatialReference_ = std::move(spatialReference);
  }

 protected:
  Geometry() = default;
  Geometry(const Geometry&) = default;
  Geometry& operator=(const Geometry&) = default;

 private:
  SpatialReferencePtr spatialReference_;
};

using GeometryPtr = std::shared_ptr<Geometry>;

class Point : public Geometry {
 public:
  Point() = default;
  Point(double x, double y) : c_{x, y} {}
  explicit Point(const Coordinate& c) : c_(c) {}

  GeometryType Type() const override { return GeometryType::Point; }
  bool IsEmpty() const override;
  GeometryPtr Clone() const override { return std::make_shared<Point>(*this); }
  Envelope Extent() const override;  // empty for an empty point
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;

  double X() const { return c_.X; }
  double Y() const { return c_.Y; }
  double Z() const { return c_.Z; }
  double M() const { return c_.M; }
  void SetX(double x) { c_.X = x; }
  void SetY(double y) { c_.Y = y; }
  void SetZ(double z) { c_.Z = z; }
  void SetM(double m) { c_.M = m; }
  void PutCoords(double x, double y) {
    c_.X = x;
    c_.Y = y;
  }
  // Makes the point empty (coordinates NaN), keeping its spatial reference.
  void SetEmpty() { c_ = Coordinate{}; }
  const Coordinate& Coords() const { return c_; }

 private:
  Coordinate c_;
};

class Envelope : public Geometry {
 public:
  Envelope() = default;  // empty
  Envelope(double xMin, double yMin, double xMax, double yMax);

  GeometryType Type() const override { return GeometryType::Envelope; }
  bool IsEmpty() const override;
  GeometryPtr Clone() const override { return std::make_shared<Envelope>(*this); }
  Envelope Extent() const override { return *this; }
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;

  double XMin() const { return xMin_; }
  double YMin() const { return yMin_; }
  double XMax() const { return xMax_; }
  double YMax() const { return yMax_; }
  double Width() const;   // 0 when empty
  double Height() const;  // 0 when empty
  // Grows to include the point / the other envelope (empty ones change nothing).
  void Include(double x, double y);
  void Union(const Envelope& other);

 private:
  double xMin_ = kNaN, yMin_ = kNaN, xMax_ = kNaN, yMax_ = kNaN;
};

class Multipoint : public Geometry {
 public:
  GeometryType Type() const override { return GeometryType::Multipoint; }
  bool IsEmpty() const override { return points_.empty(); }
  GeometryPtr Clone() const override { return std::make_shared<Multipoint>(*this); }
  Envelope Extent() const override;  // empty points are skipped
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;

  std::int32_t PointCount() const { return static_cast<std::int32_t>(points_.size()); }
  // The point at index (with the multipoint's spatial reference); raises when out of range.
  Point PointAt(std::int32_t index) const;
  void AddPoint(const Coordinate& c) { points_.push_back(c); }
  void AddPoint(const Point& p) { points_.push_back(p.Coords()); }
  const std::vector<Coordinate>& Coordinates() const { return points_; }

 private:
  std::vector<Coordinate> points_;
};

// ---------------------------------------------------------------------------------------------
// Segments. Each is parameterised over t in [0, 1] from its from point to its to point.

class Segment : public Geometry {
 public:
  bool IsEmpty() const override { return false; }
  virtual std::unique_ptr<Segment> CloneSegment() const = 0;
  GeometryPtr Clone() const override { return GeometryPtr(CloneSegment().release()); }

  virtual Coordinate From() const = 0;
  virtual Coordinate To() const = 0;
  Point FromPoint() const { return Point(From()); }
  Point ToPoint() const { return Point(To()); }
  // Planar length in the coordinates' unit.
  virtual double Length() const = 0;
  // The point at ratio (0..1) of the segment's length, measured along the curve, with no
  // extension: ratios are clamped into 0..1.
  virtual Coordinate PointAtRatio(double ratio) const = 0;
  // The points at the ratios k * (1 / count) of the length, k = 1 .. count (count at least 1),
  // in order: the points PointAtRatio gives one by one (within 1e-13 of the length), found in
  // one pass along the curve, so that a curve whose length needs quadrature is integrated once
  // rather than once per point.
  virtual std::vector<Coordinate> PointsAtEqualRatios(std::int32_t count) const;
  // Position and first derivative at parameter t.
  virtual Coordinate Evaluate(double t) const = 0;
  virtual Coordinate Derivative(double t) const = 0;
  // Twice the signed area swept from the origin: integral of (x dy - y dx) over the segment.
  // A ring's area is minus half the sum over its segments (clockwise positive).
  virtual double DoubleSweptArea() const;
  // Appends points along the segment, excluding its from point and including its to point,
  // so that the chain deviates from the curve by at most maxDeviation (a line appends only
  // its to point).
  virtual void AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const;
  virtual void Reverse() = 0;
  bool IsLine() const { return Type() == GeometryType::Line; }
};

class Line final : public Segment {
 public:
  Line() = default;
  Line(const Coordinate& from, const Coordinate& to) : from_(from), to_(to) {}
  GeometryType Type() const override { return GeometryType::Line; }
  std::unique_ptr<Segment> CloneSegment() const override { return std::make_unique<Line>(*this); }
  Envelope Extent() const override;
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;
  Coordinate From() const override { return from_; }
  Coordinate To() const override { return to_; }
  double Length() const override;
  Coordinate PointAtRatio(double ratio) const override;
  Coordinate Evaluate(double t) const override;
  Coordinate Derivative(double t) const override;
  double DoubleSweptArea() const override;
  void AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const override;
  void Reverse() override { std::swap(from_, to_); }

 private:
  Coordinate from_, to_;
};

class CircularArc : public Segment {
 public:
  // The arc around center from `from` to `to` (to is put on the circle through from),
  // counter-clockwise when isCounterClockwise, else clockwise; from == to gives a full circle.
  static CircularArc FromCenter(const Coordinate& center, const Coordinate& from,
                                const Coordinate& to, bool isCounterClockwise);
  // The arc from `from` through `through` to `to`; collinear points (two of them equal
  // included) raise InvalidArgument.
  static CircularArc FromThreePoints(const Coordinate& from, const Coordinate& through,
                                     const Coordinate& to);
  // A full circle starting at angle 0 (east of the center), clockwise unless isCounterClockwise.
  static CircularArc Circle(const Coordinate& center, double radius, bool isCounterClockwise);

  GeometryType Type() const override { return GeometryType::CircularArc; }
  std::unique_ptr<Segment> CloneSegment() const override {
    return std::make_unique<CircularArc>(*this);
  }
  Envelope Extent() const override;
  // Transforms the centre, both end points and a probe point a quarter turn along the circle
  // from the from point, then rebuilds radius and angles from them (the radius is the
  // centre's distance to the from point; the probe gives the direction, so a transform that
  // mirrors the plane reverses it).
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;
  Coordinate From() const override;
  Coordinate To() const override;
  double Length() const override;
  Coordinate PointAtRatio(double ratio) const override;
  Coordinate Evaluate(double t) const override;
  Coordinate Derivative(double t) const override;
  double DoubleSweptArea() const override;
  void AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const override;
  void Reverse() override;

  Coordinate Center() const { return center_; }
  double Radius() const { return radius_; }
  double FromAngle() const { return fromAngle_; }        // radians from +X
  double CentralAngle() const { return centralAngle_; }  // radians, positive counter-clockwise
  bool IsCounterClockwise() const { return centralAngle_ > 0; }
  bool IsFullCircle() const;

 private:
  Coordinate center_{0, 0};
  double radius_ = 0, fromAngle_ = 0, centralAngle_ = 0;
  // The end points as given (the to point put on the circle), so that paths stay exactly
  // connected; equal for a full circle.
  Coordinate from_{0, 0}, to_{0, 0};
};

class EllipticArc : public Segment {
 public:
  // center, semi-major axis, ratio of minor to major axis (0 < ratio <= 1), rotation of the
  // major axis from +X (radians), parametric from-angle and central angle (radians, positive
  // counter-clockwise; +/-2 Pi is a full ellipse).
  EllipticArc(const Coordinate& center, double semiMajor, double minorMajorRatio, double rotation,
              double fromAngle, double centralAngle);
  static EllipticArc Ellipse(const Coordinate& center, double semiMajor, double minorMajorRatio,
                             double rotation, bool isCounterClockwise);

  GeometryType Type() const override { return GeometryType::EllipticArc; }
  std::unique_ptr<Segment> CloneSegment() const override {
    return std::make_unique<EllipticArc>(*this);
  }
  Envelope Extent() const override;
  // Transforms the centre, both end points and the ends of both semi-axes (centre plus each
  // semi-axis vector), then rebuilds the ellipse from the transformed conjugate semi-axes.
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;
  Coordinate From() const override;
  Coordinate To() const override;
  double Length() const override;
  Coordinate PointAtRatio(double ratio) const override;
  std::vector<Coordinate> PointsAtEqualRatios(std::int32_t count) const override;
  Coordinate Evaluate(double t) const override;
  Coordinate Derivative(double t) const override;
  double DoubleSweptArea() const override;
  void AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const override;
  void Reverse() override;

  Coordinate Center() const { return center_; }
  double SemiMajor() const { return semiMajor_; }
  bool IsFullEllipse() const;
  double MinorMajorRatio() const { return ratio_; }
  double Rotation() const { return rotation_; }
  double FromAngle() const { return fromAngle_; }
  double CentralAngle() const { return centralAngle_; }

 private:
  Coordinate center_{0, 0};
  double semiMajor_ = 0, ratio_ = 1, rotation_ = 0, fromAngle_ = 0, centralAngle_ = 0;
  Coordinate from_{0, 0}, to_{0, 0};  // the end points (equal for a full ellipse)
};

class BezierCurve : public Segment {
 public:
  BezierCurve(const Coordinate& from, const Coordinate& control1, const Coordinate& control2,
              const Coordinate& to)
      : p_{from, control1, control2, to} {}
  GeometryType Type() const override { return GeometryType::BezierCurve; }
  std::unique_ptr<Segment> CloneSegment() const override {
    return std::make_unique<BezierCurve>(*this);
  }
  Envelope Extent() const override;
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;
  Coordinate From() const override { return p_[0]; }
  Coordinate To() const override { return p_[3]; }
  double Length() const override;
  Coordinate PointAtRatio(double ratio) const override;
  std::vector<Coordinate> PointsAtEqualRatios(std::int32_t count) const override;
  Coordinate Evaluate(double t) const override;
  Coordinate Derivative(double t) const override;
  double DoubleSweptArea() const override;
  void AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const override;
  void Reverse() override;
  const Coordinate& ControlPoint(int i) const { return p_[static_cast<std::size_t>(i)]; }

 private:
  Coordinate p_[4];
};

using SegmentPtr = std::unique_ptr<Segment>;

// ---------------------------------------------------------------------------------------------
// Paths and rings: connected chains of segments (each segment starts where the last ended).
//
// A path keeps its lines by value in one array (no heap object per line); a true curve is held
// on its own beside the line array, whose entry at the curve's place then holds the chord
// between the curve's end points, so that the vertices always read from the line array.

class Path : public Geometry {
 public:
  Path() = default;
  Path(const Path& other);
  Path& operator=(const Path& other);
  Path(Path&&) noexcept = default;
  Path& operator=(Path&&) noexcept = default;
  // A path of lines through the points, in order.
  static Path FromPoints(const std::vector<Coordinate>& points);

  GeometryType Type() const override { return GeometryType::Path; }
  bool IsEmpty() const override { return lines_.empty(); }
  GeometryPtr Clone() const override { return std::make_shared<Path>(*this); }
  Envelope Extent() const override;
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;

  std::int32_t SegmentCount() const { return static_cast<std::int32_t>(lines_.size()); }
  const Segment& SegmentAt(std::int32_t index) const;
  // Appends the segment as given: callers keep the path connected (its from point is the
  // current end point).
  void AddSegment(SegmentPtr segment);
  // Makes room for `segments` segments in all, so that a path built from a known number of
  // vertices grows its segment list once.
  void Reserve(std::int32_t segments) {
    if (segments > 0) lines_.reserve(static_cast<std::size_t>(segments));
  }
  // Appends a line from the current end point to c; the first call only sets the start point.
  void AddPoint(const Coordinate& c);
  // True when every segment is a line (so that Lines() is the whole path).
  bool HasOnlyLines() const { return curves_.empty(); }
  // The path's lines in order, with a chord in the place of each true curve (see above).
  const std::vector<Line>& Lines() const { return lines_; }
  // Vertices: the from point of each segment and the last to point (the pending start point
  // when there are no segments yet).
  std::int32_t PointCount() const;
  Coordinate PointAt(std::int32_t index) const;
  std::vector<Coordinate> Vertices() const;
  // Calls visit(vertex) for every vertex in order, the ones PointAt(0 .. PointCount() - 1)
  // gives, without the index checks or a copy of the list.
  template <typename Visit>
  void ForEachVertex(Visit&& visit) const {
    if (lines_.empty()) {
      if (hasPendingStart_) visit(pendingStart_);
      return;
    }
    for (const Line& line : lines_) visit(line.From());
    visit(lines_.back().To());
  }

  Coordinate From() const;  // empty Coordinate when the path is empty
  Coordinate To() const;
  bool IsClosed() const;
  double Length() const;
  // Every vertex with true curves replaced by chains within maxDeviation (first point
  // included; a closed path repeats its first point at the end).
  std::vector<Coordinate> Densified(double maxDeviation) const;
  void Reverse();

 protected:
  // Segment k is curves_[k] when curves_ is not empty and holds one there, else lines_[k];
  // curves_ stays empty while the path holds lines only.
  std::vector<Line> lines_;
  std::vector<SegmentPtr> curves_;
  Coordinate pendingStart_;
  bool hasPendingStart_ = false;
};

class Ring : public Path {
 public:
  Ring() = default;
  explicit Ring(Path path) : Path(std::move(path)) {}
  static Ring FromPoints(const std::vector<Coordinate>& points);  // closed on the way

  GeometryType Type() const override { return GeometryType::Ring; }
  GeometryPtr Clone() const override { return std::make_shared<Ring>(*this); }
  // Adds a line from the last point to the first when they differ.
  void Close();
  // Signed planar area, clockwise positive (true curves exact); a ring that is not closed
  // measures as if closed by a line.
  double Area() const;
  bool IsExterior() const { return Area() > 0; }
};

// ---------------------------------------------------------------------------------------------
// Multipart curves. Segment indices run across all parts in order.

class Polycurve : public Geometry {
 public:
  bool IsEmpty() const;
  std::int32_t SegmentCount() const;
  const Segment& SegmentAt(std::int32_t index) const;
  std::int32_t PointCount() const;  // vertices over all parts
  Coordinate PointAt(std::int32_t index) const;
  // Total planar length of all parts (a polygon's perimeter).
  double Length() const;
  Point FromPoint() const;  // empty when the geometry is empty
  Point ToPoint() const;
  // The point at ratio of the whole length, walking the parts in order (gaps not measured);
  // clamped into 0..1. Carries the geometry's spatial reference.
  Point PointAtRatio(double ratio) const;
  bool HasTrueCurves() const;
  // Replaces every true curve by lines within maxDeviation (<= 0: a default of 1/1000 of the
  // curve's extent, at least 8 lines per full turn).
  void Densify(double maxDeviation = 0);
  Envelope Extent() const override;
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;

  virtual std::int32_t PartCount() const = 0;
  virtual const Path& PartAt(std::int32_t index) const = 0;  // raises when out of range

 protected:
  Polycurve() = default;
  virtual Path& MutablePartAt(std::int32_t index) = 0;
};

class Polyline : public Polycurve {
 public:
  GeometryType Type() const override { return GeometryType::Polyline; }
  bool IsEmpty() const override { return Polycurve::IsEmpty(); }
  GeometryPtr Clone() const override { return std::make_shared<Polyline>(*this); }

  std::int32_t PartCount() const override { return static_cast<std::int32_t>(paths_.size()); }
  const Path& PartAt(std::int32_t index) const override;
  std::int32_t PathCount() const { return PartCount(); }
  const Path& PathAt(std::int32_t index) const { return PartAt(index); }
  void AddPath(Path path);
  // Appends a vertex to the last path (a new path when there is none).
  void AddPoint(const Coordinate& c);
  // Topological clean-up: drops repeated points, zero-length lines and empty parts.
  void Simplify();

 protected:
  Path& MutablePartAt(std::int32_t index) override;

 private:
  std::vector<Path> paths_;
};

class Polygon : public Polycurve {
 public:
  GeometryType Type() const override { return GeometryType::Polygon; }
  bool IsEmpty() const override { return Polycurve::IsEmpty(); }
  GeometryPtr Clone() const override { return std::make_shared<Polygon>(*this); }

  std::int32_t PartCount() const override { return static_cast<std::int32_t>(rings_.size()); }
  const Path& PartAt(std::int32_t index) const override { return RingAt(index); }
  std::int32_t RingCount() const { return PartCount(); }
  const Ring& RingAt(std::int32_t index) const;  // raises when out of range
  void AddRing(Ring ring);

  std::int32_t ExteriorRingCount() const;
  // Indices (into the ring list) of the exterior rings, in stored order.
  std::vector<std::int32_t> ExteriorRingIndices() const;
  // Indices of the interior rings that belong to the exterior ring at exteriorIndex: those it
  // contains and no smaller exterior ring inside it contains, in stored order. Raises when the
  // index is out of range or the ring there is not exterior.
  std::vector<std::int32_t> InteriorRingIndices(std::int32_t exteriorIndex) const;
  // The ring indices of each connected component, in stored order of the exterior rings: the
  // exterior ring first, then the interior rings ExteriorRingIndices and InteriorRingIndices
  // give it, from one working-out of the roles. Interior rings no exterior ring owns are in
  // no component.
  std::vector<std::vector<std::int32_t>> ComponentRingIndices() const;
  // One polygon per exterior ring, holding it and its interior rings, in stored order of the
  // exterior rings; each with this polygon's spatial reference. An interior ring that no
  // exterior ring contains belongs to no component.
  std::vector<std::shared_ptr<Polygon>> ConnectedComponents() const;
  // The same components from the given ComponentRingIndices, the rings moved out of this
  // polygon rather than copied (a ring two components hold is copied for the second); the
  // polygon is left without rings.
  std::vector<std::shared_ptr<Polygon>> TakeComponents(
      const std::vector<std::vector<std::int32_t>>& componentRingIndices);
  // The rings in stored order, moved out; the polygon is left without rings.
  std::vector<Ring> TakeRings();

  // Signed planar area (exterior clockwise positive, holes negative), true curves exact.
  double Area() const;
  // Planar area centroid; raises InvalidArgument when the area is 0.
  Point Centroid() const;
  // The centroid of the ring at index alone, as Centroid() gives it for a polygon holding only
  // that ring (with this polygon's spatial reference), without copying the ring.
  Point RingCentroid(std::int32_t index) const;
  // In one pass over the segments, the planar area centroid, or nothing when Area() is 0: the
  // same values as Area() and Centroid() give. Raises as Centroid() does when Area() is not 0
  // but the centroid's own sum of swept areas (about another origin) is.
  std::optional<Point> CentroidUnlessArealess() const;
  // A point inside the polygon (GEOS point on surface of the linearised polygon).
  Point LabelPoint() const;
  // Topological clean-up: drops repeated points, repairs self-intersections (through GEOS on a
  // linearised copy; a polygon that is already valid keeps its true curves), orients exterior
  // rings clockwise and interior rings counter-clockwise, orders each exterior ring before
  // its holes. Roles come from how the rings nest (inside an even number of other rings:
  // exterior), so rings stored the wrong way round are turned; rings with fewer than 3
  // distinct vertices or no area are dropped. Returns true when an exact check found nothing
  // to repair: the rings were kept as stored, only turned and reordered; such a polygon's
  // connected components are already clean, each with its exterior ring before its holes.
  bool Simplify();
  // Whether the polygon is valid as stored: closed rings, each with area, roles by orientation
  // (every interior ring owned by exactly one exterior ring) and GEOS-valid when linearised.
  bool IsSimple() const;

 protected:
  Path& MutablePartAt(std::int32_t index) override;

 private:
  std::vector<Ring> rings_;
};

class GeometryBag : public Geometry {
 public:
  GeometryBag() = default;
  GeometryBag(const GeometryBag& other);  // deep copy
  GeometryType Type() const override { return GeometryType::Bag; }
  bool IsEmpty() const override { return items_.empty(); }
  GeometryPtr Clone() const override { return std::make_shared<GeometryBag>(*this); }
  Envelope Extent() const override;
  void TransformCoordinates(const std::function<void(Coordinate&)>& fn) override;

  std::int32_t GeometryCount() const { return static_cast<std::int32_t>(items_.size()); }
  const GeometryPtr& GeometryAt(std::int32_t index) const;
  void AddGeometry(GeometryPtr geometry);

 private:
  std::vector<GeometryPtr> items_;
};

// Whether a vertex of the shape (or the point itself) has a NaN or infinite X or Y, read in place
// without a copy. An empty point counts (its coordinates are NaN); other kinds give false.
bool HasNonFiniteCoordinates(const Geometry& shape);

}  // namespace platform
