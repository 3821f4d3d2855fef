// Test support for the Calculate Geometry engine: layers of every shape type and coordinate-system
// kind written with plain OGR calls (shapefiles and file-geodatabase classes, null shapes
// included), the platform layer over them, requests built from the measure table's default
// names, a plain-OGR read-back of what a run wrote, and the running application with the
// extension and a clock moved by hand (ProgressTest).
//
// Spatial references are given as any text OSRSetFromUserInput reads ("EPSG:32633", a WKT), or
// empty for none. A WKT text of "" writes a feature with a null shape. NaN and infinite
// coordinates, which OGR refuses to write, are put into a written shapefile by PatchVertex, as
// other software may have stored them.
//
// Independent oracles for the measures: PROJ's C API for projected points, GEOS for planar
// measures, GeographicLib for geodesics, and a spherical excess of our own (Eriksson's
// triangle formula on unit vectors) for spherical areas.
#pragma once

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <geos_c.h>
#include <proj.h>

#include <gdal.h>
#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QApplication>
#include <QWidget>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry/CalcGeometry.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/progress_ui/frmVelProgressMeter.h"
#include "quillon/progress_ui/Progress.h"
#include "quillon/progress_ui/ProgressTestSupport.h"
#include "support/TempFolder.h"

namespace quillon::test {

enum class Store { Shapefile, FileGdb };

// The semi-axes the tests use, in metres.
inline constexpr double kWgsA = 6378137.0;
inline constexpr double kWgsB = 6356752.314245179;
inline constexpr double kMarsA = 3396190.0;
inline constexpr double kMarsB = 3376200.0;

// A geographic system on the Mars 2000 spheroid, as WKT (for a layer's .prj).
inline std::string MarsWkt() {
  return platform::SpatialReference::GeographicOnSpheroid("Mars_2000", kMarsA, kMarsB)->ToEsriWkt();
}

// What a test layer holds: where it is stored, its name, shape type, features (as WKT), spatial
// reference and extra numeric fields.
struct LayerPlan {
  LayerPlan(Store store_ = Store::Shapefile, std::string name_ = "layer",
            OGRwkbGeometryType type_ = wkbPolygon, std::vector<std::string> wkts_ = {},
            std::string srs_ = {}, std::vector<std::string> numbers_ = {},
            std::string fidName_ = {}, std::string geometryName_ = {})
      : store(store_), name(std::move(name_)), type(type_), wkts(std::move(wkts_)),
        srs(std::move(srs_)), numbers(std::move(numbers_)), fidName(std::move(fidName_)),
        geometryName(std::move(geometryName_)) {}

  Store store = Store::Shapefile;
  std::string name = "layer";
  OGRwkbGeometryType type = wkbPolygon;
  std::vector<std::string> wkts;     // "" for a null shape
  std::string srs;                   // "" for none
  std::vector<std::string> numbers;  // numeric fields to create (width 24, 8 decimals), value 7
  std::string fidName;               // file geodatabase: the OID column's name
  std::string geometryName;          // file geodatabase: the shape column's name
};

// The workspace path of a plan written under folder: the folder itself for shapefiles,
// folder/data.gdb for file geodatabases.
inline std::string WorkspacePath(const std::string& folder, const LayerPlan& plan) {
  return plan.store == Store::Shapefile ? folder : folder + "/data.gdb";
}

// The dataset path plain OGR opens for a plan.
inline std::string DatasetPath(const std::string& folder, const LayerPlan& plan) {
  return plan.store == Store::Shapefile ? folder + "/" + plan.name + ".shp"
                                        : folder + "/data.gdb";
}

// Writes the layer with plain OGR; throws std::runtime_error on any failure.
inline void WriteLayer(const std::string& folder, const LayerPlan& plan) {
  GDALAllRegister();
  const bool shapefile = plan.store == Store::Shapefile;
  GDALDriver* driver =
      GetGDALDriverManager()->GetDriverByName(shapefile ? "ESRI Shapefile" : "OpenFileGDB");
  if (driver == nullptr) throw std::runtime_error("no OGR driver");
  const std::string path = shapefile ? folder : folder + "/data.gdb";
  GDALDataset* dataset = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
  if (dataset == nullptr) dataset = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (dataset == nullptr) throw std::runtime_error("cannot create " + path);
  OGRSpatialReference* srs = nullptr;
  if (!plan.srs.empty()) {
    srs = new OGRSpatialReference();
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (srs->SetFromUserInput(plan.srs.c_str()) != OGRERR_NONE) {
      srs->Release();
      GDALClose(dataset);
      throw std::runtime_error("bad spatial reference " + plan.srs);
    }
  }
  CPLStringList options;
  if (!plan.fidName.empty()) options.SetNameValue("FID", plan.fidName.c_str());
  if (!plan.geometryName.empty()) options.SetNameValue("GEOMETRY_NAME", plan.geometryName.c_str());
  OGRLayer* layer = dataset->CreateLayer(plan.name.c_str(), srs, plan.type, options.List());
  if (srs != nullptr) srs->Release();
  if (layer == nullptr) {
    GDALClose(dataset);
    throw std::runtime_error("cannot create the layer " + plan.name);
  }
  OGRFieldDefn nameField("NAME", OFTString);
  nameField.SetWidth(20);
  layer->CreateField(&nameField, TRUE);
  for (const std::string& number : plan.numbers) {
    OGRFieldDefn field(number.c_str(), OFTReal);
    field.SetWidth(24);
    field.SetPrecision(8);
    layer->CreateField(&field, TRUE);
  }
  for (std::size_t i = 0; i < plan.wkts.size(); ++i) {
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField("NAME", ("f" + std::to_string(i)).c_str());
    for (const std::string& number : plan.numbers) feature.SetField(number.c_str(), 7.0);
    if (!plan.wkts[i].empty()) {
      OGRGeometry* geometry = nullptr;
      if (OGRGeometryFactory::createFromWkt(plan.wkts[i].c_str(), nullptr, &geometry) != OGRERR_NONE) {
        GDALClose(dataset);
        throw std::runtime_error("bad WKT " + plan.wkts[i]);
      }
      feature.SetGeometryDirectly(geometry);
    }
    if (layer->CreateFeature(&feature) != OGRERR_NONE) {
      GDALClose(dataset);
      throw std::runtime_error("cannot write a feature of " + plan.name);
    }
  }
  GDALClose(dataset);
}

// Overwrites vertex `vertex` (0-based over all parts) of record `record` (0-based) of a written
// shapefile with (x, y), in the .shp file itself (point, multipoint, polyline and polygon
// records). Throws std::runtime_error when the record or vertex is not there.
inline void PatchVertex(const std::string& folder, const LayerPlan& plan, int record, int vertex,
                        double x, double y) {
  const std::string base = folder + "/" + plan.name;
  const auto readAt = [](std::FILE* file, long offset, void* out, std::size_t size) {
    if (std::fseek(file, offset, SEEK_SET) != 0 || std::fread(out, 1, size, file) != size)
      throw std::runtime_error("cannot read the shapefile");
  };
  std::FILE* index = std::fopen((base + ".shx").c_str(), "rb");
  if (index == nullptr) throw std::runtime_error("no .shx for " + base);
  unsigned char big[4];
  readAt(index, 100 + 8L * record, big, 4);
  std::fclose(index);
  const long start = 2L * ((long{big[0]} << 24) | (long{big[1]} << 16) | (long{big[2]} << 8) | big[3]);
  std::FILE* shapes = std::fopen((base + ".shp").c_str(), "r+b");
  if (shapes == nullptr) throw std::runtime_error("no .shp for " + base);
  std::int32_t type = 0;
  readAt(shapes, start + 8, &type, 4);
  long points = 0;
  std::int32_t count = 1;
  if (type == 1) {
    points = start + 12;
  } else if (type == 8) {
    readAt(shapes, start + 44, &count, 4);
    points = start + 48;
  } else if (type == 3 || type == 5) {
    std::int32_t parts = 0;
    readAt(shapes, start + 44, &parts, 4);
    readAt(shapes, start + 48, &count, 4);
    points = start + 52 + 4L * parts;
  } else {
    std::fclose(shapes);
    throw std::runtime_error("unexpected shape type in " + base);
  }
  if (vertex >= count) {
    std::fclose(shapes);
    throw std::runtime_error("no such vertex in " + base);
  }
  const double xy[2] = {x, y};
  const bool written = std::fseek(shapes, points + 16L * vertex, SEEK_SET) == 0 &&
                       std::fwrite(xy, sizeof(double), 2, shapes) == 2;
  std::fclose(shapes);
  if (!written) throw std::runtime_error("cannot write into " + base);
}

// One feature as plain OGR reads it: its FID and numeric fields (nullopt for a null value).
struct ReadFeature {
  long long fid = -1;
  std::map<std::string, std::optional<double>> numbers;
  std::string name;  // the NAME field
};

// Reads every feature of the layer with plain OGR (field names as stored).
inline std::vector<ReadFeature> ReadLayer(const std::string& folder, const LayerPlan& plan) {
  GDALAllRegister();
  std::vector<ReadFeature> features;
  const std::string path = DatasetPath(folder, plan);
  GDALDataset* dataset = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  if (dataset == nullptr) throw std::runtime_error("cannot open " + path);
  OGRLayer* layer = plan.store == Store::Shapefile ? dataset->GetLayer(0)
                                                   : dataset->GetLayerByName(plan.name.c_str());
  if (layer == nullptr) {
    GDALClose(dataset);
    throw std::runtime_error("no layer " + plan.name);
  }
  while (OGRFeature* raw = layer->GetNextFeature()) {
    ReadFeature read;
    read.fid = raw->GetFID();
    for (int i = 0; i < raw->GetFieldCount(); ++i) {
      const OGRFieldDefn* defn = raw->GetFieldDefnRef(i);
      if (std::string(defn->GetNameRef()) == "NAME") {
        read.name = raw->GetFieldAsString(i);
        continue;
      }
      if (defn->GetType() != OFTReal && defn->GetType() != OFTInteger) continue;
      read.numbers[defn->GetNameRef()] =
          raw->IsFieldSetAndNotNull(i) ? std::optional<double>(raw->GetFieldAsDouble(i)) : std::nullopt;
    }
    features.push_back(std::move(read));
    OGRFeature::DestroyFeature(raw);
  }
  GDALClose(dataset);
  return features;
}

// The field names of the layer as plain OGR reads them.
inline std::vector<std::string> ReadFieldNames(const std::string& folder, const LayerPlan& plan) {
  GDALAllRegister();
  std::vector<std::string> names;
  const std::string path = DatasetPath(folder, plan);
  GDALDataset* dataset = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  if (dataset == nullptr) throw std::runtime_error("cannot open " + path);
  OGRLayer* layer = plan.store == Store::Shapefile ? dataset->GetLayer(0)
                                                   : dataset->GetLayerByName(plan.name.c_str());
  if (layer != nullptr) {
    const OGRFeatureDefn* defn = layer->GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i) names.push_back(defn->GetFieldDefn(i)->GetNameRef());
  }
  GDALClose(dataset);
  return names;
}

// ---- Oracles ---------------------------------------------------------------------------------

using LonLat = std::array<double, 2>;

// (x, y) from one coordinate system to another with PROJ (longitude first for geographic ones).
inline std::array<double, 2> ProjTransform(const std::string& from, const std::string& to,
                                           double x, double y) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* raw = proj_create_crs_to_crs(context, from.c_str(), to.c_str(), nullptr);
  PJ* operation = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
  if (raw) proj_destroy(raw);
  if (!operation) {
    proj_context_destroy(context);
    throw std::runtime_error("PROJ cannot go from " + from + " to " + to);
  }
  const PJ_COORD out = proj_trans(operation, PJ_FWD, proj_coord(x, y, 0, 0));
  proj_destroy(operation);
  proj_context_destroy(context);
  return {out.xy.x, out.xy.y};
}

// GEOS's view of a WKT geometry: area, length, centroid and the point at half the length.
struct GeosMeasures {
  double area = 0, length = 0;
  std::array<double, 2> centroid{}, middle{};
};
inline GeosMeasures MeasureWithGeos(const std::string& wkt) {
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSWKTReader* reader = GEOSWKTReader_create_r(context);
  GEOSGeometry* geometry = GEOSWKTReader_read_r(context, reader, wkt.c_str());
  if (geometry == nullptr) throw std::runtime_error("GEOS cannot read " + wkt);
  GeosMeasures measures;
  GEOSArea_r(context, geometry, &measures.area);
  GEOSLength_r(context, geometry, &measures.length);
  if (GEOSGeometry* centroid = GEOSGetCentroid_r(context, geometry)) {
    GEOSGeomGetX_r(context, centroid, &measures.centroid[0]);
    GEOSGeomGetY_r(context, centroid, &measures.centroid[1]);
    GEOSGeom_destroy_r(context, centroid);
  }
  const int type = GEOSGeomTypeId_r(context, geometry);
  if (type == GEOS_LINESTRING || type == GEOS_MULTILINESTRING) {
    if (GEOSGeometry* middle = GEOSInterpolateNormalized_r(context, geometry, 0.5)) {
      GEOSGeomGetX_r(context, middle, &measures.middle[0]);
      GEOSGeomGetY_r(context, middle, &measures.middle[1]);
      GEOSGeom_destroy_r(context, middle);
    }
  }
  GEOSGeom_destroy_r(context, geometry);
  GEOSWKTReader_destroy_r(context, reader);
  GEOS_finish_r(context);
  return measures;
}

inline GeographicLib::Geodesic Spheroid(double a, double b) {
  return GeographicLib::Geodesic(a, (a - b) / a);
}

// Azimuth in degrees brought into 0 <= az < 360.
inline double Positive(double azimuth) { return azimuth < 0 ? azimuth + 360 : azimuth; }

// A polyline's parts, each a chain of (longitude, latitude) vertices.
using Parts = std::vector<std::vector<LonLat>>;

// The geodesic length of the parts (each pair of vertices a segment, gaps not measured) on (a, b).
inline double GeodesicLength(const Parts& parts, double a, double b) {
  const auto geodesic = Spheroid(a, b);
  double sum = 0;
  for (const auto& chain : parts) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      double s12 = 0;
      geodesic.Inverse(chain[i - 1][1], chain[i - 1][0], chain[i][1], chain[i][0], s12);
      sum += s12;
    }
  }
  return sum;
}

// The point at half the geodesic length of the parts, walked segment by segment in order.
inline LonLat GeodesicMidpoint(const Parts& parts, double a, double b) {
  const auto geodesic = Spheroid(a, b);
  const double target = GeodesicLength(parts, a, b) / 2;
  double before = 0;
  for (const auto& chain : parts) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      double s12 = 0, azi1 = 0, azi2 = 0;
      geodesic.Inverse(chain[i - 1][1], chain[i - 1][0], chain[i][1], chain[i][0], s12, azi1, azi2);
      if (before + s12 > target) {
        double lat = 0, lon = 0;
        geodesic.Direct(chain[i - 1][1], chain[i - 1][0], azi1, target - before, lat, lon);
        return {lon, lat};
      }
      before += s12;
    }
  }
  return parts.back().back();
}

// The azimuths (0 to 360) at both ends of the geodesic from `from` to `to`, the second in the
// direction of travel.
inline std::array<double, 2> GeodesicAzimuths(const LonLat& from, const LonLat& to, double a,
                                              double b) {
  double s12 = 0, azi1 = 0, azi2 = 0;
  Spheroid(a, b).Inverse(from[1], from[0], to[1], to[0], s12, azi1, azi2);
  return {Positive(azi1), Positive(azi2)};
}

// The perimeter of a closed ring (first vertex not repeated) on (a, b), by GeographicLib.
inline double GeodesicPerimeter(const std::vector<LonLat>& ring, double a, double b) {
  const auto geodesic = Spheroid(a, b);
  GeographicLib::PolygonArea polygon(geodesic, false);
  for (const LonLat& p : ring) polygon.AddPoint(p[1], p[0]);
  double perimeter = 0, area = 0;
  polygon.Compute(false, true, perimeter, area);
  return perimeter;
}

// The signed area of a ring (first vertex not repeated) on the sphere of radius
// (a * a * b)^(1/3): the spherical excess of a fan of triangles from the first vertex, each by
// tan(E / 2) = a.(b x c) / (1 + a.b + b.c + c.a); clockwise (as seen from outside) positive.
inline double SphericalRingArea(const std::vector<LonLat>& ring, double a, double b) {
  const double radius = std::cbrt(a * a * b);
  const auto unit = [](const LonLat& p) {
    const double lon = p[0] * std::numbers::pi / 180, lat = p[1] * std::numbers::pi / 180;
    return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                 std::sin(lat)};
  };
  const auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  double excess = 0;
  const auto p0 = unit(ring[0]);
  for (std::size_t i = 1; i + 1 < ring.size(); ++i) {
    const auto p1 = unit(ring[i]);
    const auto p2 = unit(ring[i + 1]);
    const std::array<double, 3> cross{p1[1] * p2[2] - p1[2] * p2[1], p1[2] * p2[0] - p1[0] * p2[2],
                                      p1[0] * p2[1] - p1[1] * p2[0]};
    const double numerator = dot(p0, cross);
    const double denominator = 1 + dot(p0, p1) + dot(p1, p2) + dot(p2, p0);
    excess += 2 * std::atan2(numerator, denominator);
  }
  return -excess * radius * radius;
}

// Planetocentric latitude to planetographic and back on (a, b), degrees.
inline double ToGraphic(double latitude, double a, double b) {
  return std::atan((a / b) * (a / b) * std::tan(latitude * std::numbers::pi / 180)) * 180 / std::numbers::pi;
}
inline double ToCentric(double latitude, double a, double b) {
  return std::atan(std::tan(latitude * std::numbers::pi / 180) / ((a / b) * (a / b))) * 180 / std::numbers::pi;
}

// The geocentric mean of the points on (a, b) at height 0, taken back to longitude, latitude.
inline LonLat GeocentricCentroid(const std::vector<LonLat>& points, double a, double b) {
  const GeographicLib::Geocentric body(a, (a - b) / a);
  double sx = 0, sy = 0, sz = 0;
  for (const LonLat& p : points) {
    double x = 0, y = 0, z = 0;
    body.Forward(p[1], p[0], 0, x, y, z);
    sx += x;
    sy += y;
    sz += z;
  }
  const double n = static_cast<double>(points.size());
  double lat = 0, lon = 0, h = 0;
  body.Reverse(sx / n, sy / n, sz / n, lat, lon, h);
  return {lon, lat};
}

// WKT texts from vertex lists (17 significant digits, so the stored doubles are the given ones).
inline std::string CoordinatesWkt(const std::vector<LonLat>& points, bool parenthesised = false) {
  std::ostringstream wkt;
  wkt.precision(17);
  for (std::size_t i = 0; i < points.size(); ++i) {
    wkt << (i ? ", " : "") << (parenthesised ? "(" : "") << points[i][0] << " " << points[i][1]
        << (parenthesised ? ")" : "");
  }
  return wkt.str();
}
inline std::string MultipointWkt(const std::vector<LonLat>& points) {
  return "MULTIPOINT (" + CoordinatesWkt(points, true) + ")";
}
inline std::string LineWkt(const Parts& parts) {
  if (parts.size() == 1) return "LINESTRING (" + CoordinatesWkt(parts[0]) + ")";
  std::string wkt = "MULTILINESTRING (";
  for (std::size_t i = 0; i < parts.size(); ++i)
    wkt += std::string(i ? ", " : "") + "(" + CoordinatesWkt(parts[i]) + ")";
  return wkt + ")";
}
// Rings given closed (last vertex equal to the first), in the order and orientation given.
inline std::string PolygonWkt(const Parts& rings) {
  std::string wkt = "POLYGON (";
  for (std::size_t i = 0; i < rings.size(); ++i)
    wkt += std::string(i ? ", " : "") + "(" + CoordinatesWkt(rings[i]) + ")";
  return wkt + ")";
}

// A request for box N with the measure table's default field names for the case.
inline MeasureRequest DefaultRequest(platform::GeometryType shapeType, CoordinateSystemKind kind,
                                     int box) {
  const auto row = LookUpGeometryMeasure(shapeType, kind, box);
  if (!row) throw std::runtime_error("no row " + std::to_string(box));
  return MeasureRequest{static_cast<std::int16_t>(box), std::string(row->FirstField),
                        std::string(row->SecondField)};
}

// Shape type and kind of a layer.
inline platform::GeometryType ShapeTypeOf(const platform::FeatureLayer& layer) {
  return layer.FeatureClass()->ShapeType();
}
inline CoordinateSystemKind KindOf(const platform::FeatureLayer& layer) {
  return ReturnCoordinateSystemKind(layer.FeatureClass()->SpatialReference());
}

// The Calculate Geometry fixture: ProgressTest (recording services, Qt, a manual clock, the
// application with the extension) plus a temporary folder, layers in it, and the run.
class CalcGeometryTest : public ProgressTest {
 protected:
  void TearDown() override {
    CloseProgressDialogs();
    ProgressTest::TearDown();
  }

  // Writes the layer and returns a platform layer over it.
  std::shared_ptr<platform::FeatureLayer> MakeLayer(const LayerPlan& plan) {
    WriteLayer(folder_.Path(), plan);
    return OpenLayer(plan);
  }
  // A platform layer over a plan written into folder (the test's folder when empty).
  std::shared_ptr<platform::FeatureLayer> OpenLayer(const LayerPlan& plan, const std::string& folder = {}) {
    platform::DataSource source;
    source.workspacePath = WorkspacePath(folder.empty() ? folder_.Path() : folder, plan);
    source.workspaceType = plan.store == Store::Shapefile ? platform::WorkspaceType::Shapefile
                                                          : platform::WorkspaceType::FileGeodatabase;
    source.className = plan.name;
    auto layer = std::make_shared<platform::FeatureLayer>(source);
    if (!layer->Valid()) throw std::runtime_error("cannot open " + plan.name + ": " + layer->DataSourceError());
    return layer;
  }

  // Options for the boxes with the default names, the field boxes in use of the layer's case
  // and the spheroid given.
  static GeometryOptions Options(const std::shared_ptr<platform::FeatureLayer>& layer,
                                 const std::vector<int>& boxes, double a = kWgsA,
                                 double b = kWgsB, bool planetocentric = false,
                                 std::string spheroidName = "WGS 1984") {
    GeometryOptions options;
    options.Layer = layer;
    options.AllRecords = true;
    const platform::GeometryType shapeType = ShapeTypeOf(*layer);
    const CoordinateSystemKind kind = KindOf(*layer);
    for (int box : boxes) options.Requests.push_back(DefaultRequest(shapeType, kind, box));
    options.FieldBoxInUse = GeometryFieldBoxesInUse(shapeType, kind);
    options.SpheroidName = std::move(spheroidName);
    options.SemiMajorAxis = a;
    options.SemiMinorAxis = b;
    options.IsPlanetocentric = planetocentric;
    return options;
  }

  std::string Run(GeometryOptions& options) {
    return CalcGeometry(options, application_, ProgressJob::Factory(application_));
  }

  std::vector<ReadFeature> Read(const LayerPlan& plan) { return ReadLayer(folder_.Path(), plan); }

  // The progress dialogs still open (a dialog a run left on screen).
  static std::vector<frmVelProgressMeter*> OpenProgressDialogs() {
    std::vector<frmVelProgressMeter*> open;
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* dialog = dynamic_cast<frmVelProgressMeter*>(widget);
      if (dialog != nullptr && dialog->IsLoaded() && !dialog->IsUnloaded()) open.push_back(dialog);
    }
    return open;
  }
  static void CloseProgressDialogs() {
    for (frmVelProgressMeter* dialog : OpenProgressDialogs())
      if (const auto frame = dialog->Frame()) frame->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TempFolder folder_;
};

}  // namespace quillon::test
