// The map view of the desktop host: a widget that draws the document's active view and lets
// the user navigate, select and draw.
//
// Data view: the focus map's visible, valid feature layers from the bottom of the map to the
// top (a group draws when it and its ancestors are visible), each with its symbol
// (SymbolPainter.h), each feature projected into the map's spatial reference when both
// systems are known and differ (features that cannot be projected are left out); selected
// features drawn again in the selection colour; then the
// map's graphics in drawing order, true curves densified to half a pixel, text at its font
// size in points, selected elements framed. Layout view: the page (a letter page, 8.5 by 11
// inches, its origin at the lower left) and the layout's graphics.
//
// The layers are drawn away from the window's thread (MapRenderer) into an image: features
// are read on this thread in slices of a few milliseconds between events (not while the view
// is not interactive: a job owns the data then, and a layer half read is read again after it),
// kept until Reload, a Refresh of any view of the document, or another document, and then
// rendered on the worker; each layer's style is made from its symbol here, when the render
// is set up. A change of extent, size, visible layers, selection or symbol cancels the
// render in progress and starts another; until it is done the last image is shown, moved and
// scaled to where its extent now lies. Graphics and sketches are drawn over the image on this
// thread. FinishRendering waits for the image of the current state (tests, screenshots). The
// drawing listener hears when the view starts to read or render (true) and when the image of
// the current state is shown or nothing is left to do (false), so that the host can say that
// the map is being drawn.
//
// The visible extent is kept in the active view (SetExtent) after every navigation; an extent
// set by someone else is fitted into the widget when it is next drawn. A view shown for the
// first time whose extent nobody set shows its full extent (FullExtent, with a margin); one
// with no extent at all shows the whole world (-180..180, -90..90) in a data view and the page
// in the layout view. Text on the page scales with it (a point is 1/72 inch of the page); text
// in a data view keeps its size in points. Each view of the document measures its graphics
// through this window's display (ActiveView::SetScreenDisplay): a text covers the box of its
// glyphs in the font it is drawn in, at the scale it is drawn at, when the view is the one
// shown; a view not shown now measures through its estimate.
//
// Navigation: the middle button (or the left button with the pan tool) pans, the wheel zooms
// around the cursor, "+" and "-" zoom in and out around the centre. The zoom-in tool zooms in
// twice around a click or to a dragged box; the zoom-out tool zooms out twice around a click,
// or so that the present extent fits into the dragged box. Tools (left button): select features by
// rectangle or click (Shift adds to the selection, otherwise it is replaced), select graphic
// elements by click (the topmost element under the cursor) or rectangle (elements whose bounds meet
// it, in drawing order), draw a point, a line, a curve or polygon (click the vertices, double-click
// to finish, Escape cancels), a rectangle, a circle (drag from the centre), an ellipse (drag its
// box) or a text (click, then type it). While not interactive (a job runs) the view draws but takes
// no input.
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
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/carto/MapDocument.h"
#include "platform/desktop/MapRenderer.h"
#include "platform/desktop/ViewTransform.h"

class QTimer;

namespace platform {

enum class MapTool {
  None,
  Pan,
  ZoomIn,
  ZoomOut,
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
  // Shows the box (map coordinates) whole, centred; an empty box changes nothing.
  void ZoomToEnvelope(const Envelope& box);
  // Shows the layer's extent in the map's system with a margin of 5 %; false (nothing
  // changes) when the layer has no extent there.
  bool ZoomToLayer(const Layer& layer);
  // Drops the features read so far and redraws.
  void Reload();
  // Reads what is still unread, renders the current state and waits for its image (at most
  // timeoutMs); true when the image shown is that of the current state.
  bool FinishRendering(int timeoutMs = 60000);
  // Whether features are being read or a render is running.
  bool Rendering() const;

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
  GraphicElementPtr AddLine(const std::vector<Coordinate>& points);  // at least 2 points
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

  // Number of features drawn in the image shown (for tests and the status bar).
  std::int32_t FeaturesDrawn() const { return featuresDrawn_; }
  // Told after every navigation (the extent changed).
  void SetExtentListener(std::function<void()> listener) { extentListener_ = std::move(listener); }
  // Told when Rendering() changes (see the head of this file).
  void SetDrawingListener(std::function<void(bool drawing)> listener) {
    drawingListener_ = std::move(listener);
  }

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
  struct CachedLayer {
    std::shared_ptr<FeatureClass> featureClass;
    LayerShapesPtr shapes;
  };
  // A layer whose features are being read in slices.
  struct Loading {
    FeatureLayerPtr layer;
    std::shared_ptr<FeatureClass> featureClass;
    std::shared_ptr<Cursor> cursor;
    SpatialReferencePtr projectTo;  // nullptr: no projection
    LayerShapes::Kind kind = LayerShapes::Kind::Polygons;
    std::shared_ptr<LayerShapes> shapes;
  };
  // A visible layer as an image shows it: which layer, a digest of its selection, its symbol.
  struct RenderedLayer {
    const void* layer = nullptr;
    std::size_t selection = 0;
    std::optional<Symbol> symbol;
    bool operator==(const RenderedLayer&) const = default;
  };
  // What an image shows: the transform, the content version and the visible layers.
  struct RenderKey {
    QSize size;
    double centerX = 0, centerY = 0, scale = 0;
    std::uint64_t content = 0;
    std::vector<RenderedLayer> layers;
    bool operator==(const RenderKey&) const = default;
  };

  void SyncTransform();
  void StoreExtent();
  Envelope DefaultExtent() const;
  void InstallRefreshListeners();
  void RemoveRefreshListeners();
  void UpdateRefreshListeners();
  const CachedLayer* Cached(const FeatureLayer& layer) const;
  const CachedLayer& FeaturesOf(const FeatureLayerPtr& layer, const Map& map);
  void StartLoading(const FeatureLayerPtr& layer, const Map& map);
  // Reads features of the layer being loaded for at most budgetMs (negative: to its end);
  // true when the layer is finished.
  bool ContinueLoading(double budgetMs);
  void LoadSlice();
  void DropFeatures();
  std::vector<FeatureLayerPtr> VisibleFeatureLayers() const;
  RenderKey CurrentKey(const std::vector<FeatureLayerPtr>& layers) const;
  // Starts the render of the current state when its image is not shown or on its way; false
  // while features of a visible layer are still to be read (loading goes on then).
  // RequestRender runs StartRender and then tells the drawing listener.
  bool RequestRender();
  bool StartRender();
  void OnRendered(RenderResult result);
  // Tells the drawing listener when Rendering() is not what it was last told.
  void NotifyDrawing();
  void DrawGraphics(class QPainter& painter, const GraphicsContainer& container);
  void DrawElement(QPainter& painter, const GraphicElement& element, bool selected);
  void DrawSketch(QPainter& painter);
  // What an element covers as this window shows it now (its bounds, texts measured in the
  // font they are drawn in); empty when it cannot be measured.
  Envelope ElementHitBox(const GraphicElement& element) const;
  QFont TextFont(const GraphicElement& element) const;
  // The box a text element's glyphs cover on screen: the widest line wide, all lines tall,
  // centred on the anchor's pixel; empty without a finite anchor point.
  QRectF TextScreenBox(const GraphicElement& text) const;
  class WindowDisplay;
  Envelope ScreenBox(QPointF a, QPointF b, double minimumPixels) const;
  GraphicElementPtr AddElement(GraphicElementPtr element, const Symbol& symbol);
  void FinishSketch();
  void CancelSketch();

  std::shared_ptr<MapDocument> document_;
  // The maps and the document whose views tell this view of refreshes (held, so that a map
  // taken out of the document still exists when its listener is removed).
  std::vector<MapPtr> listenedMaps_;
  std::shared_ptr<MapDocument> listenedLayout_;
  // The displays installed on the listened views, and the one this window measures with.
  std::vector<std::shared_ptr<WindowDisplay>> displays_;
  std::shared_ptr<WindowDisplay> ownDisplay_;
  ViewTransform transform_;
  const ActiveView* syncedView_ = nullptr;
  Envelope syncedExtent_;
  Envelope pendingFit_;  // a full extent to fit again on resizes before the first drawing
  std::set<const ActiveView*> seenViews_;
  std::map<const FeatureLayer*, CachedLayer> cache_;
  std::optional<Loading> loading_;
  QTimer* loadTimer_;
  std::uint64_t content_ = 0;  // grows whenever features are dropped
  RenderKey requestedKey_, shownKey_;
  bool requested_ = false;
  std::uint64_t nextRenderId_ = 0, requestedId_ = 0;
  QImage image_;
  ViewTransform imageTransform_;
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
  std::function<void()> extentListener_;
  std::function<void(bool)> drawingListener_;
  bool toldDrawing_ = false;
  // Last: stopped (its worker joined) before anything it hands results to goes.
  std::unique_ptr<MapRenderer> renderer_;
};

}  // namespace platform
