// The map renderer: features read from their stored coordinates as the geometries give them,
// drawing simplified to the pixel, the selection drawn over a layer, and renders that are
// cancelled or superseded delivering nothing.
#include "platform/desktop/MapRenderer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include <cmath>
#include <limits>

#include "platform/desktop/DesktopTestSupport.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"

namespace {

using platform::LayerShapes;

// Reading the stored coordinates gives what building the geometries gives: rings of polygons
// with holes and of multipart polygons, paths of lines and points, in stored order.
TEST(MapRenderer, StoredPartsReadAsTheGeometriesGiveThem) {
  quillon::test::QtReady ready;
  quillon::test::TempFolder folder;
  // Each shapefile name is paired with its geometry type, and only the polygon set gets its part
  // counts checked below.
  const std::vector<std::pair<const char*, OGRwkbGeometryType>> sets = {
      {"polygons", wkbPolygon}, {"lines", wkbLineString}, {"points", wkbPoint}};
  // Both polygon features have two parts: the first is an exterior ring with one hole, the second
  // is two separate islands.
  quillon::test::WriteShapefile(
      folder.Path(), "polygons", wkbPolygon,
      {"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2))",
       "MULTIPOLYGON (((20 0, 20 5, 25 5, 20 0)), ((30 0, 30 5, 35 5, 30 0)))"},
      4326);
  quillon::test::WriteShapefile(
      folder.Path(), "lines", wkbLineString,
      {"LINESTRING (0 0, 1 1, 2 0)", "MULTILINESTRING ((0 5, 1 6), (3 5, 4 6))"}, 4326);
  quillon::test::WriteShapefile(folder.Path(), "points", wkbPoint, {"POINT (5 25)", "POINT (-3 2)"},
                                4326);
  // Each set is read two ways, from the stored coordinates through AppendFeature and from a built
  // geometry copy through Append, and the two LayerShapes must match array for array.
  for (const auto& [name, type] : sets) {
    SCOPED_TRACE(name);
    auto featureClass =
        platform::OpenFeatureClassFromPath(folder.Path(), platform::WorkspaceType::Shapefile, name);
    // The kind comes from the feature class's shape type, so every feature of one class is
    // appended with the same kind.
    const LayerShapes::Kind kind = LayerShapes::KindOf(featureClass->ShapeType());
    LayerShapes stored, built;
    auto cursor = featureClass->Search(nullptr, false);
    while (platform::FeaturePtr feature = cursor->NextFeature()) {
      // With no target reference, the coordinates stay as stored, so they can equal those of the
      // unprojected built geometry.
      platform::AppendFeature(stored, *feature, kind, nullptr);
      built.Append(feature->OID(), *feature->ShapeCopy());
    }
    // xy holds the vertices as flat x, y pairs. partEnds holds each part's end as a running vertex
    // count.
    EXPECT_EQ(stored.xy, built.xy);
    EXPECT_EQ(stored.partEnds, built.partEnds);
    // This is an ASSERT rather than an EXPECT, so the loop below never indexes past a short
    // vector.
    ASSERT_EQ(stored.features.size(), 2u);
    ASSERT_EQ(built.features.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(stored.features[i].oid, built.features[i].oid);
      EXPECT_EQ(stored.features[i].kind, built.features[i].kind);
      EXPECT_EQ(stored.features[i].partCount, built.features[i].partCount);
      EXPECT_EQ(stored.features[i].xMax, built.features[i].xMax);
    }
    if (type == wkbPolygon) {
      EXPECT_EQ(stored.features[0].partCount, 2u);  // the exterior ring and the hole
      EXPECT_EQ(stored.features[1].partCount, 2u);  // two islands
    }
  }

  // Projected into another system, the features move there.
  auto featureClass = platform::OpenFeatureClassFromPath(
      folder.Path(), platform::WorkspaceType::Shapefile, "points");
  LayerShapes projected;
  auto cursor = featureClass->Search(nullptr, false);
  while (platform::FeaturePtr feature = cursor->NextFeature())
    platform::AppendFeature(projected, *feature, LayerShapes::Kind::Points,
                            platform::SpatialReference::FromEpsg(3857));
  ASSERT_EQ(projected.features.size(), 2u);
  // xy[0] is the first point's x. Five degrees on the 6378137 m Web Mercator sphere is 6378137 × 5
  // × π / 180 ≈ 556597.45 m.
  EXPECT_NEAR(projected.xy[0], 556597.45, 0.01);  // 5 degrees east in Web Mercator metres
}

TEST(MapRenderer, VerticesThatAreNotFiniteAreLeftOutAndEmptyFeaturesAddNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LayerShapes shapes;
  // These are five vertices as x, y pairs. The second has a NaN x, so only four remain: (0,0),
  // (0,2), (2,2), (0,0).
  const double ring[] = {0, 0, nan, 1, 0, 2, 2, 2, 0, 0};
  shapes.BeginFeature(7, LayerShapes::Kind::Polygons);
  shapes.AddPart(ring, 5);
  shapes.EndFeature();
  // This is one vertex, and it is not finite. Feature 8 is left with no vertices, so no feature
  // record is kept for it.
  const double nothing[] = {nan, nan};
  shapes.BeginFeature(8, LayerShapes::Kind::Polygons);
  shapes.AddPart(nothing, 1);
  shapes.EndFeature();
  ASSERT_EQ(shapes.features.size(), 1u);
  EXPECT_EQ(shapes.features[0].oid, 7);
  EXPECT_EQ(shapes.VertexCount(), 4u);
  // A single part ends after the four kept vertices.
  EXPECT_EQ(shapes.partEnds, (std::vector<std::uint32_t>{4}));
  EXPECT_EQ(shapes.extent.XMax(), 2);
}

// A feature smaller than a pixel is that one pixel; a selected feature is drawn over in the
// selection colour; features outside the view are not counted.
TEST(MapRenderer, DrawsToThePixelAndTheSelectionOnTop) {
  quillon::test::QtReady ready;
  auto shapes = std::make_shared<LayerShapes>();
  // Fitting 0..100 into 100 by 100 pixels gives about one unit per pixel, so this 0.01-wide square
  // is far smaller than a pixel.
  const double tiny[] = {10.01, 10.01, 10.01, 10.02, 10.02, 10.02, 10.01, 10.01};
  shapes->BeginFeature(0, LayerShapes::Kind::Polygons);
  shapes->AddPart(tiny, 4);
  shapes->EndFeature();
  const double big[] = {40, 40, 40, 80, 80, 80, 80, 40, 40, 40};
  shapes->BeginFeature(1, LayerShapes::Kind::Polygons);
  shapes->AddPart(big, 5);
  shapes->EndFeature();
  // This square lies beyond the 0..100 view, so featuresDrawn counts only the other two.
  const double away[] = {500, 500, 500, 510, 510, 510, 500, 500};
  shapes->BeginFeature(2, LayerShapes::Kind::Polygons);
  shapes->AddPart(away, 4);
  shapes->EndFeature();

  platform::RenderRequest request;
  request.transform.SetDeviceSize(QSize(100, 100));
  ASSERT_TRUE(request.transform.Fit(platform::Envelope(0, 0, 100, 100)));
  platform::LayerDrawing drawing;
  drawing.shapes = shapes;
  drawing.style = {QPen(QColor(200, 0, 0)), QBrush(QColor(200, 0, 0, 190)), 8};
  // OID 1 is the big square, so its inside is where the selection colour should show.
  drawing.selected = {1};
  request.layers.push_back(drawing);
  std::atomic<bool> cancel{false};
  const auto result = platform::RenderMap(request, cancel);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->featuresDrawn, 2);
  // The pixel holding this corner is found by flooring the screen position. Its non-zero alpha
  // shows that the tiny feature still marked one pixel.
  const QPointF tinyPixel = request.transform.ToScreen(10.01, 10.02);
  const QPoint pixel(static_cast<int>(std::floor(tinyPixel.x())),
                     static_cast<int>(std::floor(tinyPixel.y())));
  EXPECT_GT(qAlpha(result->image.pixel(pixel)), 0);
  const QColor inside = result->image.pixelColor(request.transform.ToScreen(60, 60).toPoint());
  // The style colour has no blue, so any blue here must come from the selection drawn over it.
  EXPECT_GT(inside.blue(), 100) << "the selection colour is drawn over the feature";
  // At one unit per pixel, column 95 lies past the big square's 80 and far from the tiny one.
  EXPECT_EQ(qAlpha(result->image.pixel(95, 5)), 0);  // nothing drawn there

  // With cancel already set, RenderMap returns an empty result instead of an image.
  cancel = true;
  EXPECT_FALSE(platform::RenderMap(request, cancel));
}

// Only the newest of renders started one after another is delivered, on the receiver's thread.
TEST(MapRenderer, OnlyTheNewestRenderIsDelivered) {
  quillon::test::QtReady ready;
  auto shapes = std::make_shared<LayerShapes>();
  // There are 200 squares per row, each 0.8 units wide. For example, i = 201 gives x = 1 and y =
  // 1.005. The large layer gives each render enough work that later starts arrive while earlier
  // renders run.
  for (int i = 0; i < 20000; ++i) {
    const double x = i % 200, y = i / 200.0;
    const double ring[] = {x, y, x, y + 0.8, x + 0.8, y + 0.8, x + 0.8, y, x, y};
    shapes->BeginFeature(i, LayerShapes::Kind::Polygons);
    shapes->AddPart(ring, 5);
    shapes->EndFeature();
  }
  QObject receiver;
  std::vector<std::uint64_t> delivered;
  {
    // Results arrive through the receiver. The check confirms that the callback runs on the
    // receiver's thread.
    platform::MapRenderer renderer(&receiver, [&](platform::RenderResult result) {
      EXPECT_EQ(QThread::currentThread(), receiver.thread());
      delivered.push_back(result.id);
    });
    // Five renders start back to back with rising ids, and each delivered result carries its
    // request's id.
    for (std::uint64_t id = 1; id <= 5; ++id) {
      platform::RenderRequest request;
      request.transform.SetDeviceSize(QSize(400, 300));
      request.transform.Fit(shapes->extent);
      request.layers.push_back({shapes, {QPen(QColor(0, 120, 0)), QBrush(QColor(0, 120, 0)), 8}, false, {}});
      request.id = id;
      renderer.Start(request);
    }
    QElapsedTimer clock;
    clock.start();
    // Delivery goes through the event loop, so events are pumped until id 5 arrives or 30 seconds
    // pass.
    while ((delivered.empty() || delivered.back() != 5) && clock.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_FALSE(delivered.empty());
  EXPECT_EQ(delivered.back(), 5u);
  // Earlier renders may also be delivered, but never after a newer one, so the ids must strictly
  // rise.
  for (std::size_t i = 1; i < delivered.size(); ++i) EXPECT_LT(delivered[i - 1], delivered[i]);
}

}  // namespace
