// Spatial references over GDAL's OGRSpatialReference (PROJ underneath).
//
// Every system is read once when made: its kind, its ESRI-style names (from its WKT1_ESRI
// export: root, DATUM and SPHEROID names), its semi-axes in metres and, for a projected
// system, its geographic base. Axis order is always the traditional GIS order (X = longitude,
// Y = latitude in degrees for geographic systems).
//
// Snapping grid: geographic systems 1e-9 degrees from (-400, -400), all others 0.0001 units
// from (-1e8, -1e8); the tolerance is ten resolutions. NaN and infinite coordinates pass
// through the snap unchanged.
//
// Spheroids by code come from PROJ's database through a private, silent PROJ context (PROJ's
// log never reaches the console): EPSG first, then ESRI.
#include "platform/spatialref/SpatialReference.h"

#include <cpl_conv.h>
#include <cpl_string.h>
#include <proj.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReferenceImpl.h"

namespace platform {

using spatialref_detail::QuietGdalErrors;
using spatialref_detail::SrsPtr;
using spatialref_detail::TransformationPtr;

namespace spatialref_detail {

QuietGdalErrors::QuietGdalErrors() {
  CPLErrorReset();
  CPLPushErrorHandlerEx(&QuietGdalErrors::Handler, this);
}

QuietGdalErrors::~QuietGdalErrors() {
  CPLPopErrorHandler();
  CPLErrorReset();
}

void CPL_STDCALL QuietGdalErrors::Handler(CPLErr type, CPLErrorNum, const char* message) {
  auto* self = static_cast<QuietGdalErrors*>(CPLGetErrorHandlerUserData());
  if (self == nullptr || type < CE_Failure || !self->firstMessage_.empty() || message == nullptr) {
    return;
  }
  self->firstMessage_ = message;
}

}  // namespace spatialref_detail

namespace {

constexpr double kGeographicResolution = 1e-9;  // degrees
constexpr double kGeographicOrigin = -400.0;    // degrees
constexpr double kOtherResolution = 0.0001;     // units of the system
constexpr double kOtherOrigin = -100000000.0;   // units of the system
constexpr double kToleranceInResolutions = 10.0;

// Shortest text that reads back as the same double, "." as decimal mark.
std::string NumberText(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The start of a definition, for messages: at most 60 characters on one line.
std::string Excerpt(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (out.size() >= 60) {
      out += "...";
      break;
    }
    out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
  }
  return out;
}

std::string WithReason(std::string message, const std::string& reason) {
  if (!reason.empty()) message += " (" + reason + ")";
  return message;
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

std::string ExportWkt(const OGRSpatialReference& srs, const char* format) {
  const std::string option = std::string("FORMAT=") + format;
  const char* const options[] = {option.c_str(), nullptr};
  char* text = nullptr;
  const OGRErr err = srs.exportToWkt(&text, options);
  std::string out = (err == OGRERR_NONE && text != nullptr) ? std::string(text) : std::string();
  CPLFree(text);
  return out;
}

// The value of the first child of the node `key` (the root when key is null) of a WKT1 text;
// empty when absent.
std::string WktNodeName(const OGR_SRSNode& root, const char* key) {
  const OGR_SRSNode* node = key == nullptr ? &root : root.GetNode(key);
  if (node == nullptr || node->GetChildCount() < 1) return {};
  const char* value = node->GetChild(0)->GetValue();
  return value == nullptr ? std::string() : std::string(value);
}

std::string AttrOrEmpty(const OGRSpatialReference& srs, const char* key) {
  const char* value = srs.GetAttrValue(key);
  return value == nullptr ? std::string() : std::string(value);
}

// Names used by GeographicOnSpheroid instead of what the ESRI export would spell.
struct CustomSpheroid {
  std::string name, datumName, spheroidName;
  double semiMajor = 0, semiMinor = 0;
};

}  // namespace

// Builds SpatialReference objects (the constructor is private).
struct SpatialReferenceFactory {
  static SpatialReferencePtr Wrap(std::unique_ptr<SpatialReference::Impl> impl) {
    return SpatialReferencePtr(new SpatialReference(std::move(impl)));
  }

  // Wraps an imported OGR definition; non-horizontal definitions give Unknown(). `what` names
  // the definition in messages.
  static SpatialReferencePtr Make(SrsPtr srs, const std::string& what,
                                  const CustomSpheroid* custom = nullptr) {
    QuietGdalErrors quiet;
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (srs->IsCompound()) srs->StripVertical();
    auto impl = std::make_unique<SpatialReference::Impl>();
    if (srs->IsProjected()) {
      impl->kind = SpatialReferenceKind::Projected;
    } else if (srs->IsGeographic()) {
      impl->kind = SpatialReferenceKind::Geographic;
    } else {
      return SpatialReference::Unknown();
    }

    impl->esriWkt = ExportWkt(*srs, "WKT1_ESRI");
    if (impl->esriWkt.empty()) impl->esriWkt = ExportWkt(*srs, "WKT1");
    OGR_SRSNode root;
    const char* cursor = impl->esriWkt.c_str();
    if (!impl->esriWkt.empty() && root.importFromWkt(&cursor) == OGRERR_NONE) {
      impl->name = WktNodeName(root, nullptr);
      impl->datumName = WktNodeName(root, "DATUM");
      impl->spheroidName = WktNodeName(root, "SPHEROID");
    } else {
      const char* name = srs->GetName();
      impl->name = name == nullptr ? std::string() : std::string(name);
      impl->datumName = AttrOrEmpty(*srs, "DATUM");
      impl->spheroidName = AttrOrEmpty(*srs, "SPHEROID");
    }

    OGRErr majorErr = OGRERR_NONE, minorErr = OGRERR_NONE;
    impl->semiMajor = srs->GetSemiMajor(&majorErr);
    impl->semiMinor = srs->GetSemiMinor(&minorErr);
    if (custom != nullptr) {
      impl->name = custom->name;
      impl->datumName = custom->datumName;
      impl->spheroidName = custom->spheroidName;
      impl->semiMajor = custom->semiMajor;
      impl->semiMinor = custom->semiMinor;
    }
    if (majorErr != OGRERR_NONE || minorErr != OGRERR_NONE || !std::isfinite(impl->semiMajor) ||
        !std::isfinite(impl->semiMinor) || impl->semiMajor <= 0 || impl->semiMinor <= 0) {
      Raise(ErrorNumber::InvalidArgument,
            WithReason("The coordinate system " + what + " has no usable spheroid",
                       quiet.FirstMessage()));
    }

    if (impl->kind == SpatialReferenceKind::Projected) {
      SrsPtr base(srs->CloneGeogCS());
      if (!base) {
        Raise(ErrorNumber::InvalidArgument, WithReason("The projected coordinate system " + what +
                                                           " has no geographic coordinate system",
                                                       quiet.FirstMessage()));
      }
      impl->geographicBase = Make(std::move(base), "the geographic base of " + what);
      if (!impl->geographicBase->IsGeographic()) {
        Raise(ErrorNumber::InvalidArgument,
              "The projected coordinate system " + what + " has no geographic coordinate system");
      }
    }
    impl->srs = std::move(srs);
    return Wrap(std::move(impl));
  }
};

SpatialReference::SpatialReference(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SpatialReference::~SpatialReference() = default;

SpatialReferencePtr SpatialReference::Unknown() {
  static const SpatialReferencePtr unknown =
      SpatialReferenceFactory::Wrap(std::make_unique<Impl>());
  return unknown;
}

SpatialReferencePtr SpatialReference::FromUserInput(const std::string& definition) {
  SrsPtr srs(new OGRSpatialReference());
  std::string reason;
  {
    QuietGdalErrors quiet;
    if (srs->SetFromUserInput(definition.c_str(),
                              OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS_get()) !=
            OGRERR_NONE ||
        srs->IsEmpty()) {
      reason = quiet.FirstMessage();
      srs.reset();
    }
  }
  // Built piecewise: GCC 12 warns falsely (-Wrestrict) on a literal + string + literal chain.
  std::string quoted(1, '"');
  quoted += Excerpt(definition);
  quoted += '"';
  if (!srs) {
    Raise(ErrorNumber::InvalidArgument,
          WithReason("Cannot read the coordinate system definition " + quoted, reason));
  }
  return SpatialReferenceFactory::Make(std::move(srs), quoted);
}

SpatialReferencePtr SpatialReference::FromWkt(const std::string& wkt) {
  if (IsBlank(wkt)) return Unknown();
  return FromUserInput(wkt);
}

SpatialReferencePtr SpatialReference::FromEpsg(std::int32_t code) {
  SrsPtr srs(new OGRSpatialReference());
  std::string reason;
  {
    QuietGdalErrors quiet;
    if (srs->importFromEPSG(code) != OGRERR_NONE) {
      reason = quiet.FirstMessage();
      srs.reset();
    }
  }
  const std::string what = "EPSG:" + std::to_string(code);
  if (!srs) {
    Raise(ErrorNumber::InvalidArgument,
          WithReason("There is no coordinate system with the code " + what, reason));
  }
  return SpatialReferenceFactory::Make(std::move(srs), what);
}

SpatialReferencePtr SpatialReference::FromPrjFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    Raise(ErrorNumber::FileNotFound, "The projection file \"" + path + "\" was not found");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path, ec)) {
    Raise(ErrorNumber::FileNotFound, "The projection file \"" + path + "\" cannot be opened");
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // UTF-8 byte order mark
  if (IsBlank(text)) return Unknown();

  // importFromESRI takes the file's lines (LF, CR or CRLF ends); it reads both WKT and the
  // older keyword form of .prj files.
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  std::vector<char*> list;
  for (auto& l : lines) list.push_back(l.data());
  list.push_back(nullptr);

  SrsPtr srs(new OGRSpatialReference());
  std::string reason;
  {
    QuietGdalErrors quiet;
    if (srs->importFromESRI(list.data()) != OGRERR_NONE || srs->IsEmpty()) {
      reason = quiet.FirstMessage();
      srs.reset();
    }
  }
  if (!srs) {
    Raise(ErrorNumber::InvalidArgument,
          WithReason("Cannot read the coordinate system in the projection file \"" + path +
                         "\", which starts \"" + Excerpt(text) + "\"",
                     reason));
  }
  return SpatialReferenceFactory::Make(std::move(srs), "in \"" + path + "\"");
}

SpatialReferencePtr SpatialReference::GeographicOnSpheroid(const std::string& name,
                                                           double semiMajorAxis,
                                                           double semiMinorAxis) {
  if (!std::isfinite(semiMajorAxis) || !std::isfinite(semiMinorAxis) || semiMajorAxis <= 0 ||
      semiMinorAxis <= 0 || semiMinorAxis > semiMajorAxis) {
    Raise(ErrorNumber::InvalidArgument,
          "The spheroid's semi-axes must be finite and positive, with the semi-minor axis no "
          "longer than the semi-major axis (semi-major axis " +
              NumberText(semiMajorAxis) + ", semi-minor axis " + NumberText(semiMinorAxis) + ")");
  }
  CustomSpheroid custom;
  custom.name = name.rfind("GCS_", 0) == 0 ? name : "GCS_" + name;
  const std::string base = custom.name.substr(4);
  if (IsBlank(base)) {
    Raise(ErrorNumber::InvalidArgument, "A geographic coordinate system needs a name");
  }
  custom.datumName = "D_" + base;
  custom.spheroidName = base;
  custom.semiMajor = semiMajorAxis;
  custom.semiMinor = semiMinorAxis;
  const double inverseFlattening =
      semiMinorAxis == semiMajorAxis ? 0.0 : semiMajorAxis / (semiMajorAxis - semiMinorAxis);

  SrsPtr srs(new OGRSpatialReference());
  std::string reason;
  {
    QuietGdalErrors quiet;
    if (srs->SetGeogCS(custom.name.c_str(), custom.datumName.c_str(), custom.spheroidName.c_str(),
                       semiMajorAxis, inverseFlattening, SRS_PM_GREENWICH, 0.0, SRS_UA_DEGREE,
                       CPLAtof(SRS_UA_DEGREE_CONV)) != OGRERR_NONE) {
      reason = quiet.FirstMessage();
      srs.reset();
    }
  }
  if (!srs) {
    Raise(ErrorNumber::InvalidArgument,
          WithReason("Cannot make a geographic coordinate system named \"" + custom.name + "\"",
                     reason));
  }
  return SpatialReferenceFactory::Make(std::move(srs), "\"" + custom.name + "\"", &custom);
}

SpatialReferenceKind SpatialReference::Kind() const { return impl_->kind; }
std::string SpatialReference::Name() const { return impl_->name; }
std::string SpatialReference::DatumName() const { return impl_->datumName; }
std::string SpatialReference::SpheroidName() const { return impl_->spheroidName; }

double SpatialReference::SemiMajorAxis() const {
  if (IsUnknown()) {
    Raise(ErrorNumber::InvalidArgument, "An unknown coordinate system has no spheroid");
  }
  return impl_->semiMajor;
}

double SpatialReference::SemiMinorAxis() const {
  if (IsUnknown()) {
    Raise(ErrorNumber::InvalidArgument, "An unknown coordinate system has no spheroid");
  }
  return impl_->semiMinor;
}

SpatialReferencePtr SpatialReference::GeographicCoordinateSystem() const {
  switch (impl_->kind) {
    case SpatialReferenceKind::Geographic:
      return shared_from_this();
    case SpatialReferenceKind::Projected:
      return impl_->geographicBase;
    case SpatialReferenceKind::Unknown:
      break;
  }
  return nullptr;
}

std::string SpatialReference::ToEsriWkt() const { return impl_->esriWkt; }

std::string SpatialReference::ToWkt2() const {
  if (!impl_->srs) return {};
  std::lock_guard lock(impl_->mutex);
  QuietGdalErrors quiet;
  return ExportWkt(*impl_->srs, "WKT2_2019");
}

bool SpatialReference::IsSame(const SpatialReference& other) const {
  if (this == &other) return true;
  if (!impl_->srs || !other.impl_->srs) return !impl_->srs && !other.impl_->srs;
  // PROJ takes two datums of the same name as equivalent whatever their spheroids; systems on
  // different spheroids are never the same here. The tolerance absorbs the rounding of the
  // inverse flattening in a WKT text (far below a millimetre on the Earth).
  const auto near = [](double u, double v) {
    return std::fabs(u - v) <= 1e-10 * std::max(std::fabs(u), std::fabs(v));
  };
  if (impl_->kind != other.impl_->kind || !near(impl_->semiMajor, other.impl_->semiMajor) ||
      !near(impl_->semiMinor, other.impl_->semiMinor)) {
    return false;
  }
  // Data are always in the traditional GIS order (X = east), so the axis order a definition
  // declares does not matter: EPSG:4326 (latitude first) is the same as its ESRI form.
  const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                                 "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
  std::scoped_lock lock(impl_->mutex, other.impl_->mutex);
  QuietGdalErrors quiet;
  return impl_->srs->IsSame(other.impl_->srs.get(), options) != 0;
}

double SpatialReference::XYResolution() const {
  return IsGeographic() ? kGeographicResolution : kOtherResolution;
}
double SpatialReference::FalseOriginX() const {
  return IsGeographic() ? kGeographicOrigin : kOtherOrigin;
}
double SpatialReference::FalseOriginY() const { return FalseOriginX(); }
double SpatialReference::XYTolerance() const { return kToleranceInResolutions * XYResolution(); }

std::int32_t SpatialReference::XYToleranceValid() const {
  const double tolerance = XYTolerance();
  if (!std::isfinite(tolerance)) return kToleranceNotANumber;
  if (!(tolerance > 0) || tolerance < 2 * XYResolution()) return kToleranceTooSmall;
  return kToleranceValid;
}

std::string SpatialReference::LinearUnitName() const {
  if (!IsProjected()) return {};
  // The projected system's own unit is the last UNIT of its WKT1_ESRI form (the geographic
  // base's angular unit comes before it).
  const std::string& wkt = impl_->esriWkt;
  const std::size_t unit = wkt.rfind("UNIT[\"");
  if (unit == std::string::npos) return {};
  const std::size_t begin = unit + 6;
  const std::size_t end = wkt.find('"', begin);
  if (end == std::string::npos) return {};
  const std::string name = wkt.substr(begin, end - begin);
  // Units that GDAL's ESRI form leaves under their EPSG names.
  static const std::pair<const char*, const char*> kEsriNames[] = {
      {"metre", "Meter"},         {"US survey foot", "Foot_US"}, {"foot", "Foot"},
      {"kilometre", "Kilometer"}, {"Clarke's foot", "Foot_Clarke"}, {"British yard (Sears 1922)", "Yard_Sears"},
      {"Indian yard", "Yard_Indian"}, {"link", "Link"}, {"German legal metre", "Meter_German"}};
  for (const auto& [epsgName, esriName] : kEsriNames)
    if (name == epsgName) return esriName;
  return name;
}

void SpatialReference::Snap(double& x, double& y) const {
  const double resolution = XYResolution();
  const double originX = FalseOriginX();
  const double originY = FalseOriginY();
  if (std::isfinite(x)) x = originX + std::round((x - originX) / resolution) * resolution;
  if (std::isfinite(y)) y = originY + std::round((y - originY) / resolution) * resolution;
}

const void* SpatialReference::NativeHandle() const { return impl_->srs.get(); }

namespace {

// This thread's PROJ context for the operations it runs itself: silent, looking for PROJ's data
// where GDAL's own contexts look (search paths set through GDAL), never destroyed (the
// operations made in it live in the thread's cache below, which is never destroyed either).
PJ_CONTEXT* ThreadProjContext() {
  thread_local PJ_CONTEXT* context = [] {
    PJ_CONTEXT* made = proj_context_create();
    proj_log_level(made, PJ_LOG_NONE);
    if (char** paths = OSRGetPROJSearchPaths()) {
      proj_context_set_search_paths(made, CSLCount(paths), paths);
      CSLDestroy(paths);
    }
    return made;
  }();
  return context;
}

// PROJ's operation from one system to the other in the traditional GIS axis order, as GDAL's
// transformation runs it; nullptr where GDAL runs something else, or PROJ finds no single
// operation. GDAL computes the inverse Web Mercator with formulas of its own, so that pair
// keeps GDAL's transformation and its values; webMercator says the operation is one.
PJ* DirectOperation(const OGRSpatialReference& from, const OGRSpatialReference& to,
                    bool& webMercator) {
  webMercator = false;
  const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
  char* fromWkt = nullptr;
  char* toWkt = nullptr;
  const bool exported = from.exportToWkt(&fromWkt, options) == OGRERR_NONE &&
                        to.exportToWkt(&toWkt, options) == OGRERR_NONE;
  PJ_CONTEXT* context = ThreadProjContext();
  PJ* found = exported ? proj_create_crs_to_crs(context, fromWkt, toWkt, nullptr) : nullptr;
  CPLFree(fromWkt);
  CPLFree(toWkt);
  if (found == nullptr) return nullptr;
  PJ* normalized = proj_normalize_for_visualization(context, found);
  proj_destroy(found);
  if (normalized == nullptr) return nullptr;
  const char* definition = proj_pj_info(normalized).definition;
  webMercator =
      definition != nullptr && std::string_view(definition).find("webmerc") != std::string_view::npos;
  if (definition == nullptr || std::string_view(definition).find("proj=") != 0 || webMercator) {
    proj_destroy(normalized);
    return nullptr;
  }
  return normalized;
}

}  // namespace

void SpatialReference::Impl::Transform(bool toGeographic, std::size_t count, double* x, double* y,
                                       int* ok) const {
  if (count == 0) return;
  // This thread's transformations, by system identity and direction: PROJ's operation run
  // straight on the arrays where it is the one GDAL's transformation would run (the same
  // values, without GDAL's handling of every point), GDAL's transformation otherwise. Systems
  // that no longer exist leave their entries behind until the cache is cleared at its size
  // limit. The cache is never destroyed: a thread that ends leaves it behind rather than
  // destroying transformations after their PROJ context has gone.
  struct Transformation {
    TransformationPtr gdal;
    PJ* direct = nullptr;  // owned; never destroyed while the thread lives (see above)
    // GDAL's inverse Web Mercator brings the longitude into range by whole turns, one at a
    // time: for an X of 1e17 that takes seconds, for 1e20 and beyond (or an infinite X) it
    // never ends. Points with an X farther out than kWebMercatorReach are failed instead
    // (no real point lies 25,000 turns round the world).
    bool boundedX = false;
  };
  constexpr double kWebMercatorReach = 1e12;
  thread_local auto& transformations = *new std::unordered_map<std::uint64_t, Transformation>();
  constexpr std::size_t kCacheLimit = 256;
  const std::uint64_t key = id * 2 + (toGeographic ? 1 : 0);
  auto found = transformations.find(key);
  if (found == transformations.end()) {
    QuietGdalErrors quiet;
    Transformation made;
    {
      std::scoped_lock lock(mutex, geographicBase->impl_->mutex);
      const OGRSpatialReference* base = geographicBase->impl_->srs.get();
      // A system and its own geographic base share the datum, so the operation PROJ finds is
      // the bare (inverse) projection with no datum shift.
      bool webMercator = false;
      made.direct = toGeographic ? DirectOperation(*srs, *base, webMercator)
                                 : DirectOperation(*base, *srs, webMercator);
      made.boundedX = webMercator && toGeographic;
      if (made.direct == nullptr)
        made.gdal.reset(toGeographic ? OGRCreateCoordinateTransformation(srs.get(), base)
                                     : OGRCreateCoordinateTransformation(base, srs.get()));
    }
    if (made.direct == nullptr && !made.gdal) {
      Raise(ErrorNumber::InvalidArgument, WithReason("Cannot build the projection between " + name +
                                                         " and " + geographicBase->Name(),
                                                     quiet.FirstMessage()));
    }
    if (transformations.size() >= kCacheLimit) {
      for (auto& [unused, entry] : transformations) proj_destroy(entry.direct);
      transformations.clear();
    }
    found = transformations.emplace(key, std::move(made)).first;
  }
  const Transformation& transformation = found->second;
  if (transformation.direct != nullptr) {
    // PROJ marks a point it cannot transform with infinite values.
    proj_errno_reset(transformation.direct);
    proj_trans_generic(transformation.direct, PJ_FWD, x, sizeof(double), count, y,
                       sizeof(double), count, nullptr, 0, 0, nullptr, 0, 0);
    for (std::size_t i = 0; i < count; ++i)
      ok[i] = x[i] != HUGE_VAL && y[i] != HUGE_VAL ? 1 : 0;
    return;
  }
  QuietGdalErrors quiet;
  OGRCoordinateTransformation* slot = transformation.gdal.get();
  for (std::size_t i = 0; i < count; ++i) ok[i] = 1;
  thread_local std::vector<std::size_t> outOfReach;
  outOfReach.clear();
  if (transformation.boundedX) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!(std::fabs(x[i]) <= kWebMercatorReach)) {
        outOfReach.push_back(i);
        x[i] = 0;
      }
    }
  }
  // Transform takes an int count; split very large batches.
  constexpr std::size_t kChunk = 1u << 20;
  for (std::size_t start = 0; start < count; start += kChunk) {
    const std::size_t n = std::min(kChunk, count - start);
    slot->Transform(static_cast<int>(n), x + start, y + start, nullptr, ok + start);
  }
  for (const std::size_t i : outOfReach) ok[i] = 0;
}

// ---------------------------------------------------------------------------------------------
// Spheroids by code.

namespace {

void SilentProjLog(void*, int, const char*) {}

struct ProjContextDeleter {
  void operator()(PJ_CONTEXT* ctx) const { proj_context_destroy(ctx); }
};
struct PjDeleter {
  void operator()(PJ* pj) const { proj_destroy(pj); }
};

}  // namespace

std::optional<Spheroid> SpatialReference::SpheroidFromCode(std::int32_t code) {
  static std::mutex mutex;
  static std::unique_ptr<PJ_CONTEXT, ProjContextDeleter> context;
  std::lock_guard lock(mutex);
  if (!context) {
    context.reset(proj_context_create());
    if (!context) Raise(ErrorNumber::Automation, "PROJ cannot start (no context)");
    proj_log_func(context.get(), nullptr, &SilentProjLog);
  }
  PJ_CONTEXT* ctx = context.get();
  const std::string codeText = std::to_string(code);
  for (const char* authority : {"EPSG", "ESRI"}) {
    std::unique_ptr<PJ, PjDeleter> ellipsoid(proj_create_from_database(
        ctx, authority, codeText.c_str(), PJ_CATEGORY_ELLIPSOID, false, nullptr));
    if (!ellipsoid) continue;
    double semiMajor = 0, semiMinor = 0, inverseFlattening = 0;
    int semiMinorComputed = 0;
    if (!proj_ellipsoid_get_parameters(ctx, ellipsoid.get(), &semiMajor, &semiMinor,
                                       &semiMinorComputed, &inverseFlattening)) {
      continue;
    }
    Spheroid spheroid;
    spheroid.authority = authority;
    spheroid.code = code;
    const char* name = proj_get_name(ellipsoid.get());
    spheroid.name = name == nullptr ? std::string() : std::string(name);
    spheroid.semiMajorAxis = semiMajor;
    // A sphere (inverse flattening 0) has its semi-minor axis equal to the semi-major axis.
    spheroid.semiMinorAxis = inverseFlattening == 0 ? semiMajor : semiMinor;
    return spheroid;
  }
  return std::nullopt;
}

}  // namespace platform
