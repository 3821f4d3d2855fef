// Graphic elements and the graphics container (see Graphics.h for the conventions).
#include "platform/carto/Graphics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/carto/ScreenDisplay.h"
#include "platform/core/Error.h"

namespace platform {

namespace {

void RequireFiniteCoordinate(double value, const char* what) {
  if (!std::isfinite(value)) {
    Raise(ErrorNumber::InvalidArgument,
          std::string("The ") + what + " of a graphic element is not a finite number");
  }
}

// Rejects zero, negatives, infinities and NaN. The isfinite test is needed because a NaN would
// pass the value <= 0 test on its own.
void RequirePositive(double value, const char* what) {
  if (!std::isfinite(value) || value <= 0) {
    Raise(ErrorNumber::InvalidArgument,
          std::string("The ") + what + " of a graphic element must be a finite number above 0");
  }
}

// One clockwise ring holding the single closed curve.
std::shared_ptr<Polygon> PolygonOfCurve(SegmentPtr curve) {
  // The ring holds one closed segment, the whole circle or ellipse, rather than a series of
  // straight sides. NewCircle and NewEllipse both build their polygon here.
  Ring ring;
  ring.AddSegment(std::move(curve));
  auto polygon = std::make_shared<Polygon>();
  polygon->AddRing(std::move(ring));
  return polygon;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GraphicElement

GraphicElement::GraphicElement(ElementKind kinds, GeometryPtr geometry)
    : kinds_(kinds), geometry_(std::move(geometry)) {}

GraphicElementPtr GraphicElement::NewMarker(double x, double y) {
  RequireFiniteCoordinate(x, "X coordinate");
  RequireFiniteCoordinate(y, "Y coordinate");
  return std::make_shared<GraphicElement>(ElementKind::Marker, std::make_shared<Point>(x, y));
}

GraphicElementPtr GraphicElement::NewText(double x, double y, std::string text) {
  RequireFiniteCoordinate(x, "X coordinate");
  RequireFiniteCoordinate(y, "Y coordinate");
  // A text element is anchored at a point. Its size is not in the geometry; QueryBounds measures
  // it through a display.
  auto element = std::make_shared<GraphicElement>(ElementKind::Text, std::make_shared<Point>(x, y));
  element->SetText(std::move(text));
  return element;
}

GraphicElementPtr GraphicElement::NewLine(std::shared_ptr<platform::Polyline> polyline) {
  RequireObject(polyline, "the polyline of a line element");
  return std::make_shared<GraphicElement>(ElementKind::Line, std::move(polyline));
}

GraphicElementPtr GraphicElement::NewPolygon(std::shared_ptr<platform::Polygon> polygon) {
  RequireObject(polygon, "the polygon of a polygon element");
  return std::make_shared<GraphicElement>(ElementKind::Polygon, std::move(polygon));
}

GraphicElementPtr GraphicElement::NewRectangle(const Envelope& envelope) {
  if (envelope.IsEmpty()) {
    Raise(ErrorNumber::InvalidArgument, "The envelope of a rectangle element is empty");
  }
  for (double v : {envelope.XMin(), envelope.YMin(), envelope.XMax(), envelope.YMax()}) {
    RequireFiniteCoordinate(v, "corner coordinate");
  }
  // Clockwise: lower left, upper left, upper right, lower right.
  auto polygon = std::make_shared<platform::Polygon>();
  // For Envelope(-18, 50, -10, 54) the ring runs (-18, 50), (-18, 54), (-10, 54), (-10, 50).
  polygon->AddRing(Ring::FromPoints({{envelope.XMin(), envelope.YMin()},
                                     {envelope.XMin(), envelope.YMax()},
                                     {envelope.XMax(), envelope.YMax()},
                                     {envelope.XMax(), envelope.YMin()}}));
  return std::make_shared<GraphicElement>(ElementKind::Rectangle, std::move(polygon));
}

GraphicElementPtr GraphicElement::NewCircle(double centerX, double centerY, double radius) {
  RequireFiniteCoordinate(centerX, "centre X coordinate");
  RequireFiniteCoordinate(centerY, "centre Y coordinate");
  RequirePositive(radius, "radius");
  // The circle is built clockwise, turning the same way as the rectangle's ring.
  auto arc = std::make_unique<CircularArc>(
      CircularArc::Circle(Coordinate{centerX, centerY}, radius, /*isCounterClockwise=*/false));
  return std::make_shared<GraphicElement>(ElementKind::Circle, PolygonOfCurve(std::move(arc)));
}

GraphicElementPtr GraphicElement::NewEllipse(double centerX, double centerY, double semiMajor,
                                             double minorMajorRatio, double rotation) {
  RequireFiniteCoordinate(centerX, "centre X coordinate");
  RequireFiniteCoordinate(centerY, "centre Y coordinate");
  RequirePositive(semiMajor, "semi-major axis");
  // The ratio must lie above 0 and at most 1, so the minor axis is never longer than the major.
  // With a semi-major axis of 5 and a ratio of 0.5, the minor semi-axis is 2.5. As in
  // RequirePositive, NaN is caught by the isfinite test.
  if (!std::isfinite(minorMajorRatio) || minorMajorRatio <= 0 || minorMajorRatio > 1) {
    Raise(ErrorNumber::InvalidArgument,
          "The ratio of an ellipse element's minor axis to its major axis must be above 0 and "
          "at most 1");
  }
  // Rotation may be any finite value; no range is enforced.
  RequireFiniteCoordinate(rotation, "rotation");
  auto arc = std::make_unique<EllipticArc>(
      EllipticArc::Ellipse(Coordinate{centerX, centerY}, semiMajor, minorMajorRatio, rotation,
                           /*isCounterClockwise=*/false));
  return std::make_shared<GraphicElement>(ElementKind::Ellipse, PolygonOfCurve(std::move(arc)));
}

// Each child goes through AddElement, so a null, duplicate or cyclic child raises and the partly
// built group is dropped.
GraphicElementPtr GraphicElement::NewGroup(const std::vector<GraphicElementPtr>& children) {
  auto group = std::make_shared<GraphicElement>(ElementKind::Group, nullptr);
  for (const auto& child : children) group->AddElement(child);
  return group;
}

GeometryPtr GraphicElement::Geometry() const {
  // A group stores no geometry. Each call returns a new envelope of its children's current bounds,
  // so later changes to the children show up.
  if (HasKind(ElementKind::Group)) return std::make_shared<Envelope>(Bounds());
  return geometry_;
}

const GraphicElementPtr& GraphicElement::Element(std::int32_t index) const {
  if (index < 0 || index >= ElementCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Element index " + std::to_string(index) +
                                                " is out of range: the group holds " +
                                                std::to_string(ElementCount()) + " elements");
  }
  return children_[static_cast<std::size_t>(index)];
}

// Depth-first search: true when element is this one or sits at any depth under it.
bool GraphicElement::Holds(const GraphicElement* element) const {
  if (element == this) return true;
  return std::any_of(children_.begin(), children_.end(),
                     [element](const GraphicElementPtr& child) { return child->Holds(element); });
}

void GraphicElement::AddElement(GraphicElementPtr child) {
  RequireObject(child, "the element to add to a group");
  if (!HasKind(ElementKind::Group)) {
    Raise(ErrorNumber::InvalidArgument, "Only a group element can hold other elements");
  }
  // Checking child->Holds(this) refuses both adding a group to itself and adding an ancestor of
  // this group. Either would make Bounds and Holds recurse without end.
  if (child->Holds(this)) {
    Raise(ErrorNumber::InvalidArgument,
          "A group element cannot hold itself or a group that holds it");
  }
  // Only direct children are compared, by pointer identity.
  if (std::find(children_.begin(), children_.end(), child) != children_.end()) {
    Raise(ErrorNumber::InvalidArgument, "The element is already in this group");
  }
  children_.push_back(std::move(child));
}

Envelope GraphicElement::Bounds() const {
  if (HasKind(ElementKind::Group)) {
    Envelope bounds;
    for (const auto& child : children_) bounds.Union(child->Bounds());
    return bounds;
  }
  // An element with no geometry or an empty one gives an empty envelope, as does a group with no
  // children.
  if (!geometry_ || geometry_->IsEmpty()) return Envelope();
  return geometry_->Extent();
}

Envelope GraphicElement::QueryBounds(const ScreenDisplay& display) const {
  if (HasKind(ElementKind::Group)) {
    Envelope bounds;
    for (const auto& child : children_) bounds.Union(child->QueryBounds(display));
    return bounds;
  }
  // Text is measured by the display, since its anchor point alone has no size. A group asks each
  // child the same way, so nested text is measured too. Everything else falls back to Bounds.
  if (HasKind(ElementKind::Text) && geometry_ && geometry_->Type() == GeometryType::Point)
    return display.TextBounds(*this);
  return Bounds();
}

// ---------------------------------------------------------------------------------------------
// GraphicsContainer

void GraphicsContainer::AddElement(GraphicElementPtr element) {
  RequireObject(element, "the element to add to a graphics container");
  if (Contains(element)) {
    Raise(ErrorNumber::InvalidArgument, "The element is already in this graphics container");
  }
  // members_ mirrors elements_ as a set of raw pointers for membership tests. The two must change
  // together, as they do in DeleteElement and DeleteAllElements.
  members_.insert(element.get());
  elements_.push_back(std::move(element));
}

void GraphicsContainer::DeleteElement(const GraphicElementPtr& element) {
  if (!Contains(element)) {
    Raise(ErrorNumber::InvalidArgument, "The element to delete is not in this graphics container");
  }
  // Unselecting first keeps the selection from holding an element the container no longer has.
  UnselectElement(element);
  members_.erase(element.get());
  // find cannot return end here, because Contains has just confirmed membership.
  elements_.erase(std::find(elements_.begin(), elements_.end(), element));
}

void GraphicsContainer::DeleteAllElements() {
  elements_.clear();
  members_.clear();
  // The selection is cleared too, for the same reason as in DeleteElement.
  UnselectAllElements();
}

const GraphicElementPtr& GraphicsContainer::Element(std::int32_t index) const {
  if (index < 0 || index >= ElementCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Element index " + std::to_string(index) +
                                                " is out of range: the container holds " +
                                                std::to_string(ElementCount()) + " elements");
  }
  return elements_[static_cast<std::size_t>(index)];
}

void GraphicsContainer::MoveElementToFront(const GraphicElementPtr& element) {
  if (!Contains(element)) {
    Raise(ErrorNumber::InvalidArgument, "The element to move is not in this graphics container");
  }
  auto it = std::find(elements_.begin(), elements_.end(), element);
  // The end of elements_ is the front. Moving A in [A, B, C] gives [B, C, A], and the others keep
  // their order.
  std::rotate(it, it + 1, elements_.end());
}

bool GraphicsContainer::Contains(const GraphicElementPtr& element) const {
  // A null pointer is never contained, so every Contains check here also refuses null.
  return element && members_.contains(element.get());
}

void GraphicsContainer::SelectElement(const GraphicElementPtr& element) {
  if (!Contains(element)) {
    Raise(ErrorNumber::InvalidArgument, "The element to select is not in this graphics container");
  }
  // insert reports false for an element already selected, so selecting it twice leaves selection_
  // unchanged. selection_ keeps the order in which elements were first selected.
  if (selected_.insert(element.get()).second) selection_.push_back(element);
}

void GraphicsContainer::SelectElements(const std::vector<GraphicElementPtr>& elements) {
  // Stops by raising at the first element not in the container; the elements before it stay
  // selected.
  for (const auto& element : elements) SelectElement(element);
}

void GraphicsContainer::UnselectElement(const GraphicElementPtr& element) {
  // Unselecting an element that is not selected, or null, does nothing.
  if (!IsElementSelected(element)) return;
  selected_.erase(element.get());
  selection_.erase(std::find(selection_.begin(), selection_.end(), element));
}

void GraphicsContainer::SelectAllElements() {
  for (const auto& element : elements_) {
    // Already selected elements keep their place; the rest are appended in container order.
    if (selected_.insert(element.get()).second) selection_.push_back(element);
  }
}

void GraphicsContainer::UnselectAllElements() {
  selection_.clear();
  selected_.clear();
}

bool GraphicsContainer::IsElementSelected(const GraphicElementPtr& element) const {
  return element && selected_.contains(element.get());
}

// Uses each element's Bounds rather than QueryBounds, so text counts only as its anchor point.
// This is the union ActiveView::FullExtent adds for a view's graphics.
Envelope GraphicsContainer::Bounds() const {
  Envelope bounds;
  for (const auto& element : elements_) bounds.Union(element->Bounds());
  return bounds;
}

}  // namespace platform
