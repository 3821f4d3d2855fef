// Graphic elements and the graphics container of a map or a page layout.
//
// A GraphicElement is one drawn object: a marker, a text, a line, a picture, a circle, an
// ellipse, a rectangle, a polygon, a data graph, a group of elements or a frame. Its kinds are
// bit flags (ElementKind) because the host lets one element answer to more than one kind test
// (a data graph that is also a frame); callers that classify test the flags in their own order.
// An element made with no flag at all answers to none of the kind tests.
//
// Geometry (in the coordinates of the map or page that holds the element):
// - marker and text elements: a Point (the text's anchor);
// - line elements: a Polyline;
// - rectangle and polygon elements: a Polygon (exterior rings clockwise);
// - circle and ellipse elements: a Polygon of one clockwise ring holding one true curve, a full
//   CircularArc or a full EllipticArc, never a chain of lines;
// - group elements: their children's geometries are their own; Geometry() of a group gives the
//   Envelope of the children's bounds (empty for a group without children).
//
// Bounds() is the bounding box of the geometry: for a text element, its anchor point alone,
// since a text's size is in points on the screen or the page and not in the units of its
// coordinates. QueryBounds(display) is what the element covers as a view shows it: for a text,
// the box its glyphs cover at the view's current scale (ScreenDisplay::TextBounds); for a group,
// the union of its children's; for every other element, Bounds(). A marker's bounds are those of
// its point (the symbol's size is not added).
//
// The GraphicsContainer holds elements in drawing order: Element(0) is drawn first (at the
// back), the last element is drawn on top. AddElement puts an element on top;
// MoveElementToFront moves it there. Its selection keeps the order in which elements were
// selected: selecting an element that is already selected keeps its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform {

// The kinds of graphic elements, as bit flags that combine with |.
enum class ElementKind : std::uint32_t {
  None = 0,
  Marker = 1u << 0,
  Text = 1u << 1,
  Line = 1u << 2,
  Picture = 1u << 3,
  Circle = 1u << 4,
  Ellipse = 1u << 5,
  Rectangle = 1u << 6,
  Polygon = 1u << 7,
  DataGraph = 1u << 8,
  Group = 1u << 9,
  Frame = 1u << 10,
};

constexpr ElementKind operator|(ElementKind a, ElementKind b) {
  return static_cast<ElementKind>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr ElementKind operator&(ElementKind a, ElementKind b) {
  return static_cast<ElementKind>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
// Every flag defined above.
inline constexpr ElementKind kAllElementKinds = static_cast<ElementKind>((1u << 11) - 1);
// The kinds that are fill shapes (the host's fill-shape elements).
inline constexpr ElementKind kFillShapeKinds =
    ElementKind::Circle | ElementKind::Ellipse | ElementKind::Rectangle | ElementKind::Polygon;

// An RGBA colour, 0..255 per channel; alpha 255 is opaque.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// The drawing style of an element: the colour of markers, lines, fills and text, the outline
// colour of fills and markers, the line width and marker size in points, the font of text.
struct Symbol {
  Color color;
  Color outlineColor;
  double lineWidth = 1;   // points
  double markerSize = 8;  // points
  std::string fontFamily = "Arial";
  double fontSize = 10;  // points
  friend bool operator==(const Symbol&, const Symbol&) = default;
};

class GraphicElement;
class ScreenDisplay;
using GraphicElementPtr = std::shared_ptr<GraphicElement>;

class GraphicElement {
 public:
  // An element of the given kinds with the given geometry (may be null). A group element
  // takes its children through AddElement.
  GraphicElement(ElementKind kinds, GeometryPtr geometry);

  // Convenience constructors for the common kinds. Each raises InvalidArgument (with a message
  // that says which value is wrong) for NaN or infinite coordinates, and for a radius or axis
  // that is not positive or a minor/major ratio outside (0, 1]; a null geometry raises
  // ObjectNotSet.
  static GraphicElementPtr NewMarker(double x, double y);
  static GraphicElementPtr NewText(double x, double y, std::string text);
  static GraphicElementPtr NewLine(std::shared_ptr<platform::Polyline> polyline);
  static GraphicElementPtr NewPolygon(std::shared_ptr<platform::Polygon> polygon);
  // A rectangle from a non-empty envelope: one clockwise ring of four lines.
  static GraphicElementPtr NewRectangle(const Envelope& envelope);
  // A full circle: one clockwise ring holding one CircularArc.
  static GraphicElementPtr NewCircle(double centerX, double centerY, double radius);
  // A full ellipse: one clockwise ring holding one EllipticArc (rotation in radians from +X).
  static GraphicElementPtr NewEllipse(double centerX, double centerY, double semiMajor,
                                      double minorMajorRatio, double rotation);
  static GraphicElementPtr NewGroup(const std::vector<GraphicElementPtr>& children);

  ElementKind Kinds() const { return kinds_; }
  // True when the element answers to the kind test (kind is one flag).
  bool HasKind(ElementKind kind) const { return (kinds_ & kind) != ElementKind::None; }
  // A circle, ellipse, rectangle or polygon element.
  bool IsFillShape() const { return HasKind(kFillShapeKinds); }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // The element's own geometry (shared, not copied; Clone it before changing it). For a
  // group: a new Envelope of the children's bounds.
  GeometryPtr Geometry() const;
  void SetGeometry(GeometryPtr geometry) { geometry_ = std::move(geometry); }

  const platform::Symbol& Symbol() const { return symbol_; }
  void SetSymbol(const platform::Symbol& symbol) { symbol_ = symbol; }
  // The element's symbol typed by its kind, as the host's element interfaces give it: a
  // marker element's marker symbol, a line element's line symbol, a fill-shape element's
  // (circle, ellipse, rectangle, polygon) fill symbol. nullptr when the element is not of that
  // kind and so has no such symbol (a text or group element, an element without kind flags).
  const platform::Symbol* MarkerSymbol() const {
    return HasKind(ElementKind::Marker) ? &symbol_ : nullptr;
  }
  const platform::Symbol* LineSymbol() const {
    return HasKind(ElementKind::Line) ? &symbol_ : nullptr;
  }
  const platform::Symbol* FillSymbol() const { return IsFillShape() ? &symbol_ : nullptr; }

  // The text of a text element (empty for other kinds unless set).
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // Children of a group element, in order. AddElement raises InvalidArgument on an element
  // that is not a group, for the element itself or one of its ancestors (no cycles) and for a
  // child it already holds; ObjectNotSet for a null child.
  std::int32_t ElementCount() const { return static_cast<std::int32_t>(children_.size()); }
  const GraphicElementPtr& Element(std::int32_t index) const;  // raises when out of range
  const std::vector<GraphicElementPtr>& Elements() const { return children_; }
  void AddElement(GraphicElementPtr child);

  // The bounding box (see the head of this file); empty when there is no geometry.
  Envelope Bounds() const;
  // The bounds as the display shows them (see the head of this file).
  Envelope QueryBounds(const ScreenDisplay& display) const;

 private:
  bool Holds(const GraphicElement* element) const;  // itself or any descendant

  ElementKind kinds_;
  GeometryPtr geometry_;
  std::string name_;
  platform::Symbol symbol_;
  std::string text_;
  std::vector<GraphicElementPtr> children_;
};

class GraphicsContainer {
 public:
  GraphicsContainer() = default;
  GraphicsContainer(const GraphicsContainer&) = delete;
  GraphicsContainer& operator=(const GraphicsContainer&) = delete;

  // Puts the element on top. Raises ObjectNotSet for null and InvalidArgument for an element
  // already in this container.
  void AddElement(GraphicElementPtr element);
  // Removes the element (and its selection). Raises InvalidArgument when it is not here.
  void DeleteElement(const GraphicElementPtr& element);
  void DeleteAllElements();
  std::int32_t ElementCount() const { return static_cast<std::int32_t>(elements_.size()); }
  const GraphicElementPtr& Element(std::int32_t index) const;  // raises when out of range
  const std::vector<GraphicElementPtr>& Elements() const { return elements_; }
  // Moves the element on top of all others. Raises InvalidArgument when it is not here.
  void MoveElementToFront(const GraphicElementPtr& element);
  bool Contains(const GraphicElementPtr& element) const;

  // Selection. SelectElement raises InvalidArgument for an element that is not in this
  // container; selecting a selected element changes nothing. UnselectElement of an element
  // that is not selected changes nothing. SelectAllElements appends the unselected elements in
  // drawing order after those already selected.
  void SelectElement(const GraphicElementPtr& element);
  void SelectElements(const std::vector<GraphicElementPtr>& elements);
  void UnselectElement(const GraphicElementPtr& element);
  void SelectAllElements();
  void UnselectAllElements();
  // The selected elements in the order they were selected.
  const std::vector<GraphicElementPtr>& SelectedElements() const { return selection_; }
  std::int32_t SelectionCount() const { return static_cast<std::int32_t>(selection_.size()); }
  bool IsElementSelected(const GraphicElementPtr& element) const;

  // The union of all elements' bounds; empty when there are none.
  Envelope Bounds() const;

 private:
  std::vector<GraphicElementPtr> elements_;
  std::vector<GraphicElementPtr> selection_;
  // Membership of elements_ and selection_, for constant-time tests.
  std::unordered_set<const GraphicElement*> members_;
  std::unordered_set<const GraphicElement*> selected_;
};

}  // namespace platform
