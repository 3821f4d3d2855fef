// Test support for Graphic Elements to Shapes and the graphic element tools: a running host
// with the extension and a saved map document (ConversionHostTest), graphics put on its focus
// map, and the rows of an output read back with plain OGR.
#pragma once

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <QWidget>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/Graphics.h"
#include "quillon/conversion_ui/ConversionUiTestSupport.h"
#include "quillon/output_datasets/CreateTestSupport.h"

namespace quillon::test {

// One row as plain OGR reads it.
struct OgrRow {
  std::map<std::string, std::string> values;  // every field as text
  std::map<std::string, double> numbers;      // every field as a double
  std::string wkt;                            // the shape; empty for none
  int pointCount = 0;                         // vertices of the shape (all rings or paths)
  std::vector<std::pair<double, double>> ring;  // the first ring or path
  bool HasField(const std::string& name) const { return values.count(name) != 0; }
};

inline int CountPoints(OGRGeometryH geometry, std::vector<std::pair<double, double>>* first) {
  if (geometry == nullptr) return 0;
  const int parts = OGR_G_GetGeometryCount(geometry);
  if (parts == 0) {
    const int n = OGR_G_GetPointCount(geometry);
    if (first != nullptr && first->empty())
      for (int i = 0; i < n; ++i) first->emplace_back(OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i));
    return n;
  }
  int total = 0;
  for (int i = 0; i < parts; ++i) total += CountPoints(OGR_G_GetGeometryRef(geometry, i), first);
  return total;
}

inline std::vector<OgrRow> ReadRows(const std::string& source, const std::string& layerName) {
  GDALAllRegister();
  std::vector<OgrRow> rows;
  GDALDatasetH dataset =
      GDALOpenEx(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return rows;
  OGRLayerH layer = GDALDatasetGetLayerByName(dataset, layerName.c_str());
  if (layer != nullptr) {
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
      OgrRow row;
      OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
      for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
        const std::string name = OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i));
        row.values[name] = OGR_F_GetFieldAsString(feature, i);
        row.numbers[name] = OGR_F_GetFieldAsDouble(feature, i);
      }
      if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
        char* wkt = nullptr;
        OGR_G_ExportToWkt(geometry, &wkt);
        row.wkt = wkt ? wkt : "";
        CPLFree(wkt);
        row.pointCount = CountPoints(geometry, &row.ring);
      }
      rows.push_back(std::move(row));
      OGR_F_Destroy(feature);
    }
  }
  GDALClose(dataset);
  return rows;
}

// A symbol of one colour.
inline platform::Symbol Coloured(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  platform::Symbol symbol;
  symbol.color = {red, green, blue, 255};
  return symbol;
}

inline platform::GraphicElementPtr Named(platform::GraphicElementPtr element, std::string name) {
  element->SetName(std::move(name));
  return element;
}

inline std::shared_ptr<platform::Polyline> Line(
    const std::vector<std::pair<double, double>>& points) {
  auto line = std::make_shared<platform::Polyline>();
  for (const auto& [x, y] : points) line->AddPoint({x, y});
  return line;
}

// The control of a dialog by its object name (throws when there is none).
template <class W>
W& Control(QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(QString::fromLatin1(name));
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *widget;
}

// The lines of an RTF text, split at CRLF.
inline std::vector<std::string> RtfLines(const std::string& rtf) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = rtf.find("\r\n", from);
    lines.push_back(rtf.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 2;
  }
  return lines;
}

}  // namespace quillon::test
