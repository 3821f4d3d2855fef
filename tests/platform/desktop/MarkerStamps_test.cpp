// Point layers drawn from stamped markers look as they did when QPainter drew each point's
// marker on its own: the same pixels lit, within the antialiasing of a marker's edge, and the
// same colours inside the markers; for circles and squares (multipoints), several sizes and
// pens, points piled on one another, points at and beyond the image's edge, translucent
// colours and the selection drawn over.
#include "platform/desktop/MarkerStamps.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/desktop/MapRenderer.h"
#include "support/QtTestApplication.h"

namespace {

using platform::LayerShapes;

constexpr int kWidth = 160, kHeight = 100;

// A feature of points in the image's pixels (x right, y down, as drawn).
using PointFeature = std::vector<QPointF>;

// The view: one world unit a pixel, world y up.
platform::ViewTransform View() {
  platform::ViewTransform view;
  view.SetDeviceSize(QSize(kWidth, kHeight));
  view.Fit(platform::Envelope(0, 0, kWidth, kHeight));
  return view;
}

platform::LayerShapesPtr Shapes(const std::vector<PointFeature>& features) {
  auto shapes = std::make_shared<LayerShapes>();
  std::int32_t oid = 0;
  for (const PointFeature& feature : features) {
    shapes->BeginFeature(oid++, LayerShapes::Kind::Points);
    for (const QPointF& p : feature) {
      const double xy[] = {p.x(), kHeight - p.y()};
      shapes->AddPart(xy, 1);
    }
    shapes->EndFeature();
  }
  return shapes;
}

// The drawing points had before they were stamped: every point's marker drawn by QPainter on
// its own, first to last (a point a circle, each point of a multipoint of several a square),
// then the selected features' markers in the selection style over them.
QImage Reference(const std::vector<PointFeature>& features, const platform::SymbolStyle& style,
                 const std::vector<std::int32_t>& selected) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  auto draw = [&](const platform::SymbolStyle& look, bool selectedOnly) {
    painter.setPen(look.pen);
    painter.setBrush(look.brush);
    const double half = look.markerSize / 2;
    for (std::size_t i = 0; i < features.size(); ++i) {
      if (selectedOnly &&
          !std::binary_search(selected.begin(), selected.end(), static_cast<std::int32_t>(i)))
        continue;
      for (const QPointF& p : features[i]) {
        if (features[i].size() > 1) {
          painter.drawRect(
              QRectF(p - QPointF(half, half), QSizeF(look.markerSize, look.markerSize)));
        } else {
          painter.drawEllipse(p, half, half);
        }
      }
    }
  };
  draw(style, false);
  QColor fill(0, 230, 255);
  fill.setAlpha(90);
  if (!selected.empty()) draw({QPen(QColor(0, 230, 255), 2.5), QBrush(fill), 10}, true);
  return image;
}

QImage Stamped(const std::vector<PointFeature>& features, const platform::SymbolStyle& style,
               const std::vector<std::int32_t>& selected) {
  platform::RenderRequest request;
  request.transform = View();
  request.layers.push_back({Shapes(features), style, false, selected});
  std::atomic<bool> cancel{false};
  auto result = platform::RenderMap(request, cancel);
  EXPECT_TRUE(result);
  if (!result) return {};
  return result->image;
}

// The pixels of a marker's antialiased edge, and their neighbours, for each of the positions:
// where points piled at one position differ by design (see MarkerStamps.h: drawn once, not
// once per point, the edge is not darkened by each point of the pile).
std::vector<bool> EdgesOf(const std::vector<QPointF>& positions, const platform::SymbolStyle& style,
                          bool squares) {
  std::vector<bool> edges(static_cast<std::size_t>(kWidth) * kHeight, false);
  for (const QPointF& p : positions) {
    QImage alone(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    QPainter painter(&alone);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(style.pen);
    painter.setBrush(style.brush);
    const double half = style.markerSize / 2;
    if (squares) {
      painter.drawRect(QRectF(p - QPointF(half, half), QSizeF(style.markerSize, style.markerSize)));
    } else {
      painter.drawEllipse(p, half, half);
    }
    painter.end();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int alpha = qAlpha(alone.pixel(x, y));
        if (alpha == 0 || alpha == 255) continue;
        for (int ny = std::max(0, y - 1); ny <= std::min(kHeight - 1, y + 1); ++ny)
          for (int nx = std::max(0, x - 1); nx <= std::min(kWidth - 1, x + 1); ++nx)
            edges[static_cast<std::size_t>(ny) * kWidth + nx] = true;
      }
  }
  return edges;
}

// Compares the two drawings, but for the pixels in `excused` (the edges of piled markers): a
// pixel that one lights clearly (alpha above 96) the other lights (alpha above 16); inside the
// markers (pixels of the reference lit clearly, with the alpha of each of their neighbours) no
// channel (alpha and premultiplied colours) differs by more than 48, the most that an outline's
// antialiasing moved by an eighth of a pixel gives against the fill or the selection colour,
// and they differ by 3 at most on average.
void ExpectSameLook(const QImage& reference, const QImage& stamped,
                    const std::vector<bool>& excused) {
  ASSERT_EQ(reference.size(), stamped.size());
  ASSERT_EQ(reference.format(), QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(stamped.format(), QImage::Format_ARGB32_Premultiplied);
  int litInReference = 0, mismatched = 0, insideCount = 0, worstChannel = 0;
  double total = 0;
  std::string where;
  for (int y = 0; y < kHeight; ++y) {
    const auto* referenceRow = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
    const auto* stampedRow = reinterpret_cast<const QRgb*>(stamped.constScanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      const QRgb a = referenceRow[x], b = stampedRow[x];
      litInReference += qAlpha(a) > 96;
      if (excused[static_cast<std::size_t>(y) * kWidth + x]) continue;
      if ((qAlpha(a) > 96 && qAlpha(b) <= 16) || (qAlpha(b) > 96 && qAlpha(a) <= 16)) {
        if (mismatched++ < 5)
          where += " (" + std::to_string(x) + ", " + std::to_string(y) +
                   "): " + std::to_string(qAlpha(a)) + " / " + std::to_string(qAlpha(b));
      }
      bool inside = qAlpha(a) > 96;
      for (int ny = std::max(0, y - 1); ny <= std::min(kHeight - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(kWidth - 1, x + 1); ++nx)
          inside = inside && qAlpha(reference.pixel(nx, ny)) == qAlpha(a);
      if (inside) {
        ++insideCount;
        const int channel =
            std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                      std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        worstChannel = std::max(worstChannel, channel);
        total += channel;
      }
    }
  }
  ASSERT_GT(litInReference, 0) << "the case draws nothing";
  EXPECT_EQ(mismatched, 0) << "pixels lit in one drawing only (reference / stamped alpha):"
                           << where;
  EXPECT_LE(worstChannel, 48);
  EXPECT_LE(total / std::max(1, insideCount), 3.0);
}

struct Case {
  const char* name;
  QColor fill, outline;
  double penWidth, markerSize;
  bool multipoints;
};

// Where Scatter piles points.
std::vector<QPointF> PileOf(bool multipoints) {
  if (multipoints) return {{40.3, 30.6}, {44.1, 31.2}};
  return {{40.3, 30.6}};
}

// Points at random over the image and a little beyond, then a pile and markers cut by the edges.
std::vector<PointFeature> Scatter(std::mt19937_64& random, int count, bool multipoints) {
  std::uniform_real_distribution<double> x(-6, kWidth + 6), y(-6, kHeight + 6);
  std::vector<PointFeature> features;
  for (int i = 0; i < count; ++i) {
    PointFeature feature{QPointF(x(random), y(random))};
    if (multipoints) feature.push_back(QPointF(x(random), y(random)));
    features.push_back(feature);
  }
  // Piles: the same point again and again, later points over earlier ones (partly, and
  // wholly at the same position), and markers cut by each edge of the image.
  const PointFeature pile = PileOf(multipoints);
  for (int i = 0; i < 4; ++i) features.push_back(pile);
  features.push_back(multipoints ? PointFeature{{43.0, 33.4}, {40.3, 30.6}}
                                 : PointFeature{{43.0, 33.4}});
  features.push_back(pile);
  for (const QPointF edge : {QPointF(0.2, 50.5), QPointF(kWidth - 0.4, 20.25), QPointF(80.7, -2.1),
                             QPointF(120.1, kHeight + 1.9), QPointF(-0.9, -0.6)})
    features.push_back(multipoints ? PointFeature{edge, edge + QPointF(30, 0)}
                                   : PointFeature{edge});
  return features;
}

TEST(MarkerStamps, StampedPointsLookAsEachMarkerDrawnOnItsOwn) {
  quillon::test::EnsureQtApplication();
  const QColor blue(77, 140, 214), darkBlue(46, 84, 128);
  const Case cases[] = {
      {"circles of a new layer's symbol at 96 dpi", blue, darkBlue, 4.0 / 3, 32.0 / 3, false},
      {"small circles", QColor(214, 96, 77), QColor(128, 58, 46), 1, 3, false},
      {"large circles with a wide pen", QColor(60, 170, 90), QColor(20, 60, 30), 4, 23.5, false},
      {"circles with a hairline pen", blue, darkBlue, 0, 7, false},
      {"translucent circles", QColor(214, 96, 77, 140), QColor(128, 58, 46, 200), 1, 9, false},
      {"multipoint squares", blue, darkBlue, 4.0 / 3, 32.0 / 3, true},
      {"small multipoint squares", QColor(214, 96, 77), QColor(128, 58, 46), 1, 4, true},
      {"translucent multipoint squares", QColor(60, 170, 90, 120), QColor(20, 60, 30), 2, 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 random(17);
    const std::vector<PointFeature> features = Scatter(random, 40, c.multipoints);
    const platform::SymbolStyle style{QPen(c.outline, c.penWidth), QBrush(c.fill), c.markerSize};
    for (const std::vector<std::int32_t>& selected :
         {std::vector<std::int32_t>{}, std::vector<std::int32_t>{3, 7, 40, 41}}) {
      SCOPED_TRACE(selected.empty() ? "no selection" : "with a selection");
      ExpectSameLook(Reference(features, style, selected), Stamped(features, style, selected),
                     EdgesOf(PileOf(c.multipoints), style, c.multipoints));
    }
  }
}

// Thousands of points on a few pixels: the marker piled up, with later points over earlier
// ones of another position, still shows what the top markers show.
TEST(MarkerStamps, DensePilesKeepTheTopMarkersOnTop) {
  quillon::test::EnsureQtApplication();
  std::mt19937_64 random(5);
  std::uniform_int_distribution<int> quarter(0, 7);
  std::vector<PointFeature> features;
  for (int i = 0; i < 5000; ++i)  // 64 quarter-pixel positions over 2 x 2 pixels
    features.push_back({QPointF(70 + quarter(random) / 4.0, 45 + quarter(random) / 4.0)});
  features.push_back({QPointF(76, 49)});  // the last: its outline crosses the pile's fill
  const platform::SymbolStyle style{QPen(QColor(20, 20, 20), 2), QBrush(QColor(250, 200, 40)), 14};
  std::vector<QPointF> pile;
  for (int i = 0; i < 64; ++i) pile.emplace_back(70 + i % 8 / 4.0, 45 + i / 8 / 4.0);
  ExpectSameLook(Reference(features, style, {}), Stamped(features, style, {}),
                 EdgesOf(pile, style, false));
}

// A point stamped at the same quarter pixel as a later one is left out only when the later
// marker hides it: opaque markers; translucent ones are all stamped.
TEST(MarkerStamps, OnlyAnOpaqueMarkerHidesTheSameMarkerBelow) {
  quillon::test::EnsureQtApplication();
  const platform::SymbolStyle opaque{QPen(Qt::black, 1), QBrush(Qt::red), 8};
  const platform::SymbolStyle translucent{QPen(Qt::black, 1), QBrush(QColor(255, 0, 0, 100)), 8};
  const platform::MarkerStamp opaqueMarker(opaque, platform::MarkerStamp::Shape::Circle);
  const platform::MarkerStamp translucentMarker(translucent, platform::MarkerStamp::Shape::Circle);
  EXPECT_TRUE(opaqueMarker.Opaque());
  EXPECT_FALSE(translucentMarker.Opaque());

  platform::StampedPoints stamps(QSize(40, 40));
  EXPECT_TRUE(stamps.StampUnder(opaqueMarker, 20.3, 20.3));
  EXPECT_FALSE(stamps.StampUnder(opaqueMarker, 20.26, 20.33)) << "the same quarter pixel";
  EXPECT_TRUE(stamps.StampUnder(opaqueMarker, 20.5, 20.3)) << "another quarter pixel";
  EXPECT_TRUE(stamps.StampUnder(translucentMarker, 10.3, 10.3));
  EXPECT_TRUE(stamps.StampUnder(translucentMarker, 10.3, 10.3));
  EXPECT_FALSE(stamps.StampUnder(opaqueMarker, -9, 20)) << "wholly off the image";
  EXPECT_FALSE(stamps.StampUnder(opaqueMarker, std::nan(""), 20));

  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    stamps.DrawOver(painter);
  }
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
  // Two translucent markers over one another: darker than one.
  EXPECT_GT(qAlpha(image.pixel(10, 10)), 100 + 10);
  // Emptied for the next run: the same position stamps again.
  EXPECT_TRUE(stamps.StampUnder(opaqueMarker, 20.3, 20.3));
}

}  // namespace
