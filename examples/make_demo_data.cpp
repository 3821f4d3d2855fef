// make_demo_data: writes the demo data set of the desktop host into the folder named on the
// command line (replacing what an earlier run left there):
//
//   countries.shp   WGS 1984 polygons: four made-up countries, one with a lake-shaped hole
//                   and one of two parts
//   rivers.shp      WGS 1984 polylines (one of two paths)
//   cities.shp      WGS 1984 points
//   sightings.shp   WGS 1984 multipoints
//   parcels.shp     polygons in WGS 1984 UTM zone 33N (metres)
//   districts.shp   polygons in UTM zone 33N: one of two parts with a hole, one simple
//   trails.shp      polylines in UTM zone 33N (one of two paths)
//   wells.shp       multipoints in UTM zone 33N
//                   (with countries, rivers and sightings in WGS 1984 they show every
//                   feature conversion in a projected and in a geographic system)
//   craters.shp     points on Mars in planetographic latitudes (a geographic system on the
//                   Mars 2000 spheroid, ESRI code 107905)
//   Demo.gdb        a file geodatabase with the feature dataset "Hydrography" holding "Lakes"
//   Demo.qmap       a map document: the map "Earth" (a group layer "Water" with the rivers and
//                   lakes, a group layer "Conversions (UTM 33N)" with the districts, trails
//                   and wells), the map "Mars", map graphics of every kind (marker, line, polygon,
//                   rectangle, circle, ellipse, text) and a titled page layout
//
// Every shape is invented for the demo. Exits with 1 and a message on standard error when
// anything cannot be written.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/document/MapDocumentFile.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"

namespace {

using platform::Coordinate;
using platform::FieldType;
using platform::GeometryType;

struct Attribute {
  std::string name;
  FieldType type;
};

platform::Fields ClassFields(GeometryType shapeType, platform::SpatialReferencePtr sr,
                             const std::vector<Attribute>& attributes) {
  platform::Fields fields;
  platform::Field oid("OBJECTID", FieldType::OID);
  fields.AddField(oid);
  platform::Field shape("Shape", FieldType::Geometry);
  platform::GeometryDef def;
  def.geometryType = shapeType;
  def.spatialReference = std::move(sr);
  shape.SetGeometryDefinition(def);
  fields.AddField(shape);
  for (const Attribute& a : attributes) {
    platform::Field f(a.name, a.type);
    if (a.type == FieldType::String) f.SetLength(40);
    fields.AddField(f);
  }
  return fields;
}

// One feature to store: its shape and its attribute values in the class's attribute order.
struct Record {
  platform::GeometryPtr shape;
  std::vector<platform::Variant> values;
};

void Store(const platform::FeatureClassPtr& featureClass, const std::vector<Attribute>& attributes,
           const std::vector<Record>& records) {
  auto cursor = featureClass->Insert(true);
  for (const Record& record : records) {
    auto buffer = featureClass->CreateFeatureBuffer();
    buffer->SetShape(record.shape);
    for (std::size_t i = 0; i < attributes.size() && i < record.values.size(); ++i)
      buffer->SetValue(featureClass->FindField(attributes[i].name), record.values[i]);
    cursor->InsertFeature(*buffer);
  }
  cursor->Flush();
}

platform::Ring RingOf(std::vector<std::pair<double, double>> xy) {
  std::vector<Coordinate> points;
  for (auto [x, y] : xy) points.push_back(Coordinate{x, y});
  return platform::Ring::FromPoints(points);
}

// A closed, star-like outline around (cx, cy) with irregular radii, clockwise (y up).
platform::Ring Blob(double cx, double cy, double radius, int seed) {
  std::vector<std::pair<double, double>> xy;
  const int n = 14;
  for (int i = 0; i < n; ++i) {
    const double angle = -2.0 * std::numbers::pi * i / n;  // negative: clockwise
    const double r = radius * (0.75 + 0.25 * std::sin(seed * 1.7 + i * 2.3));
    xy.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  return RingOf(xy);
}

// The same outline turned counter-clockwise: an interior ring.
platform::Ring Hole(double cx, double cy, double radius, int seed) {
  platform::Ring ring = Blob(cx, cy, radius, seed);
  ring.Reverse();
  return ring;
}

std::shared_ptr<platform::Polygon> PolygonOf(std::vector<platform::Ring> rings) {
  auto polygon = std::make_shared<platform::Polygon>();
  for (auto& ring : rings) polygon->AddRing(std::move(ring));
  return polygon;
}

std::shared_ptr<platform::Polyline> PolylineOf(
    std::vector<std::vector<std::pair<double, double>>> paths) {
  auto polyline = std::make_shared<platform::Polyline>();
  for (const auto& path : paths) {
    std::vector<Coordinate> points;
    for (auto [x, y] : path) points.push_back(Coordinate{x, y});
    polyline->AddPath(platform::Path::FromPoints(points));
  }
  return polyline;
}

platform::GeometryPtr PointOf(double x, double y) {
  return std::make_shared<platform::Point>(x, y);
}

platform::GeometryPtr MultipointOf(std::vector<std::pair<double, double>> xy) {
  auto multipoint = std::make_shared<platform::Multipoint>();
  for (auto [x, y] : xy) multipoint->AddPoint(Coordinate{x, y});
  return multipoint;
}

platform::FeatureClassPtr CreateClass(const platform::WorkspacePtr& workspace,
                                      const std::string& name, GeometryType type,
                                      const platform::SpatialReferencePtr& sr,
                                      const std::vector<Attribute>& attributes,
                                      const std::vector<Record>& records) {
  auto featureClass =
      workspace->CreateFeatureClass(name, ClassFields(type, sr, attributes), 1, "Shape");
  Store(featureClass, attributes, records);
  return featureClass;
}

platform::Symbol SymbolOf(platform::Color color, platform::Color outline, double width) {
  platform::Symbol symbol;
  symbol.color = color;
  symbol.outlineColor = outline;
  symbol.lineWidth = width;
  return symbol;
}

platform::LayerPtr ShapefileLayer(const std::string& folder, const std::string& className,
                                  const std::string& name) {
  return std::make_shared<platform::FeatureLayer>(
      platform::DataSource{folder, platform::WorkspaceType::Shapefile, className}, name);
}

void Generate(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string dir = folder.string();
  auto shapefiles =
      platform::WorkspaceFactory::ForType(platform::WorkspaceType::Shapefile)->OpenFromFile(dir);
  const auto wgs84 = platform::SpatialReference::FromEpsg(4326);
  const auto utm33 = platform::SpatialReference::FromEpsg(32633);
  const auto marsSpheroid = platform::SpatialReference::SpheroidFromCode(107905);
  if (!marsSpheroid)
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The Mars 2000 spheroid (ESRI 107905) is not in PROJ's database");
  const auto mars = platform::SpatialReference::GeographicOnSpheroid(
      "Mars_2000", marsSpheroid->semiMajorAxis, marsSpheroid->semiMinorAxis);

  const std::vector<Attribute> countryFields{{"NAME", FieldType::String},
                                             {"POP", FieldType::Integer}};
  CreateClass(shapefiles, "countries", GeometryType::Polygon, wgs84, countryFields,
              {{PolygonOf({Blob(10, 48, 9, 1), Hole(10, 48, 2.5, 3)}),
                {std::string("Veldoria"), std::int32_t{5200000}}},
               {PolygonOf({Blob(30, 42, 7, 2)}), {std::string("Ostmark"), std::int32_t{2100000}}},
               {PolygonOf({Blob(-4, 38, 6, 4), Blob(-14, 46, 2.5, 5)}),
                {std::string("Isperia"), std::int32_t{3900000}}},
               {PolygonOf({Blob(22, 58, 6, 6)}), {std::string("Norlund"), std::int32_t{800000}}}});

  const std::vector<Attribute> riverFields{{"NAME", FieldType::String}};
  CreateClass(shapefiles, "rivers", GeometryType::Polyline, wgs84, riverFields,
              {{PolylineOf({{{2, 52}, {6, 50}, {9, 46.5}, {14, 44}, {20, 43}, {27, 41}}}),
                {std::string("Grand Vel")}},
               {PolylineOf({{{18, 61}, {21, 58}, {24, 55}}, {{-8, 41}, {-4, 38}, {0, 35}}}),
                {std::string("Twin Rill")}}});

  const std::vector<Attribute> cityFields{{"NAME", FieldType::String},
                                          {"RANK", FieldType::SmallInteger}};
  CreateClass(shapefiles, "cities", GeometryType::Point, wgs84, cityFields,
              {{PointOf(8, 50), {std::string("Harlow"), std::int32_t{1}}},
               {PointOf(30, 43), {std::string("Kesh"), std::int32_t{1}}},
               {PointOf(-3, 39), {std::string("Paloma"), std::int32_t{2}}},
               {PointOf(22, 57), {std::string("Frostby"), std::int32_t{3}}},
               {PointOf(14, 45), {std::string("Ambrel"), std::int32_t{2}}}});

  const std::vector<Attribute> sightingFields{{"SURVEY", FieldType::String}};
  CreateClass(
      shapefiles, "sightings", GeometryType::Multipoint, wgs84, sightingFields,
      {{MultipointOf({{12, 53}, {13, 54}, {14.5, 53.5}, {12.5, 55}}), {std::string("Spring")}},
       {MultipointOf({{25, 46}, {26, 47.5}, {24, 48}}), {std::string("Autumn")}}});

  // Parcels near 15 E 45 N in UTM zone 33N (its central meridian): a few hundred kilometres.
  const std::vector<Attribute> parcelFields{{"PARCEL", FieldType::String},
                                            {"AREA_HA", FieldType::Double}};
  auto parcelRing = [](double x, double y, double w, double h) {
    return RingOf({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}});
  };
  CreateClass(
      shapefiles, "parcels", GeometryType::Polygon, utm33, parcelFields,
      {{PolygonOf({parcelRing(440000, 4920000, 150000, 110000)}), {std::string("P-1"), 1650000.0}},
       {PolygonOf({parcelRing(610000, 4940000, 90000, 160000)}), {std::string("P-2"), 1440000.0}}});

  // Shapes to convert, in UTM zone 33N around 12 E to 18 E, 42 N to 44 N.
  const std::vector<Attribute> districtFields{{"DISTRICT", FieldType::String},
                                              {"CODE", FieldType::Integer}};
  CreateClass(shapefiles, "districts", GeometryType::Polygon, utm33, districtFields,
              {{PolygonOf({Blob(400000, 4800000, 60000, 9), Hole(400000, 4800000, 18000, 10),
                           Blob(530000, 4760000, 30000, 11)}),
                {std::string("Lower Vel"), std::int32_t{11}}},
               {PolygonOf({Blob(620000, 4840000, 45000, 12)}),
                {std::string("Ambrel Hills"), std::int32_t{12}}}});
  const std::vector<Attribute> trailFields{{"TRAIL", FieldType::String}, {"KM", FieldType::Double}};
  CreateClass(shapefiles, "trails", GeometryType::Polyline, utm33, trailFields,
              {{PolylineOf({{{320000, 4700000}, {380000, 4740000}, {450000, 4730000}},
                            {{480000, 4860000}, {540000, 4880000}}}),
                {std::string("Ridge Walk"), 196.0}},
               {PolylineOf({{{560000, 4700000}, {600000, 4760000}, {680000, 4790000}}}),
                {std::string("Coast Path"), 160.0}}});
  const std::vector<Attribute> wellFields{{"FIELD", FieldType::String}};
  CreateClass(
      shapefiles, "wells", GeometryType::Multipoint, utm33, wellFields,
      {{MultipointOf({{350000, 4820000}, {365000, 4835000}, {372000, 4810000}}),
        {std::string("North Field")}},
       {MultipointOf({{640000, 4720000}, {655000, 4712000}}), {std::string("South Field")}}});

  // Craters: longitudes positive east, planetographic latitudes, degrees.
  const std::vector<Attribute> craterFields{{"NAME", FieldType::String},
                                            {"DIAM_KM", FieldType::Double}};
  CreateClass(shapefiles, "craters", GeometryType::Point, mars, craterFields,
              {{PointOf(-40, 22), {std::string("Orun"), 48.0}},
               {PointOf(12, -8), {std::string("Tessa"), 112.5}},
               {PointOf(75, 35), {std::string("Valk"), 23.0}},
               {PointOf(140, -52), {std::string("Maro"), 64.0}}});

  // Planetocentric regions on Mars (latitudes measured from the body's centre), for the
  // OCentric to OGraphic tool; one of them reaches across the 180 degree meridian.
  const std::vector<Attribute> regionFields{{"REGION", FieldType::String}};
  CreateClass(shapefiles, "regions_ocentric", GeometryType::Polygon, mars, regionFields,
              {{PolygonOf({Blob(-60, 30, 12, 13)}), {std::string("Arcadia Vale")}},
               {PolygonOf({Blob(100, -40, 9, 14)}), {std::string("Hesper Basin")}},
               {PolygonOf({Blob(178, 10, 8, 15)}), {std::string("Meridian Rise")}}});

  // Islands and a ferry track on Earth that cross the 180 degree meridian (longitudes beyond
  // 180), for the Wrap Boundary tool.
  const std::vector<Attribute> islandFields{{"ISLAND", FieldType::String}};
  CreateClass(shapefiles, "dateline_islands", GeometryType::Polygon, wgs84, islandFields,
              {{PolygonOf({Blob(179, -17, 2.5, 16)}), {std::string("Tavu")}},
               {PolygonOf({Blob(185, -21, 1.5, 17)}), {std::string("Lomai")}}});
  const std::vector<Attribute> trackFields{{"ROUTE", FieldType::String}};
  CreateClass(shapefiles, "dateline_tracks", GeometryType::Polyline, wgs84, trackFields,
              {{PolylineOf({{{172, -15}, {178, -17}, {183, -19}, {186, -21}}}),
                {std::string("Island ferry")}}});

  // The file geodatabase with a feature dataset.
  auto gdb = platform::WorkspaceFactory::ForType(platform::WorkspaceType::FileGeodatabase)
                 ->Create(dir, "Demo.gdb");
  auto hydrography = gdb->CreateFeatureDataset("Hydrography", wgs84);
  const std::vector<Attribute> lakeFields{{"LAKE_NAME", FieldType::String}};
  auto lakes = hydrography->CreateFeatureClass(
      "Lakes", ClassFields(GeometryType::Polygon, wgs84, lakeFields), 1, "Shape");
  Store(lakes, lakeFields,
        {{PolygonOf({Blob(16, 51, 1.6, 7)}), {std::string("Mirrow")}},
         {PolygonOf({Blob(27, 45.5, 1.2, 8)}), {std::string("Tarn Ost")}}});

  // The map document.
  platform::MapDocument document;
  const auto& earth = document.FocusMap();
  earth->SetName("Earth");
  earth->SetSpatialReference(wgs84);
  earth->AddLayer(ShapefileLayer(dir, "countries", "Countries"));
  earth->AddLayer(ShapefileLayer(dir, "parcels", "Parcels (UTM 33N)"));
  auto water = std::make_shared<platform::GroupLayer>("Water");
  water->Add(ShapefileLayer(dir, "rivers", "Rivers"));
  water->Add(std::make_shared<platform::FeatureLayer>(
      platform::DataSource{(folder / "Demo.gdb").string(), platform::WorkspaceType::FileGeodatabase,
                           "Lakes"},
      "Lakes"));
  earth->AddLayer(water);
  auto conversions = std::make_shared<platform::GroupLayer>("Conversions (UTM 33N)");
  conversions->Add(ShapefileLayer(dir, "districts", "Districts"));
  conversions->Add(ShapefileLayer(dir, "trails", "Trails"));
  conversions->Add(ShapefileLayer(dir, "wells", "Wells"));
  earth->AddLayer(conversions);
  earth->AddLayer(ShapefileLayer(dir, "sightings", "Sightings"));
  earth->AddLayer(ShapefileLayer(dir, "cities", "Cities"));
  auto dateline = std::make_shared<platform::GroupLayer>("Across 180 degrees");
  dateline->Add(ShapefileLayer(dir, "dateline_islands", "Dateline Islands"));
  dateline->Add(ShapefileLayer(dir, "dateline_tracks", "Dateline Tracks"));
  earth->AddLayer(dateline);

  auto& graphics = earth->GraphicsContainer();
  auto marker = platform::GraphicElement::NewMarker(-12, 56);
  marker->SetName("Lighthouse");
  marker->SetSymbol(SymbolOf({200, 30, 30, 255}, {0, 0, 0, 255}, 1));
  graphics.AddElement(marker);
  auto line =
      platform::GraphicElement::NewLine(PolylineOf({{{-16, 33}, {-8, 31}, {2, 32}, {8, 34}}}));
  line->SetName("Ferry route");
  line->SetSymbol(SymbolOf({20, 60, 200, 255}, {20, 60, 200, 255}, 2));
  graphics.AddElement(line);
  auto polygon = platform::GraphicElement::NewPolygon(
      PolygonOf({RingOf({{34, 55}, {38, 58}, {41, 54}, {37, 51}})}));
  polygon->SetName("Study area");
  polygon->SetSymbol(SymbolOf({250, 200, 60, 160}, {160, 100, 0, 255}, 1));
  graphics.AddElement(polygon);
  auto rectangle = platform::GraphicElement::NewRectangle(platform::Envelope(-18, 50, -10, 54));
  rectangle->SetName("Inset frame");
  rectangle->SetSymbol(SymbolOf({255, 255, 255, 0}, {90, 90, 90, 255}, 1.5));
  graphics.AddElement(rectangle);
  auto circle = platform::GraphicElement::NewCircle(38, 36, 3);
  circle->SetName("Buffer");
  circle->SetSymbol(SymbolOf({120, 200, 120, 120}, {30, 120, 30, 255}, 1.5));
  graphics.AddElement(circle);
  auto ellipse = platform::GraphicElement::NewEllipse(4, 60, 5, 0.5, 0.4);
  ellipse->SetName("Storm");
  ellipse->SetSymbol(SymbolOf({170, 170, 240, 120}, {60, 60, 180, 255}, 1.5));
  graphics.AddElement(ellipse);
  auto text = platform::GraphicElement::NewText(18, 64, "Demo Region");
  text->SetName("Title");
  platform::Symbol textSymbol = SymbolOf({40, 40, 40, 255}, {40, 40, 40, 255}, 1);
  textSymbol.fontSize = 14;
  text->SetSymbol(textSymbol);
  graphics.AddElement(text);
  // A line of Bezier curves, as the desktop's curve tool draws it.
  platform::Path river;
  river.AddSegment(std::make_unique<platform::BezierCurve>(
      platform::Coordinate{20, 40}, platform::Coordinate{24, 46}, platform::Coordinate{28, 38},
      platform::Coordinate{32, 44}));
  river.AddSegment(std::make_unique<platform::BezierCurve>(
      platform::Coordinate{32, 44}, platform::Coordinate{36, 50}, platform::Coordinate{40, 44},
      platform::Coordinate{44, 48}));
  auto riverLine = std::make_shared<platform::Polyline>();
  riverLine->AddPath(std::move(river));
  auto curve = platform::GraphicElement::NewLine(riverLine);
  curve->SetName("River");
  curve->SetSymbol(SymbolOf({30, 110, 220, 255}, {30, 110, 220, 255}, 2.5));
  graphics.AddElement(curve);
  // A group of two wells: the group is one element; its members are not converted.
  auto wellA = platform::GraphicElement::NewMarker(10, 46);
  wellA->SetName("Well");
  wellA->SetSymbol(SymbolOf({20, 20, 160, 255}, {0, 0, 0, 255}, 1));
  auto wellB = platform::GraphicElement::NewMarker(12, 47);
  wellB->SetName("well");
  wellB->SetSymbol(SymbolOf({20, 20, 160, 255}, {0, 0, 0, 255}, 1));
  auto wells = platform::GraphicElement::NewGroup({wellA, wellB});
  wells->SetName("Wells");
  graphics.AddElement(wells);
  auto spring = platform::GraphicElement::NewMarker(14, 44);
  spring->SetName("Well");
  spring->SetSymbol(SymbolOf({20, 20, 160, 255}, {0, 0, 0, 255}, 1));
  graphics.AddElement(spring);

  auto marsMap = std::make_shared<platform::Map>("Mars");
  marsMap->SetSpatialReference(mars);
  marsMap->AddLayer(ShapefileLayer(dir, "craters", "Craters (planetographic)"));
  marsMap->AddLayer(ShapefileLayer(dir, "regions_ocentric", "Regions (planetocentric)"));
  document.AddMap(marsMap);

  // The page layout, in inches on a letter page.
  auto& layout = document.PageLayout().GraphicsContainer();
  auto border = platform::GraphicElement::NewRectangle(platform::Envelope(0.5, 0.5, 8.0, 10.5));
  border->SetName("Neatline");
  border->SetSymbol(SymbolOf({255, 255, 255, 0}, {0, 0, 0, 255}, 2));
  layout.AddElement(border);
  auto heading = platform::GraphicElement::NewText(4.25, 9.8, "Quillon Tools Demo");
  heading->SetName("Heading");
  platform::Symbol headingSymbol = SymbolOf({0, 0, 0, 255}, {0, 0, 0, 255}, 1);
  headingSymbol.fontSize = 20;
  heading->SetSymbol(headingSymbol);
  layout.AddElement(heading);

  platform::SaveMapDocument(document, (folder / "Demo.qmap").string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_demo_data <output folder>\n";
    return 2;
  }
  try {
    Generate(argv[1]);
  } catch (const platform::Error& e) {
    std::cerr << "make_demo_data: " << e.Description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "make_demo_data: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
