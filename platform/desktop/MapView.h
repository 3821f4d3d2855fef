// The map view of the desktop host: a widget that draws the document's active view and lets
// the user navigate, select and draw.
//
// Data view: the focus map's visible, valid feature layers from the bottom of the map to the
// top (a group draws when it and its ancestors are visible), each feature projected into the
// map's spatial reference when both systems are known and differ (features that cannot be
// projected are left out); selected features drawn again in the selection colour; then the
// map's graphics in drawing order, true curves densified to half a pixel, text at its font
// size in points, selected elements framed. Layout view: the page (a letter page, 8.5 by 11
// inches, its origin at the lower left) and the layout's graphics.
//
// Features are read once per layer and kept until Reload, a Refresh of any view of the
// document, or another document. The visible extent is kept in the active view (SetExtent)
// after every navigation; an extent set by someone else is fitted into the widget when it is
// next drawn. A view shown for the first time whose extent nobody set shows its full extent
// (FullExtent, with a margin); one with no extent at all shows the whole world (-180..180,
// -90..90) in a data view and the page in the layout view. Text on the page scales with it
// (a point is 1/72 inch of the page); text in a data view keeps its size in points.
//
// Navigation: the middle button (or the left button with the pan tool) pans, the wheel zooms
// around the cursor. Tools (left button): select features by rectangle or click (Shift adds
// to the selection, otherwise it is replaced), select graphic elements by click (the topmost
// element under the cursor) or rectangle (elements whose bounds meet it, in drawing order),
// draw a point, a line or polygon (click the vertices, double-click to finish, Escape
// cancels), a rectangle, a circle (drag from the centre), an ellipse (drag its box) or a text
// (click, then type it). While not interactive (a job runs) the view draws but takes no input.
//
// The world-coordinate operations behind the tools are public, so that the host and tests can
// run them without a mouse.
#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/carto/MapDocument.h"
#include "platform/desktop/ViewTransform.h"

namespace platform {

enum class MapTool {
  None,
  Pan,
  SelectFeatures,
  SelectElements,
  DrawPoint,
  DrawLine,
  DrawCurve,
  DrawPolygon,
  DrawRectangle,
  DrawCircle,
  DrawEllipse,
  DrawText,
};

// The page of the layout view, in inches.
inline constexpr double kPageWidth = 8.5;
inline constexpr double kPageHeight = 11.0;

class MapView : public QWidget {
 public:
  explicit MapView(QWidget* parent = nullptr);
  ~MapView() override;

  void SetDocument(std::shared_ptr<MapDocument> document);
  const std::shared_ptr<MapDocument>& Document() const { return document_; }

  MapTool Tool() const { return tool_; }
  void SetTool(MapTool tool);
  bool Interactive() const { return interactive_; }
  void SetInteractive(bool interactive);

  // The transform of the current drawing (fitted to the active view's extent first).
  const ViewTransform& Transform();
  // The extent of the data view's valid layers and graphics (text by its anchor), or of the
  // page and its graphics; empty when there is nothing.
  Envelope FullExtent();
  // Shows the full extent with a margin of 5 % (the default extent when it is empty).
  void ZoomToFullExtent();
  void ZoomAt(double factor, QPointF screen);
  void PanBy(QPointF pixels);
  // Drops the features read so far and redraws.
  void Reload();

  // Replaces (add: extends) the selection of every visible, valid feature layer of the focus
  // map by the features that meet the box (map coordinates). Returns the number of features
  // selected in all layers afterwards.
  std::int32_t SelectFeatures(const Envelope& box, bool add);
  // Graphic elements of the active view's container: those whose bounds meet the box, in
  // drawing order, or the topmost one under (x, y). Without add the selection is replaced
  // (cleared when nothing is hit). SelectElementAt gives the element hit or nullptr.
  void SelectElements(const Envelope& box, bool add);
  GraphicElementPtr SelectElementAt(double x, double y, bool add);

  // New graphics in the active view's container (coordinates of that view). Each raises
  // platform::Error for values a graphic cannot have (see GraphicElement).
  GraphicElementPtr AddMarker(double x, double y);
  GraphicElementPtr AddLine(const std::vector<Coordinate>& points);     // at least 2 points
  // A smooth line of Bezier curves through the points (CurveSketch.h); at least 2 points.
  GraphicElementPtr AddCurve(const std::vector<Coordinate>& points);
  GraphicElementPtr AddPolygon(const std::vector<Coordinate>& points);  // at least 3 points
  GraphicElementPtr AddRectangle(const Envelope& box);
  GraphicElementPtr AddCircle(double centerX, double centerY, double radius);
  // The ellipse inscribed in the box (its longer side is the major axis).
  GraphicElementPtr AddEllipse(const Envelope& box);
  GraphicElementPtr AddText(double x, double y, const std::string& text);

  // Listeners: the cursor's map coordinates (invalid: the cursor left), feature selection
  // changes, graphics changes.
  void SetCursorListener(std::function<void(double x, double y, bool inside)> listener) {
    cursorListener_ = std::move(listener);
  }
  void SetSelectionListener(std::function<void()> listener) {
    selectionListener_ = std::move(listener);
  }
  void SetGraphicsListener(std::function<void()> listener) {
    graphicsListener_ = std::move(listener);
  }
  // Asks for the text of a new text graphic; the default asks with an input dialog. Empty
  // text: no graphic.
  void SetTextPrompt(std::function<std::string()> prompt) { textPrompt_ = std::move(prompt); }

  // Number of features drawn in the last paint (for tests and the status bar).
  std::int32_t FeaturesDrawn() const { return featuresDrawn_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  struct CachedFeature {
    std::int32_t oid;
    GeometryPtr shape;
  };
  struct CachedLayer {
    std::shared_ptr<FeatureClass> featureClass;
    std::vector<CachedFeature> features;
  };

  void SyncTransform();
  void StoreExtent();
  Envelope DefaultExtent() const;
  void InstallRefreshListeners();
  void RemoveRefreshListeners();
  void UpdateRefreshListeners();
  const CachedLayer& FeaturesOf(const FeatureLayer& layer, const Map& map);
  void DrawLayers(class QPainter& painter, const std::vector<LayerPtr>& layers, const Map& map);
  void DrawFeatureLayer(QPainter& painter, const FeatureLayer& layer, const Map& map);
  void DrawGraphics(QPainter& painter, const GraphicsContainer& container);
  void DrawElement(QPainter& painter, const GraphicElement& element, bool selected);
  void DrawSketch(QPainter& painter);
  Envelope ElementHitBox(const GraphicElement& element) const;
  QFont TextFont(const GraphicElement& element) const;
  Envelope ScreenBox(QPointF a, QPointF b, double minimumPixels) const;
  GraphicElementPtr AddElement(GraphicElementPtr element, const Symbol& symbol);
  void FinishSketch();
  void CancelSketch();

  std::shared_ptr<MapDocument> document_;
  // The maps and the document whose views tell this view of refreshes (held, so that a map
  // taken out of the document still exists when its listener is removed).
  std::vector<MapPtr> listenedMaps_;
  std::shared_ptr<MapDocument> listenedLayout_;
  ViewTransform transform_;
  const ActiveView* syncedView_ = nullptr;
  Envelope syncedExtent_;
  Envelope pendingFit_;  // a full extent to fit again on resizes before the first drawing
  std::set<const ActiveView*> seenViews_;
  std::map<const FeatureLayer*, CachedLayer> cache_;
  MapTool tool_ = MapTool::None;
  bool interactive_ = true;

  bool panning_ = false;
  bool dragging_ = false;
  QPointF dragStart_, dragCurrent_, lastPan_;
  std::vector<Coordinate> sketch_;
  QPointF hover_;
  bool hovering_ = false;
  std::int32_t featuresDrawn_ = 0;

  std::function<void(double, double, bool)> cursorListener_;
  std::function<void()> selectionListener_;
  std::function<void()> graphicsListener_;
  std::function<std::string()> textPrompt_;
};

}  // namespace platform
