// Compares two polygon shapefiles written by graphics_bench with QUILLON_BENCH_KEEP_DATA set
// (the "reference.shp" of a build before and after a change): the same records in the same
// order, the same fields, integers and texts equal, the same rings with the same vertex counts.
// Prints the number of records whose shape or doubles differ at all, the largest vertex
// difference (in the data's unit) and the largest relative difference of a double field.
// Usage: compare_graphics_outputs <before.shp> <after.shp> [vertex tolerance]
// Exits 1 when the structure differs or a vertex differs by more than the tolerance (1e-12 if
// none is given), 0 otherwise.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using DatasetPtr = std::unique_ptr<GDALDataset>;

DatasetPtr Open(const char* path) {
  return DatasetPtr(GDALDataset::Open(path, GDAL_OF_VECTOR | GDAL_OF_READONLY));
}

// The largest coordinate difference of two polygons with the same rings and vertex counts;
// -1 when their structure differs.
double VertexDifference(const OGRGeometry* a, const OGRGeometry* b) {
  if ((a == nullptr) != (b == nullptr)) return -1;
  if (a == nullptr) return 0;
  if (a->IsEmpty() || b->IsEmpty()) return a->IsEmpty() == b->IsEmpty() ? 0 : -1;
  const auto* pa = dynamic_cast<const OGRPolygon*>(a);
  const auto* pb = dynamic_cast<const OGRPolygon*>(b);
  if (pa == nullptr || pb == nullptr) return a->Equals(b) ? 0 : -1;
  if (pa->getNumInteriorRings() != pb->getNumInteriorRings()) return -1;
  double largest = 0;
  for (int r = -1; r < pa->getNumInteriorRings(); ++r) {
    const OGRLinearRing* ra = r < 0 ? pa->getExteriorRing() : pa->getInteriorRing(r);
    const OGRLinearRing* rb = r < 0 ? pb->getExteriorRing() : pb->getInteriorRing(r);
    if (ra->getNumPoints() != rb->getNumPoints()) return -1;
    for (int i = 0; i < ra->getNumPoints(); ++i)
      largest = std::fmax(largest, std::fmax(std::abs(ra->getX(i) - rb->getX(i)),
                                             std::abs(ra->getY(i) - rb->getY(i))));
  }
  return largest;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <before.shp> <after.shp> [vertex tolerance]\n", argv[0]);
    return 2;
  }
  const double tolerance = argc > 3 ? std::atof(argv[3]) : 1e-12;
  GDALAllRegister();
  const DatasetPtr before = Open(argv[1]), after = Open(argv[2]);
  if (!before || !after) {
    std::fprintf(stderr, "cannot open both shapefiles\n");
    return 1;
  }
  OGRLayer* la = before->GetLayer(0);
  OGRLayer* lb = after->GetLayer(0);
  const int fields = la->GetLayerDefn()->GetFieldCount();
  if (la->GetFeatureCount() != lb->GetFeatureCount() ||
      fields != lb->GetLayerDefn()->GetFieldCount()) {
    std::printf("the record counts or the field counts differ\n");
    return 1;
  }
  long records = 0, shapesDiffering = 0, valuesDiffering = 0;
  double largestVertex = 0, largestRelative = 0;
  bool structure = true;
  la->ResetReading();
  lb->ResetReading();
  for (;;) {
    std::unique_ptr<OGRFeature> fa(la->GetNextFeature()), fb(lb->GetNextFeature());
    if (!fa || !fb) {
      structure = structure && !fa && !fb;
      break;
    }
    ++records;
    const double vertex = VertexDifference(fa->GetGeometryRef(), fb->GetGeometryRef());
    if (vertex < 0) {
      std::printf("record %ld: the shapes differ in their rings or vertex counts\n", records);
      structure = false;
      continue;
    }
    if (vertex > 0) ++shapesDiffering;
    largestVertex = std::fmax(largestVertex, vertex);
    bool valueDiffers = false;
    for (int f = 0; f < fields; ++f) {
      if (fa->GetFieldDefnRef(f)->GetType() == OFTReal) {
        const double x = fa->GetFieldAsDouble(f), y = fb->GetFieldAsDouble(f);
        if (x != y) {
          valueDiffers = true;
          largestRelative = std::fmax(largestRelative, std::abs(x - y) / std::fmax(std::abs(x), 1e-300));
        }
      } else if (std::string(fa->GetFieldAsString(f)) != fb->GetFieldAsString(f)) {
        std::printf("record %ld: field %d differs\n", records, f);
        structure = false;
      }
    }
    if (valueDiffers) ++valuesDiffering;
  }
  std::printf("%ld records; shapes differing %ld (largest vertex difference %.3g); doubles "
              "differing in %ld records (largest relative difference %.3g)\n",
              records, shapesDiffering, largestVertex, valuesDiffering, largestRelative);
  if (!structure) std::printf("the structure differs\n");
  return structure && largestVertex <= tolerance ? 0 : 1;
}
