// Test support for the feature conversions: input layers written with plain OGR, requests,
// progress sinks that record their texts or stop at a chosen record, a plain-OGR read-back of
// an output class, and the report split into its lines.
#pragma once

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/framework/CatalogSaveDialog.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/progress/StatusBarProgress.h"
#include "quillon/progress_ui/ProgressTestSupport.h"
#include "support/FixtureLayers.h"
#include "support/OgrFixtures.h"
#include "support/TempFolder.h"

namespace quillon::test {

// One output feature as plain OGR reads it: its point (nullopt without a shape), its shape as
// ISO WKT ("" without a shape) and its fields as text (dates as YYYY/MM/DD), by name.
struct OutputFeature {
  std::optional<std::array<double, 2>> point;
  std::string wkt;
  std::map<std::string, std::string> values;
  double Number(const std::string& field) const { return std::stod(values.at(field)); }
};

// An output class as plain OGR reads it.
struct OutputRead {
  std::vector<std::string> fieldNames;
  std::map<std::string, int> fieldWidths;
  std::string srsName;  // the class's coordinate system's name, "" for none
  std::vector<OutputFeature> features;
};

// Reads the layer `layer` of the data source at path (a .shp file or a .gdb folder); throws
// std::runtime_error when either is missing.
inline OutputRead ReadOutput(const std::string& path, const std::string& layerName) {
  GDALAllRegister();
  GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (dataset == nullptr) throw std::runtime_error("GDAL cannot open " + path);
  OGRLayerH layer = GDALDatasetGetLayerByName(dataset, layerName.c_str());
  if (layer == nullptr) {
    GDALClose(dataset);
    throw std::runtime_error("no layer " + layerName + " in " + path);
  }
  OutputRead read;
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
  for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
    OGRFieldDefnH field = OGR_FD_GetFieldDefn(defn, i);
    read.fieldNames.push_back(OGR_Fld_GetNameRef(field));
    read.fieldWidths[OGR_Fld_GetNameRef(field)] = OGR_Fld_GetWidth(field);
  }
  if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) read.srsName = OSRGetName(srs);
  OGR_L_ResetReading(layer);
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
    OutputFeature out;
    OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
    if (geometry != nullptr && !OGR_G_IsEmpty(geometry) &&
        wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbPoint)
      out.point = std::array<double, 2>{OGR_G_GetX(geometry, 0), OGR_G_GetY(geometry, 0)};
    if (char* text = nullptr; geometry != nullptr && OGR_G_ExportToIsoWkt(geometry, &text) == 0) {
      out.wkt = text;
      CPLFree(text);
    }
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
      if (!OGR_F_IsFieldSetAndNotNull(feature, i)) continue;
      const OGRFieldType type = OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, i));
      std::string text = OGR_F_GetFieldAsString(feature, i);
      if (type == OFTDate || type == OFTDateTime) {
        int y = 0, m = 0, d = 0, h = 0, mi = 0, tz = 0;
        float s = 0;
        OGR_F_GetFieldAsDateTimeEx(feature, i, &y, &m, &d, &h, &mi, &s, &tz);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", y, m, d);
        text = buffer;
      }
      out.values[read.fieldNames[static_cast<std::size_t>(i)]] = text;
    }
    read.features.push_back(std::move(out));
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  return read;
}

// The lines of a report (split at CRLF).
inline std::vector<std::string> ReportLines(const std::string& report) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = report.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(report.substr(start, at - start));
  lines.push_back(report.substr(start));
  return lines;
}

// What a conversion asked of its progress sink.
struct SinkRecord {
  ProgressTexts texts;
  std::int32_t recordCount = -1;
  bool showDialog = false;
  ProgressDialogKind kind = ProgressDialogKind::Meter;
};

// A status-bar sink whose user presses Stop at the timed update of record stopAt (0: never).
class StoppingSink : public StatusBarProgress {
 public:
  StoppingSink(std::shared_ptr<platform::Application> application, ProgressTexts texts,
               std::int32_t count, std::int32_t stopAt, std::shared_ptr<ManualClock> clock)
      : StatusBarProgress(std::move(application), std::move(texts), count),
        stopAt_(stopAt),
        clock_(std::move(clock)) {}
  bool NextRecord() override {
    // A second passes before the chosen record, so that its update is a timed one.
    if (RecordNumber() + 1 == stopAt_) clock_->Advance(std::chrono::seconds(1));
    return StatusBarProgress::NextRecord();
  }

 protected:
  void TimedUpdate() override {
    if (RecordNumber() == stopAt_) RequestStop();
  }

 private:
  std::int32_t stopAt_;
  std::shared_ptr<ManualClock> clock_;
};

class ConversionTest : public ProgressTest {
 protected:
  void SetUp() override {
    ProgressTest::SetUp();
    dialogs_ = std::make_shared<platform::ScriptedCatalogSave>();
    application_->Services().CatalogSaveDialogs = dialogs_->Factory();
  }

  std::string In(const std::string& name) const { return folder_.Path() + "/" + name; }

  // Writes the fixture (its path relative to the test's folder) and opens a layer on it.
  std::shared_ptr<platform::FeatureLayer> MakeLayer(OgrFixture fixture) {
    fixture.path = In(fixture.path);
    return WriteAndOpenLayer(fixture);
  }

  // A request for the layer: the output path, its kind's text and the fields to carry.
  static ConversionRequest Request(const std::shared_ptr<platform::FeatureLayer>& layer,
                                   std::string outputPath, std::string directoryType = "Shapefile",
                                   const std::vector<std::string>& carried = {}) {
    ConversionRequest request;
    request.Layer = layer;
    const auto& fields = layer->FeatureClass()->Fields();
    for (const std::string& name : carried) {
      const std::int32_t index = fields.FindField(name);
      if (index < 0) throw std::runtime_error("no field " + name);
      request.Fields.push_back(fields.Field(index));
    }
    request.OutputPath = std::move(outputPath);
    request.DirectoryType = std::move(directoryType);
    return request;
  }

  // A sink factory that records what it was asked and stops at record stopAt (0: never).
  ProgressSinkFactory Sinks(std::int32_t stopAt = 0) {
    return [this, stopAt](const ProgressTexts& texts, std::int32_t count, bool showDialog,
                          ProgressDialogKind kind) -> std::unique_ptr<ProgressSink> {
      sink_ = SinkRecord{texts, count, showDialog, kind};
      return std::make_unique<StoppingSink>(application_, texts, count, stopAt, clock_);
    };
  }

  const platform::Map& FocusMap() const { return *application_->Document()->FocusMap(); }

  TempFolder folder_;
  std::shared_ptr<platform::ScriptedCatalogSave> dialogs_;
  SinkRecord sink_;
};

using Engine = ConversionResult (*)(const ConversionRequest&,
                                    const std::shared_ptr<platform::Application>&,
                                    const ProgressSinkFactory&);

}  // namespace quillon::test
