// Drawing of the library's pictures (see Resources.h). Bitmaps are drawn on a 16 by 16
// transparent canvas with antialiasing, each from a few strokes: the subject of its command
// (a sigma for Calculate Geometry, a pin for label points, a globe for spherical centroids...).
#include "quillon/resources/Resources.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace quillon {
namespace {

const QColor kInk(30, 30, 30);
const QColor kBlue(40, 90, 200);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 40, 40);
const QColor kOrange(230, 140, 30);
const QColor kSand(235, 200, 120);

QPen Pen(const QColor& color, double width = 1.2) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPolygonF Poly(std::initializer_list<QPointF> points) { return QPolygonF(QList<QPointF>(points)); }

// The polygon most bitmaps show.
QPolygonF Parcel() { return Poly({{2, 12}, {4, 3}, {10, 2}, {14, 7}, {11, 14}}); }

void Dot(QPainter& p, QPointF at, const QColor& color, double radius = 1.6) {
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(at, radius, radius);
}

void Globe(QPainter& p, const QColor& sea) {
  p.setPen(Pen(kBlue.darker(130), 1.0));
  p.setBrush(sea);
  p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
  p.setBrush(Qt::NoBrush);
  p.setPen(Pen(QColor(255, 255, 255, 200), 0.8));
  p.drawEllipse(QPointF(8, 8), 3.0, 6.5);
  p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
  p.drawLine(QPointF(2.8, 4.5), QPointF(13.2, 4.5));
  p.drawLine(QPointF(2.8, 11.5), QPointF(13.2, 11.5));
}

void Letter(QPainter& p, const QString& text, const QRectF& box, const QColor& color, int pixelSize,
            bool bold = true) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  p.setFont(font);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter, text);
}

void Handles(QPainter& p, const QRectF& r) {
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
    p.drawRect(QRectF(c.x() - 1, c.y() - 1, 2, 2));
}

void Draw(int id, QPainter& p) {
  switch (id) {
    case 101: {  // graphic elements to shapes: a drawn shape turning into a stored one
      p.setPen(Pen(kInk));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(1.5, 1.5, 9, 12));
      p.setBrush(kGreen);
      p.drawEllipse(QRectF(7, 7, 7.5, 7.5));
      p.setPen(Pen(kRed, 1.4));
      p.drawLine(QPointF(3.5, 5), QPointF(8, 5));
      p.drawLine(QPointF(6, 3), QPointF(8, 5));
      p.drawLine(QPointF(6, 7), QPointF(8, 5));
      break;
    }
    case 102: {  // a new, empty feature class: a blank page with a plus
      p.setPen(Pen(kInk));
      p.setBrush(Qt::white);
      p.drawPolygon(Poly({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}}));
      p.setPen(Pen(kGreen, 2.0));
      p.drawLine(QPointF(8, 6), QPointF(8, 12));
      p.drawLine(QPointF(5, 9), QPointF(11, 9));
      break;
    }
    case 103: {  // select all graphic elements: shapes inside a dashed box with handles
      p.setPen(Pen(kBlue));
      p.setBrush(kSand);
      p.drawEllipse(QRectF(3, 3, 5, 5));
      p.drawRect(QRectF(8, 8, 5, 5));
      p.setBrush(Qt::NoBrush);
      QPen dashed(kInk, 1.0, Qt::DashLine);
      p.setPen(dashed);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      Handles(p, QRectF(1.5, 1.5, 13, 13));
      break;
    }
    case 104: {  // unselect all: the shapes, the box struck out
      p.setPen(Pen(kBlue));
      p.setBrush(kSand);
      p.drawEllipse(QRectF(3, 3, 5, 5));
      p.drawRect(QRectF(8, 8, 5, 5));
      p.setPen(Pen(kRed, 1.8));
      p.drawLine(QPointF(2, 2), QPointF(14, 14));
      p.drawLine(QPointF(14, 2), QPointF(2, 14));
      break;
    }
    case 105: {  // zoom to selected graphics: a magnifier over a selected shape
      p.setPen(QPen(kInk, 1.0, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(1.5, 1.5, 8, 8));
      p.setPen(Pen(kInk, 1.3));
      p.setBrush(QColor(200, 230, 255, 180));
      p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
      p.setPen(Pen(kInk, 2.4));
      p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
      break;
    }
    case 106: {  // select by type: a funnel over a shape
      p.setPen(Pen(kInk));
      p.setBrush(kOrange);
      p.drawPolygon(Poly({{1.5, 2}, {14.5, 2}, {9.5, 8}, {9.5, 14}, {6.5, 12.5}, {6.5, 8}}));
      break;
    }
    case 107: {  // flip selection: two arrows turning round each other
      p.setPen(Pen(kBlue, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(2, 2, 12, 12), 30 * 16, 150 * 16);
      p.setPen(Pen(kRed, 1.5));
      p.drawArc(QRectF(2, 2, 12, 12), 210 * 16, 150 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawPolygon(Poly({{1, 8}, {5, 8}, {3, 11}}));
      p.setBrush(kRed);
      p.drawPolygon(Poly({{15, 8}, {11, 8}, {13, 5}}));
      break;
    }
    case 108: {  // name graphic elements: a tag with a letter
      p.setPen(Pen(kInk));
      p.setBrush(kSand);
      p.drawPolygon(Poly({{1.5, 8}, {5.5, 3.5}, {14.5, 3.5}, {14.5, 12.5}, {5.5, 12.5}}));
      Dot(p, QPointF(5, 8), Qt::white, 1.1);
      Letter(p, QStringLiteral("A"), QRectF(6, 3, 9, 10), kInk, 9);
      break;
    }
    case 109: {  // shapes to vertices: a line with dots at its vertices
      p.setPen(Pen(kInk, 1.0));
      const QPolygonF line = Poly({{2, 13}, {5, 4}, {10, 9}, {14, 3}});
      p.drawPolyline(line);
      for (QPointF v : line) Dot(p, v, kRed, 1.7);
      break;
    }
    case 110: {  // polygons to polylines: an open outline
      p.setPen(Pen(kBlue, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(Poly({{11, 14}, {2, 12}, {4, 3}, {10, 2}, {14, 7}}));
      Dot(p, QPointF(11, 14), kBlue, 1.2);
      Dot(p, QPointF(14, 7), kBlue, 1.2);
      break;
    }
    case 111: {  // polylines to polygons: a filled, closed shape
      p.setPen(Pen(kGreen.darker(140), 1.2));
      p.setBrush(kGreen);
      p.drawPolygon(Parcel());
      break;
    }
    case 112: {  // label points: a pin inside a polygon
      p.setPen(Pen(kInk, 0.8));
      p.setBrush(QColor(210, 230, 210));
      p.drawPolygon(Parcel());
      p.setPen(Pen(kInk, 1.0));
      p.drawLine(QPointF(8, 8), QPointF(8, 14));
      p.setPen(Pen(kRed.darker(130), 0.8));
      p.setBrush(kRed);
      p.drawEllipse(QPointF(8, 5.5), 3.0, 3.0);
      break;
    }
    case 113: {  // centroids: a cross-hair at the middle of a polygon
      p.setPen(Pen(kInk, 0.8));
      p.setBrush(QColor(210, 220, 240));
      p.drawPolygon(Parcel());
      p.setPen(Pen(kRed, 1.2));
      p.drawLine(QPointF(8, 4), QPointF(8, 12));
      p.drawLine(QPointF(4, 8), QPointF(12, 8));
      Dot(p, QPointF(8, 8), kRed, 1.5);
      break;
    }
    case 114: {  // a grid of points
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          Dot(p, QPointF(3.5 + 4.5 * c, 3.5 + 4.5 * r), (r + c) % 2 ? kBlue : kOrange, 1.5);
      break;
    }
    case 115: {  // split multipart: two parts pulled apart
      p.setPen(Pen(kInk, 0.8));
      p.setBrush(kOrange);
      p.drawPolygon(Poly({{1, 2}, {7, 2}, {6, 9}, {1, 8}}));
      p.drawPolygon(Poly({{9, 7}, {15, 8}, {14, 14}, {10, 14}}));
      p.setPen(Pen(kInk, 1.0));
      p.drawLine(QPointF(5, 11), QPointF(8, 14));
      p.drawLine(QPointF(8, 2), QPointF(11, 5));
      break;
    }
    case 116: {  // combine: two parts held by one bracket
      p.setPen(Pen(kInk, 0.8));
      p.setBrush(kGreen);
      p.drawEllipse(QRectF(2, 2, 5, 5));
      p.drawRect(QRectF(9, 9, 5, 5));
      p.setPen(Pen(kInk, 1.2));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(Poly({{1, 9}, {1, 15}, {7, 15}}));
      p.drawPolyline(Poly({{9, 1}, {15, 1}, {15, 7}}));
      break;
    }
    case 117: {  // calculate geometry: a sigma
      p.setPen(Pen(kInk, 1.8));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(Poly({{13, 3.5}, {13, 2}, {3, 2}, {8.5, 8}, {3, 14}, {13, 14}, {13, 12.5}}));
      break;
    }
    case 118: {  // a ruler
      p.setPen(Pen(kInk, 0.8));
      p.setBrush(kSand);
      p.save();
      p.translate(8, 8);
      p.rotate(-45);
      p.drawRect(QRectF(-7.5, -2.5, 15, 5));
      for (int i = -6; i <= 6; i += 2) p.drawLine(QPointF(i, -2.5), QPointF(i, i % 4 ? -1 : 0));
      p.restore();
      break;
    }
    case 119: {  // spherical centroid: a globe with a marked centre
      Globe(p, QColor(90, 150, 230));
      Dot(p, QPointF(8, 8), kRed, 2.0);
      break;
    }
    case 120: {  // about: an "i" in a circle
      p.setPen(Pen(kBlue.darker(130), 1.0));
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(8, 8), 7, 7);
      Dot(p, QPointF(8, 4.5), Qt::white, 1.3);
      p.setPen(QPen(Qt::white, 2.0));
      p.drawLine(QPointF(8, 7), QPointF(8, 12.5));
      break;
    }
    case 121: {  // build polygons: crossing lines and the region they bound, filled
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(Poly({{4, 4}, {12, 4}, {12, 12}, {4, 12}}));
      p.setPen(Pen(kInk, 1.1));
      p.drawLine(QPointF(1, 4), QPointF(15, 4));
      p.drawLine(QPointF(1, 12), QPointF(15, 12));
      p.drawLine(QPointF(4, 1), QPointF(4, 15));
      p.drawLine(QPointF(12, 1), QPointF(12, 15));
      break;
    }
    case 122: {  // planetocentric to planetographic: a planet marked G
      Globe(p, QColor(200, 110, 70));
      Letter(p, QStringLiteral("G"), QRectF(0, 0, 16, 16), Qt::white, 10);
      break;
    }
    case 123: {  // planetographic to planetocentric: a planet marked C
      Globe(p, QColor(170, 90, 160));
      Letter(p, QStringLiteral("C"), QRectF(0, 0, 16, 16), Qt::white, 10);
      break;
    }
    case 124: {  // wrap boundary: a globe with an arrow running round it
      Globe(p, QColor(90, 180, 170));
      p.setPen(Pen(kRed, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(1, 5, 14, 6), 200 * 16, 300 * 16);
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawPolygon(Poly({{1, 6}, {4, 9.5}, {0, 10}}));
      break;
    }
    default:
      break;
  }
}

QPixmap Transparent(int width, int height) {
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A saguaro cactus silhouette standing at x on the ground line y, h pixels tall.
void Saguaro(QPainter& p, double x, double ground, double h) {
  const double w = h * 0.14;
  QPainterPath path;
  path.addRoundedRect(QRectF(x - w / 2, ground - h, w, h + 2), w / 2, w / 2);
  // Left arm.
  path.addRoundedRect(QRectF(x - w * 2.2, ground - h * 0.55, w * 1.9, w * 0.8), w * 0.4, w * 0.4);
  path.addRoundedRect(QRectF(x - w * 2.2, ground - h * 0.8, w * 0.8, h * 0.3), w * 0.4, w * 0.4);
  // Right arm.
  path.addRoundedRect(QRectF(x + w * 0.3, ground - h * 0.4, w * 1.9, w * 0.8), w * 0.4, w * 0.4);
  path.addRoundedRect(QRectF(x + w * 1.4, ground - h * 0.72, w * 0.8, h * 0.38), w * 0.4, w * 0.4);
  p.drawPath(path.simplified());
}

}  // namespace

QPixmap CommandBitmap(int id) {
  if (id < kFirstCommandBitmap || id > kLastCommandBitmap) return {};
  QPixmap pixmap = Transparent(16, 16);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Draw(id, painter);
  return pixmap;
}

QPixmap LinkCursorPicture() {
  QPixmap pixmap = Transparent(32, 32);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // A right hand pointing up: the index finger from the tip (12, 2) down to the palm.
  QPainterPath hand;
  hand.moveTo(10.5, 3.5);
  hand.quadTo(12, 0.5, 13.5, 3.5);
  hand.lineTo(13.5, 13);
  hand.lineTo(15.5, 12.5);
  hand.quadTo(17, 11.5, 17.5, 13.5);
  hand.lineTo(18.5, 13.5);
  hand.quadTo(20, 12.5, 20.5, 14.5);
  hand.lineTo(21.5, 14.5);
  hand.quadTo(23, 13.5, 23.5, 16);
  hand.lineTo(23.5, 22);
  hand.quadTo(23, 27, 20, 29);
  hand.lineTo(12, 29);
  hand.quadTo(9, 25, 6, 19);
  hand.quadTo(5.5, 16.5, 8, 17);
  hand.lineTo(10.5, 19.5);
  hand.closeSubpath();
  p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::white);
  p.drawPath(hand);
  p.setPen(QPen(Qt::black, 0.8));
  p.drawLine(QPointF(16.5, 14), QPointF(16.5, 18));
  p.drawLine(QPointF(19.5, 15), QPointF(19.5, 18));
  return pixmap;
}

QCursor LinkCursor() { return QCursor(LinkCursorPicture(), kLinkCursorHotX, kLinkCursorHotY); }

QPixmap AboutPicturePixmap(AboutPicture which, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QPixmap pixmap = Transparent(width, height);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width;
  const double h = height;
  switch (which) {
    case AboutPicture::Background: {
      QLinearGradient g(0, 0, 0, h);
      g.setColorAt(0, QColor(10, 10, 30));
      g.setColorAt(1, Qt::black);
      p.fillRect(QRectF(0, 0, w, h), g);
      break;
    }
    case AboutPicture::Banner: {
      // A desert sunset behind saguaros, the product's name across the sky.
      QLinearGradient sky(0, 0, 0, h);
      sky.setColorAt(0, QColor(40, 30, 90));
      sky.setColorAt(0.55, QColor(230, 110, 60));
      sky.setColorAt(1, QColor(250, 200, 90));
      p.fillRect(QRectF(0, 0, w, h), sky);
      QRadialGradient sun(QPointF(w * 0.7, h * 0.82), h * 0.35);
      sun.setColorAt(0, QColor(255, 240, 170));
      sun.setColorAt(1, QColor(255, 200, 90, 0));
      p.setPen(Qt::NoPen);
      p.setBrush(sun);
      p.drawEllipse(QPointF(w * 0.7, h * 0.82), h * 0.35, h * 0.35);
      p.setBrush(QColor(25, 20, 30));
      QPainterPath hills;
      hills.moveTo(0, h);
      hills.lineTo(0, h * 0.86);
      hills.quadTo(w * 0.3, h * 0.74, w * 0.55, h * 0.88);
      hills.quadTo(w * 0.8, h * 0.78, w, h * 0.84);
      hills.lineTo(w, h);
      hills.closeSubpath();
      p.drawPath(hills);
      Saguaro(p, w * 0.12, h * 0.9, h * 0.62);
      Saguaro(p, w * 0.88, h * 0.88, h * 0.48);
      Saguaro(p, w * 0.33, h * 0.86, h * 0.28);
      QFont font(QStringLiteral("DejaVu Serif"));
      font.setPixelSize(std::max(8, height / 4));
      font.setBold(true);
      font.setItalic(true);
      p.setFont(font);
      p.setPen(QColor(255, 250, 235));
      p.drawText(QRectF(0, 0, w, h * 0.6), Qt::AlignCenter, QStringLiteral("Quillon Tools"));
      break;
    }
    case AboutPicture::BottomInset: {
      QLinearGradient g(0, 0, 0, h);
      g.setColorAt(0, QColor(250, 246, 236));
      g.setColorAt(1, QColor(226, 218, 200));
      p.setPen(QPen(QColor(150, 140, 120), 1.0));
      p.setBrush(g);
      p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 6, 6);
      break;
    }
    case AboutPicture::CornerBars: {
      // A resize grip: three diagonal bars in the lower right corner.
      p.setPen(QPen(QColor(200, 200, 200), 1.2));
      for (int i = 1; i <= 3; ++i) {
        const double d = i * w / 4.0;
        p.drawLine(QPointF(w - d, h - 0.5), QPointF(w - 0.5, h - d));
      }
      break;
    }
  }
  return pixmap;
}

QIcon DialogIcon() {
  QPixmap pixmap = Transparent(32, 32);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // A quill across a green disc.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 120, 70));
  p.drawEllipse(QRectF(1, 1, 30, 30));
  QPainterPath quill;
  quill.moveTo(7, 26);
  quill.quadTo(12, 12, 26, 5);
  quill.quadTo(22, 16, 9, 25);
  quill.closeSubpath();
  p.setBrush(QColor(250, 245, 230));
  p.drawPath(quill);
  p.setPen(QPen(QColor(60, 40, 20), 1.2));
  p.drawLine(QPointF(6, 27), QPointF(20, 12));
  return QIcon(pixmap);
}

}  // namespace quillon
