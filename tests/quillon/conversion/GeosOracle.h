// Test support: GEOS as the independent oracle of the shape conversions. Shapes come as WKT
// read back with plain OGR (curves linearised by OGR first); GEOS measures their length, area
// and parts, and builds the cascaded union of a set of stored shapes.
#pragma once

#include <cpl_conv.h>
#include <geos_c.h>
#include <ogr_api.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::test {

// What GEOS measures of a WKT shape (curves linearised by OGR first, finely enough for 1e-6).
struct GeosMeasure {
  bool empty = true;
  double length = 0;
  double area = 0;
  int parts = 0;
  // Each line part's first and last vertex coincide.
  bool closedParts = true;
};

// One GEOS context; every geometry it reads or makes lives as long as it does.
class Geos {
 public:
  Geos() : context_(GEOS_init_r()), reader_(GEOSWKTReader_create_r(context_)) {}
  ~Geos() {
    for (GEOSGeometry* geometry : owned_) GEOSGeom_destroy_r(context_, geometry);
    GEOSWKTReader_destroy_r(context_, reader_);
    GEOS_finish_r(context_);
  }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  // The shape of a WKT text that OGR reads (curves included).
  const GEOSGeometry* Read(const std::string& wkt) {
    OGRGeometryH geometry = nullptr;
    char* cursor = const_cast<char*>(wkt.c_str());
    if (OGR_G_CreateFromWkt(&cursor, nullptr, &geometry) != OGRERR_NONE)
      throw std::runtime_error("OGR cannot read " + wkt);
    if (OGR_G_HasCurveGeometry(geometry, TRUE)) {
      OGRGeometryH linear = OGR_G_GetLinearGeometry(geometry, 0.01, nullptr);
      OGR_G_DestroyGeometry(geometry);
      geometry = linear;
    }
    char* text = nullptr;
    OGR_G_ExportToWkt(geometry, &text);
    OGR_G_DestroyGeometry(geometry);
    GEOSGeometry* read = GEOSWKTReader_read_r(context_, reader_, text);
    CPLFree(text);
    if (read == nullptr) throw std::runtime_error("GEOS cannot read " + wkt);
    return Own(read);
  }

  GeosMeasure Measure(const std::string& wkt) {
    GeosMeasure measure;
    if (wkt.empty()) return measure;
    const GEOSGeometry* geometry = Read(wkt);
    measure.empty = GEOSisEmpty_r(context_, geometry) == 1;
    GEOSLength_r(context_, geometry, &measure.length);
    GEOSArea_r(context_, geometry, &measure.area);
    measure.parts = measure.empty ? 0 : GEOSGetNumGeometries_r(context_, geometry);
    for (int k = 0; k < measure.parts; ++k) {
      const GEOSGeometry* part = GEOSGetGeometryN_r(context_, geometry, k);
      if (GEOSGeomTypeId_r(context_, part) == GEOS_LINESTRING)
        measure.closedParts = measure.closedParts && GEOSisClosed_r(context_, part) == 1;
    }
    return measure;
  }

  // The area, length and parts of GEOS's cascaded union of the shapes (each made valid first;
  // lines merged after the union).
  GeosMeasure UnionOf(const std::vector<std::string>& wkts) {
    std::vector<GEOSGeometry*> parts;
    for (const std::string& wkt : wkts) {
      if (wkt.empty()) continue;
      parts.push_back(GEOSMakeValid_r(context_, Read(wkt)));
    }
    GEOSGeometry* collection = GEOSGeom_createCollection_r(
        context_, GEOS_GEOMETRYCOLLECTION, parts.data(), static_cast<unsigned>(parts.size()));
    GEOSGeometry* merged = Own(GEOSUnaryUnion_r(context_, Own(collection)));
    // Lines noded by the union are joined end to end where exactly two meet.
    if (GEOSGeomTypeId_r(context_, merged) == GEOS_MULTILINESTRING)
      merged = Own(GEOSLineMerge_r(context_, merged));
    GeosMeasure measure;
    measure.empty = GEOSisEmpty_r(context_, merged) == 1;
    GEOSLength_r(context_, merged, &measure.length);
    GEOSArea_r(context_, merged, &measure.area);
    measure.parts = GEOSGetNumGeometries_r(context_, merged);
    return measure;
  }

  GEOSContextHandle_t Context() const { return context_; }

 private:
  GEOSGeometry* Own(GEOSGeometry* geometry) {
    owned_.push_back(geometry);
    return geometry;
  }
  GEOSContextHandle_t context_;
  GEOSWKTReader* reader_;
  std::vector<GEOSGeometry*> owned_;
};

}  // namespace quillon::test
