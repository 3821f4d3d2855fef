// Calculate Geometry from the shapes submenu to the report: the command item is executed as the
// host runs it, the dialog is answered as a user answers it (layer, records, measure boxes,
// Advanced, OK, the yes/no boxes), the calculation runs and the report viewer shows the report.
// The values the run wrote are read back with plain OGR and checked against independent
// oracles: the cs2cs program for projected points, PROJ for the vertices of projected shapes,
// GEOS for planar measures, GeographicLib for geodesic lengths, azimuths, perimeters and
// earth-centred centroids, and a spherical excess of unit vectors for spherical areas.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "quillon/calc_geometry_ui/frmGeometry.h"
#include "quillon/calc_geometry_ui/frmSpheroidOptionsExt.h"
#include "quillon/dialogs/frmMessageBox.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/CommandBars.h"
#include "support/CalcGeometryFixtures.h"
#include "support/ModalScript.h"

namespace quillon::test {
namespace {

template <class W>
W& Named(QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(QString::fromLatin1(name));
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *widget;
}

// What the user does in the Calculate Geometry dialog.
struct DialogAnswer {
  std::string layer;            // the line of lbxLayers to choose
  std::vector<int> boxes;       // measure boxes to tick
  bool selectedOnly = false;    // choose "Selected Records"
  bool planetocentric = false;  // Advanced, the centric option, OK
  bool cancel = false;
};

void AnswerGeometryDialog(QWidget& window, const DialogAnswer& answer) {
  auto& layers = Named<QListWidget>(window, "lbxLayers");
  const auto found = layers.findItems(QString::fromStdString(answer.layer), Qt::MatchExactly);
  if (found.size() != 1) throw std::runtime_error("no single line " + answer.layer);
  layers.setCurrentItem(found.front());
  if (answer.selectedOnly) Named<QRadioButton>(window, "optSel").click();
  for (int box : answer.boxes)
    Named<QCheckBox>(window, ("chk" + std::to_string(box)).c_str()).click();
  if (answer.planetocentric) Named<QPushButton>(window, "cmdAdvanced").click();  // waits for it
  Named<QPushButton>(window, answer.cancel ? "cmdCancel" : "cmdOK").click();
}

class CalculateGeometryCommand : public CalcGeometryTest {
 protected:
  void SetUp() override {
    CalcGeometryTest::SetUp();
    application_->Shutdown();
    application_ = std::make_shared<platform::Application>();
    application_->Startup(ExtensionProgIds(), CommandBarProgIds());
    extension_ =
        std::dynamic_pointer_cast<clsExtension>(application_->FindExtension(kExtensionUid));
    ASSERT_NE(extension_, nullptr);
  }

  // The layer written into the test's folder, or into a subfolder of it (a file geodatabase
  // that is open already does not see classes that plain OGR adds later).
  std::shared_ptr<platform::FeatureLayer> AddLayer(const LayerPlan& spec,
                                                   const std::string& subfolder = {}) {
    const std::string folder =
        subfolder.empty() ? folder_.Path() : folder_.Path() + "/" + subfolder;
    std::filesystem::create_directories(folder);
    WriteLayer(folder, spec);
    auto layer = OpenLayer(spec, folder);
    layer->SetName(spec.name);
    application_->Document()->FocusMap()->AddLayer(layer);
    return layer;
  }

  // The command as the host finds it: position 0 of the shapes submenu of the Quillon menu.
  std::shared_ptr<platform::CommandItem> CommandFromShapesSubmenu() {
    for (const auto& bar : application_->CommandBars()) {
      for (const auto& item : bar->Items) {
        if (item.Bar == nullptr || item.Bar->Caption != "Tools for Features and Shapes") continue;
        EXPECT_FALSE(item.Bar->Items.empty());
        return application_->FindCommandItem(item.Bar->Items.front().ID);
      }
    }
    return nullptr;
  }

  // Clicks the command; the dialog is answered, then the report is read and closed. Any other
  // window in place of one of these fails the test through the script.
  void Click(const DialogAnswer& answer, std::vector<ModalScript::Step> between = {}) {
    ModalScript script;
    script.Then(ModalScript::For<frmGeometry>(
        [answer](frmGeometry& window) { AnswerGeometryDialog(window, answer); }));
    if (answer.planetocentric) {
      script.Then(ModalScript::For<frmSpheroidOptionsExt>([](frmSpheroidOptionsExt& window) {
        Named<QRadioButton>(window, "optCentric").click();
        Named<QPushButton>(window, "cmdOK").click();
      }));
    }
    for (auto& step : between) script.Then(std::move(step));
    if (!answer.cancel) {
      script.Then(ModalScript::For<frmReport_modal>([this](frmReport_modal& viewer) {
        report_ = viewer.ReportRtf();
        viewer.cmdOK_Click();
      }));
    }
    const auto command = CommandFromShapesSubmenu();
    ASSERT_NE(command, nullptr);
    command->Execute();
    EXPECT_EQ(script.StepsLeft(), 0u);
    EXPECT_TRUE(Reports().empty()) << Reports().front();
  }

  std::string report_;
};

// ---- oracles ----------------------------------------------------------------------------------

constexpr double kDeg = 1e-9;  // degrees, for positions

// (x, y) of EPSG:32633 in longitude and latitude, by the cs2cs program.
LonLat Cs2csToLonLat(double x, double y) {
  std::FILE* pipe = popen(("echo " + std::to_string(x) + " " + std::to_string(y) +
                           " | cs2cs -f %.12f EPSG:32633 OGC:CRS84")
                              .c_str(),
                          "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run cs2cs");
  double lon = NAN, lat = NAN;
  const int read = std::fscanf(pipe, "%lf %lf", &lon, &lat);
  pclose(pipe);
  if (read != 2) throw std::runtime_error("cs2cs gave no coordinates");
  return {lon, lat};
}

LonLat ToLonLat(const LonLat& p) { return ProjTransform("EPSG:32633", "EPSG:4326", p[0], p[1]); }
LonLat ToUtm(const LonLat& p) { return ProjTransform("EPSG:4326", "EPSG:32633", p[0], p[1]); }

Parts Geographic(const Parts& parts, bool projected) {
  if (!projected) return parts;
  Parts out;
  for (const auto& chain : parts) {
    out.emplace_back();
    for (const LonLat& p : chain) out.back().push_back(ToLonLat(p));
  }
  return out;
}

std::size_t VertexCount(const Parts& parts) {
  std::size_t n = 0;
  for (const auto& chain : parts) n += chain.size();
  return n;
}

// One shape of a case with its vertices (rings closed), in the layer's coordinates.
struct Shape {
  OGRwkbGeometryType type;
  Parts parts;
  std::string Wkt() const {
    switch (type) {
      case wkbPoint:
        return "POINT (" + CoordinatesWkt(parts[0]) + ")";
      case wkbMultiPoint:
        return MultipointWkt(parts[0]);
      case wkbLineString:
        return LineWkt(parts);
      default:
        return PolygonsWkt();
    }
  }
  // A multipolygon of each clockwise (exterior) ring with the holes after it.
  std::string PolygonsWkt() const {
    std::string wkt = "MULTIPOLYGON (";
    bool first = true;
    for (const auto& ring : parts) {
      double twiceArea = 0;
      for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        twiceArea += ring[i][0] * ring[i + 1][1] - ring[i + 1][0] * ring[i][1];
      if (twiceArea < 0) {
        wkt += std::string(first ? "" : ")") + (first ? "(" : ", (");
        first = false;
      } else {
        wkt += ", ";
      }
      wkt += "(" + CoordinatesWkt(ring) + ")";
    }
    return wkt + "))";
  }
};

// The expected value(s) of a measure of the shape, computed by the oracles.
std::vector<double> Expected(GeometryMeasure measure, const Shape& shape,
                             CoordinateSystemKind kind) {
  const bool projected = kind == CoordinateSystemKind::Projected;
  const Parts lonLat = Geographic(shape.parts, projected);
  const auto back = [&](const LonLat& p) { return projected ? ToUtm(p) : p; };
  const LonLat first = shape.parts.front().front(), last = shape.parts.back().back();
  switch (measure) {
    case GeometryMeasure::PointCoordinates:
      return {first[0], first[1]};
    case GeometryMeasure::PointLongitudeLatitude: {
      if (!projected) return {first[0], first[1]};
      const LonLat p = Cs2csToLonLat(first[0], first[1]);
      return {p[0], p[1]};
    }
    case GeometryMeasure::MeanCentroid: {
      const auto c = MeasureWithGeos(shape.Wkt()).centroid;
      return {c[0], c[1]};
    }
    case GeometryMeasure::SpheroidalCentroid: {
      const LonLat c = back(GeocentricCentroid(lonLat[0], kWgsA, kWgsB));
      return {c[0], c[1]};
    }
    case GeometryMeasure::PointCount:
    case GeometryMeasure::VertexCount:
      return {static_cast<double>(VertexCount(shape.parts))};
    case GeometryMeasure::PlanarLength:
    case GeometryMeasure::PlanarPerimeter:
      return {MeasureWithGeos(shape.Wkt()).length};
    case GeometryMeasure::SpheroidalLength:
      return {GeodesicLength(lonLat, kWgsA, kWgsB)};
    case GeometryMeasure::StartPoint:
      return {first[0], first[1]};
    case GeometryMeasure::EndPoint:
      return {last[0], last[1]};
    case GeometryMeasure::PlanarMidpoint: {
      const auto m = MeasureWithGeos(shape.Wkt()).middle;
      return {m[0], m[1]};
    }
    case GeometryMeasure::SpheroidalMidpoint: {
      const LonLat m = back(GeodesicMidpoint(lonLat, kWgsA, kWgsB));
      return {m[0], m[1]};
    }
    case GeometryMeasure::PlanarAzimuth: {
      double azimuth = std::atan2(last[0] - first[0], last[1] - first[1]) * 180 / std::numbers::pi;
      return {Positive(azimuth)};
    }
    case GeometryMeasure::SpheroidalStartAzimuth:
      return {GeodesicAzimuths(lonLat.front().front(), lonLat.back().back(), kWgsA, kWgsB)[0]};
    case GeometryMeasure::SpheroidalEndAzimuth:
      return {GeodesicAzimuths(lonLat.front().front(), lonLat.back().back(), kWgsA, kWgsB)[1]};
    case GeometryMeasure::PartCount: {
      if (shape.type != wkbPolygon) return {static_cast<double>(shape.parts.size())};
      double exterior = 0;  // rings stored clockwise are exterior rings
      for (const auto& ring : shape.parts) exterior += SphericalRingArea(ring, 1, 1) > 0 ? 1 : 0;
      return {exterior};
    }
    case GeometryMeasure::PlanarArea:
      return {MeasureWithGeos(shape.Wkt()).area};
    case GeometryMeasure::PlanarCentroid: {
      const auto c = MeasureWithGeos(shape.Wkt()).centroid;
      return {c[0], c[1]};
    }
    case GeometryMeasure::SphericalArea: {
      double area = 0;
      for (const auto& ring : lonLat)
        area += SphericalRingArea(std::vector<LonLat>(ring.begin(), ring.end() - 1), kWgsA, kWgsB);
      return {area};
    }
    case GeometryMeasure::SphericalCentroid:
      return {};  // checked against the shape's extent below
    case GeometryMeasure::SpheroidalPerimeter: {
      double perimeter = 0;
      for (const auto& ring : lonLat)
        perimeter +=
            GeodesicPerimeter(std::vector<LonLat>(ring.begin(), ring.end() - 1), kWgsA, kWgsB);
      return {perimeter};
    }
  }
  return {};
}

// Tolerance of a measure's value: positions 1e-9 degrees (or 1e-5 m projected), lengths and
// perimeters 0.1 mm per km, areas 1e-9 relative, azimuths 1e-8 degrees, counts exact.
double Tolerance(GeometryMeasure measure, CoordinateSystemKind kind, double expected) {
  switch (measure) {
    case GeometryMeasure::PointCount:
    case GeometryMeasure::VertexCount:
    case GeometryMeasure::PartCount:
      return 0;
    case GeometryMeasure::PlanarLength:
    case GeometryMeasure::PlanarPerimeter:
    case GeometryMeasure::PlanarArea:
      return 1e-9 * std::abs(expected) + 1e-9;
    case GeometryMeasure::SpheroidalLength:
    case GeometryMeasure::SpheroidalPerimeter:
      return 1e-7 * std::abs(expected) + 1e-4;
    case GeometryMeasure::SphericalArea:
      return 1e-9 * std::abs(expected);
    case GeometryMeasure::PlanarAzimuth:
    case GeometryMeasure::SpheroidalStartAzimuth:
    case GeometryMeasure::SpheroidalEndAzimuth:
      return 1e-8;
    default:
      return kind == CoordinateSystemKind::Geographic ? kDeg : 1e-5;
  }
}

struct Case {
  std::string name;
  Store store;
  const char* srs;  // "" unknown
  std::vector<Shape> shapes;
};

// Shapes near 14 E, 50 N, in degrees and in UTM 33N metres.
std::vector<Shape> ShapesOf(OGRwkbGeometryType type, bool metres) {
  // Metres rounded to millimetres, which a file geodatabase's coordinate grid keeps exactly.
  const auto p = [&](double lon, double lat) {
    if (!metres) return LonLat{lon, lat};
    const LonLat utm = ToUtm({lon, lat});
    return LonLat{std::round(utm[0] * 1000) / 1000, std::round(utm[1] * 1000) / 1000};
  };
  switch (type) {
    case wkbPoint:
      return {{type, {{p(14.42, 50.08)}}}, {type, {{p(13.1, 49.3)}}}};
    case wkbMultiPoint:
      return {{type, {{p(14.0, 50.0), p(14.5, 50.2), p(15.0, 49.9), p(14.5, 50.2)}}},
              {type, {{p(13.2, 49.5)}}}};
    case wkbLineString:
      return {{type, {{p(14.0, 50.0), p(14.3, 50.4), p(14.9, 50.5), p(15.2, 50.1)}}},
              {type, {{p(13.0, 49.0), p(13.5, 49.2)}, {p(13.6, 49.3), p(13.9, 49.9)}}}};
    default:
      return {{type,
               {{p(14.0, 50.0), p(14.0, 50.5), p(14.6, 50.6), p(14.8, 50.1), p(14.0, 50.0)},
                {p(14.2, 50.2), p(14.5, 50.2), p(14.4, 50.4), p(14.2, 50.2)}}},
              {type,
               {{p(13.0, 49.0), p(13.0, 49.2), p(13.3, 49.2), p(13.3, 49.0), p(13.0, 49.0)},
                {p(13.5, 49.0), p(13.5, 49.1), p(13.6, 49.1), p(13.5, 49.0)}}}};
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  const std::pair<OGRwkbGeometryType, const char*> types[] = {{wkbPoint, "point"},
                                                              {wkbMultiPoint, "multipoint"},
                                                              {wkbLineString, "polyline"},
                                                              {wkbPolygon, "polygon"}};
  const std::tuple<const char*, const char*, bool> kinds[] = {
      {"geographic", "EPSG:4326", false}, {"projected", "EPSG:32633", true}, {"unknown", "", true}};
  for (Store store : {Store::Shapefile, Store::FileGdb}) {
    for (const auto& [type, typeName] : types) {
      for (const auto& [kindName, srs, metres] : kinds) {
        cases.push_back(Case{
            std::string(store == Store::Shapefile ? "shp_" : "fgdb_") + typeName + "_" + kindName,
            store, srs, ShapesOf(type, metres)});
      }
    }
  }
  return cases;
}

// Every measure of every case, all records, through the dialog; each written value against its
// oracle, on shapefiles and file geodatabases.
TEST_F(CalculateGeometryCommand, EveryMeasureOfEveryCaseMatchesItsOracle) {
  for (const Case& c : AllCases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> wkts;
    for (const Shape& s : c.shapes) wkts.push_back(s.Wkt());
    const LayerPlan spec(c.store, c.name, c.shapes.front().type, wkts, c.srs);
    const auto layer = AddLayer(spec, c.name);
    const platform::GeometryType shapeType = ShapeTypeOf(*layer);
    const CoordinateSystemKind kind = KindOf(*layer);
    const auto rows = GeometryMeasureRows(shapeType, kind);
    ASSERT_FALSE(rows.empty());
    std::vector<int> boxes;
    for (const auto& row : rows) boxes.push_back(row.Box);

    report_.clear();
    Click({c.name, boxes});
    ASSERT_NE(report_.find("Geometry Calculation Successful:"), std::string::npos) << report_;
    ASSERT_NE(report_.find("Calculated Geometry for All Features (n = 2)"), std::string::npos)
        << report_;
    EXPECT_TRUE(application_->Document()->IsChanged());
    EXPECT_EQ(extension_->GeometryOptions(), nullptr);

    const auto features = ReadLayer(folder_.Path() + "/" + c.name, spec);
    ASSERT_EQ(features.size(), c.shapes.size());
    for (std::size_t f = 0; f < features.size(); ++f) {
      const Shape& shape = c.shapes[f];
      for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Caption) + " of feature " + std::to_string(f));
        const auto value = [&](std::string_view field) {
          const auto it = features[f].numbers.find(std::string(field));
          if (it == features[f].numbers.end() || !it->second)
            throw std::runtime_error("no value in " + std::string(field));
          return *it->second;
        };
        if (row.Measure == GeometryMeasure::SphericalCentroid) {
          const Parts lonLat = Geographic(shape.parts, kind == CoordinateSystemKind::Projected);
          LonLat centroid{value(row.FirstField), value(row.SecondField)};
          if (kind == CoordinateSystemKind::Projected) centroid = ToLonLat(centroid);
          double west = 180, east = -180, south = 90, north = -90;
          for (const auto& ring : lonLat) {
            for (const LonLat& v : ring) {
              west = std::min(west, v[0]);
              east = std::max(east, v[0]);
              south = std::min(south, v[1]);
              north = std::max(north, v[1]);
            }
          }
          EXPECT_GT(centroid[0], west);
          EXPECT_LT(centroid[0], east);
          EXPECT_GT(centroid[1], south);
          EXPECT_LT(centroid[1], north);
          continue;
        }
        const auto expected = Expected(row.Measure, shape, kind);
        ASSERT_FALSE(expected.empty());
        EXPECT_NEAR(value(row.FirstField), expected[0], Tolerance(row.Measure, kind, expected[0]));
        if (row.HasSecondField()) {
          ASSERT_EQ(expected.size(), 2u);
          EXPECT_NEAR(value(row.SecondField), expected[1],
                      Tolerance(row.Measure, kind, expected[1]));
        }
      }
    }
  }
}

// The report of a run on a selection, line by line.
TEST_F(CalculateGeometryCommand, ASelectionRunWritesOnlyTheSelectedFeatureAndReportsIt) {
  const std::vector<Shape> shapes = ShapesOf(wkbPolygon, false);
  const LayerPlan spec(Store::Shapefile, "parcels", wkbPolygon,
                       {shapes[0].Wkt(), shapes[1].Wkt(), shapes[0].Wkt()}, "EPSG:4326");
  const auto layer = AddLayer(spec);
  layer->SetSelectedOIDs({1});
  Click({"parcels", {1, 3}, /*selectedOnly=*/true});

  const auto features = Read(spec);
  ASSERT_EQ(features.size(), 3u);
  EXPECT_FALSE(features[0].numbers.at("Sph_Area").has_value());
  EXPECT_FALSE(features[2].numbers.at("Sph_Area").has_value());
  const double area =
      Expected(GeometryMeasure::SphericalArea, shapes[1], CoordinateSystemKind::Geographic)[0];
  EXPECT_NEAR(*features[1].numbers.at("Sph_Area"), area, 1e-9 * area);

  std::vector<std::string> lines;
  std::istringstream stream(report_);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const std::vector<std::string> head = {
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}",
      "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs16 Geometry "
      "Calculation Successful:\\par",
      "\\pard ---------------------------------------------\\par",
      "Input Parameters:\\b0\\par",
      "  ** Input Feature Layer: parcels\\par",
      "  ** Contains 3 Polygons\\par",
      "  ** Calculated Geometry for Selected Features (n = 1)\\par",
      "  ** Spatial Reference:  GCS_WGS_1984\\par",
      "  ** Geometry Statistics:\\par",
      "       1] Spherical Area: \\i Field Name = [Sph_Area]\\i0\\par",
      "       2] Spheroidal Perimeter Length: \\i Field Name = [Sph_Len]\\i0\\par",
      "",  // the field report ends with its own line break
      "\\b ---------------------------------------------\\par",
      "Spheroid Parameters:\\b0\\par",
      "  ** Spheroid Name: WGS_1984\\par",
      "  ** Spheroid Semi-Major (Equatorial) Radius: 6378137 meters\\par",
      "  ** Spheroid Semi-Minor (Polar) Radius: 6356752.31424518 meters\\par",
      "  ** Coordinate System: Data are in Planetographic Coordinates\\par",
      "\\b ---------------------------------------------\\par",
      "\\pard\\qc \\b\\fs16 Analysis Began:\\b0\\i    "};
  ASSERT_GE(lines.size(), head.size() + 2) << report_;
  for (std::size_t i = 0; i + 1 < head.size(); ++i)
    EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;
  EXPECT_EQ(lines[head.size() - 1].rfind(head.back(), 0), 0u) << lines[head.size() - 1];
  EXPECT_EQ(lines[head.size()].rfind("\\b\\i0 Analysis Complete:\\b0\\i    ", 0), 0u);
  EXPECT_EQ(lines[head.size() + 1].rfind("\\b\\i0 Time Elapsed:\\b0\\i    ", 0), 0u);
  EXPECT_EQ(report_.back(), '}');
}

// A Mars layer declared planetocentric through Advanced: the spherical measures are taken on
// planetographic latitudes of the Mars spheroid read from the layer, the centroid and the
// report say planetocentric.
TEST_F(CalculateGeometryCommand, AMarsLayerDeclaredPlanetocentricThroughAdvanced) {
  const Parts rings = {{{10, 20}, {10, 30}, {25, 30}, {25, 20}, {10, 20}}};
  const LayerPlan spec(Store::Shapefile, "craters", wkbPolygon, {PolygonWkt(rings)}, MarsWkt());
  AddLayer(spec);
  DialogAnswer answer{"craters", {1, 2, 3}};
  answer.planetocentric = true;
  Click(answer);

  Parts graphic = rings;
  for (auto& p : graphic[0]) p[1] = ToGraphic(p[1], kMarsA, kMarsB);
  const std::vector<LonLat> ring(graphic[0].begin(), graphic[0].end() - 1);
  const auto features = Read(spec);
  ASSERT_EQ(features.size(), 1u);
  const double area = SphericalRingArea(ring, kMarsA, kMarsB);
  EXPECT_NEAR(*features[0].numbers.at("Sph_Area"), area, 1e-9 * area);
  EXPECT_NEAR(*features[0].numbers.at("Sph_Len"), GeodesicPerimeter(ring, kMarsA, kMarsB), 1e-4);
  // The centroid, written back planetocentric, lies between the planetocentric latitudes.
  const double latitude = *features[0].numbers.at("Latitude");
  EXPECT_GT(latitude, 20);
  EXPECT_LT(latitude, 30);
  EXPECT_NE(report_.find("  ** Coordinate System: Data are in Planetocentric Coordinates\\par"),
            std::string::npos);
  EXPECT_NE(report_.find("  ** Spheroid Semi-Major (Equatorial) Radius: 3396190 meters\\par"),
            std::string::npos);
}

// Cancel: nothing is calculated, no report, the document is not marked.
TEST_F(CalculateGeometryCommand, CancelChangesNothing) {
  const LayerPlan spec(Store::Shapefile, "parcels", wkbPolygon,
                       {ShapesOf(wkbPolygon, false)[0].Wkt()}, "EPSG:4326");
  AddLayer(spec);
  application_->Document()->SetChanged(false);
  DialogAnswer answer{"parcels", {1}};
  answer.cancel = true;
  Click(answer);
  EXPECT_TRUE(report_.empty());
  EXPECT_FALSE(application_->Document()->IsChanged());
  EXPECT_EQ(ReadFieldNames(folder_.Path(), spec), (std::vector<std::string>{"NAME"}));
}

// The command was made with the first document: after File > Open and File > New it measures
// a layer of the document on screen and marks that document changed, not the ones replaced.
TEST_F(CalculateGeometryCommand, MarksTheDocumentOpenedOrMadeAfterIt) {
  const auto first = application_->Document();
  const std::string path = folder_.Path() + "/first.qmap";
  application_->SaveDocument(path);
  application_->OpenDocument(path);
  const auto opened = application_->Document();
  application_->NewDocument();
  const LayerPlan spec(Store::Shapefile, "parcels", wkbPolygon,
                       {ShapesOf(wkbPolygon, false)[0].Wkt()}, "EPSG:4326");
  AddLayer(spec);
  application_->Document()->SetChanged(false);
  Click({"parcels", {1}});
  EXPECT_NE(ReadFieldNames(folder_.Path(), spec), (std::vector<std::string>{"NAME"}));
  EXPECT_TRUE(application_->Document()->IsChanged());
  EXPECT_FALSE(first->IsChanged());
  EXPECT_FALSE(opened->IsChanged());
}

// A refused run (the editor is editing) still shows its text and marks the document.
TEST_F(CalculateGeometryCommand, ARefusedRunShowsTheRefusalAndMarksTheDocument) {
  const LayerPlan spec(Store::Shapefile, "parcels", wkbPolygon,
                       {ShapesOf(wkbPolygon, false)[0].Wkt()}, "EPSG:4326");
  AddLayer(spec);
  application_->Document()->SetChanged(false);
  application_->Editor().StartEditing();
  Click({"parcels", {1}});
  application_->Editor().StopEditing();
  EXPECT_EQ(report_.rfind(
                "FUNCTION FAILED:  This fuction is written to run outside of an edit session", 0),
            0u)
      << report_;
  EXPECT_TRUE(application_->Document()->IsChanged());
  EXPECT_EQ(ReadFieldNames(folder_.Path(), spec), (std::vector<std::string>{"NAME"}));
}

}  // namespace
}  // namespace quillon::test
