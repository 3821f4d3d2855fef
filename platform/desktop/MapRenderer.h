// Drawing a map's feature layers into an image away from the window's thread.
//
// LayerShapes is one layer's features flattened for drawing: every feature's vertices in the
// map's coordinates (true curves densified to a thousandth of the feature's larger side),
// split into parts (a ring, a path, or a single point), with the feature's OID and bounding
// box. It is built once on the window's thread (Append) and then only read, so that a render
// on another thread can share it while the window keeps its own reference.
//
// PaintLayerFeatures draws one layer (its features with the style of the layer's symbol, then
// its selected features in the selection colour) through a ViewTransform: the one place where
// a layer's features are drawn.
// Features outside the visible box are skipped (points only when their marker cannot reach
// into it). Drawing is simplified to the pixel: a vertex that falls within the pixel of the
// previous one drawn is left out, and a line or polygon whose box is smaller than a pixel is
// drawn as that one pixel. Points are stamped from their marker drawn once per render
// (MarkerStamps.h: a point a circle, each point of a multipoint of several a square), with the
// pixels of drawing each marker over the ones before, and a point hidden under the same opaque
// marker at the same position left out. Coordinates that are not finite are skipped; pixels
// beyond +-1e7 are clamped (QPainter's fixed-point range). Cancelling (the flag set from another
// thread) stops between features.
//
// MapRenderer runs renders on one worker thread of its own: Start hands it a request (the
// layers bottom first, the transform and the image size) and cancels the render in progress;
// only the newest request is drawn, and its image is handed to the done callback on the
// thread of the receiver object (through its event loop; dropped when the receiver has gone).
// A cancelled render delivers nothing. The destructor cancels and waits for the worker, so
// the renderer must go before its receiver.
#pragma once

#include <QImage>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop/SymbolPainter.h"
#include "platform/desktop/ViewTransform.h"
#include "platform/geodatabase/Row.h"
#include "platform/geometry/Geometry.h"

class QPainter;

namespace platform {

struct LayerShapes {
  enum class Kind : std::uint8_t { Points, Lines, Polygons };
  struct Feature {
    std::int32_t oid = 0;
    Kind kind = Kind::Polygons;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // the box of its vertices
    std::uint32_t firstPart = 0, partCount = 0;
  };
  std::vector<Feature> features;
  std::vector<std::uint32_t> partEnds;  // one past the last vertex of each part, in xy pairs
  std::vector<double> xy;               // x, y of every vertex
  Envelope extent;                      // the union of the features' boxes

  // Adds the shape as a feature; an empty shape, or one with no finite vertex, adds nothing.
  void Append(std::int32_t oid, const Geometry& shape);
  // Adds a feature part by part (x, y pairs, as Feature::VisitStoredParts hands them over):
  // BeginFeature, AddPart for each part, EndFeature. Vertices that are not finite are left
  // out; a part without vertices is dropped, a feature without parts adds nothing.
  // How many features are coming (0: not known): once the first few are in, room for all of
  // them is made at their average size, so that the arrays are not copied as they grow, and the
  // kernel is asked to back that room with huge pages (fewer faults as it is first written).
  void ExpectFeatures(std::size_t count) { expected_ = count; }
  void BeginFeature(std::int32_t oid, Kind kind);
  void AddPart(const double* xyPairs, std::size_t points);
  void AddVertex(double x, double y);
  void EndPart();
  void EndFeature();
  std::size_t VertexCount() const { return xy.size() / 2; }
  // The kind a class of that shape type draws as.
  static Kind KindOf(GeometryType shapeType);

 private:
  // Widens the box of the feature being added (sets it for its first vertex).
  void GrowOpenBox(double xMin, double yMin, double xMax, double yMax);

  Feature open_;  // the feature being added
  bool openHasVertex_ = false;
  std::size_t openXy_ = 0;
  std::uint32_t openLastEnd_ = 0;
  std::size_t expected_ = 0;
};

using LayerShapesPtr = std::shared_ptr<const LayerShapes>;

// Adds the feature's shape as the map view reads it: the stored coordinates as they are, no
// geometry built; or, with projectTo, its geometry projected into that system (a feature
// that cannot be projected adds nothing).
void AppendFeature(LayerShapes& shapes, const Feature& feature, LayerShapes::Kind kind,
                   const SpatialReferencePtr& projectTo);

// One layer of a render: its shapes, the style of its symbol (made on the window's thread,
// see SymbolPainter.h, so that the worker never reads the layer), whether it is a line layer
// (lines are never filled), and its selected OIDs (ascending).
struct LayerDrawing {
  LayerShapesPtr shapes;
  SymbolStyle style;
  bool lines = false;
  std::vector<std::int32_t> selected;
};

// Draws one layer (see the head of this file); returns the number of features drawn (not
// counting the selection's second drawing). cancel may be null.
std::int64_t PaintLayerFeatures(QPainter& painter, const LayerDrawing& layer,
                                const ViewTransform& transform,
                                const std::atomic<bool>* cancel = nullptr);

struct RenderRequest {
  ViewTransform transform;           // its device size is the image size in pixels
  std::vector<LayerDrawing> layers;  // bottom first
  std::uint64_t id = 0;              // handed back with the result
};

struct RenderResult {
  QImage image;  // transparent where nothing was drawn
  ViewTransform transform;
  std::int64_t featuresDrawn = 0;
  std::uint64_t id = 0;
};

// Draws the request into a new image; nullopt when cancelled.
std::optional<RenderResult> RenderMap(const RenderRequest& request,
                                      const std::atomic<bool>& cancel);

class MapRenderer {
 public:
  using Done = std::function<void(RenderResult)>;
  MapRenderer(QObject* receiver, Done done);
  ~MapRenderer();
  MapRenderer(const MapRenderer&) = delete;
  MapRenderer& operator=(const MapRenderer&) = delete;

  void Start(RenderRequest request);
  void Cancel();

 private:
  void Run();

  QObject* receiver_;  // outlives the worker, which its owner stops first
  Done done_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<RenderRequest> pending_;
  std::atomic<bool> cancel_{false};
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace platform
