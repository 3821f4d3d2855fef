// The ".qmap" map document file: JSON encoding of the document, atomic save, strict load (see
// MapDocumentFile.h for the format and the path rule).
#include "platform/document/MapDocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Written into every file; ReadDocument refuses a file whose format text differs or whose version
// is not exactly kVersion.
constexpr const char* kFormat = "Quillon map document";
constexpr std::int64_t kVersion = 1;
// Deepest nesting of group layers, group elements and geometry bags read from a file.
constexpr int kMaxDepth = 64;

// ---------------------------------------------------------------------------------------------
// Names used in the file.

struct WorkspaceName {
  WorkspaceType type;
  const char* name;
};
// One table serves both ways: WorkspaceText for writing and ReadWorkspace for reading, so a
// workspace type missing here can be neither saved nor loaded.
constexpr WorkspaceName kWorkspaceNames[] = {
    {WorkspaceType::Shapefile, "shapefile"},
    {WorkspaceType::FileGeodatabase, "fileGeodatabase"},
    {WorkspaceType::PersonalGeodatabase, "personalGeodatabase"},
};

struct KindName {
  ElementKind kind;
  const char* name;
};
// Names are written in this order; ReadElement ORs names back in any order, so an element with
// several kinds survives a save and load.
constexpr KindName kKindNames[] = {
    {ElementKind::Marker, "marker"},       {ElementKind::Text, "text"},
    {ElementKind::Line, "line"},           {ElementKind::Picture, "picture"},
    {ElementKind::Circle, "circle"},       {ElementKind::Ellipse, "ellipse"},
    {ElementKind::Rectangle, "rectangle"}, {ElementKind::Polygon, "polygon"},
    {ElementKind::DataGraph, "dataGraph"}, {ElementKind::Group, "group"},
    {ElementKind::Frame, "frame"},
};

// ---------------------------------------------------------------------------------------------
// Symbolic links to a document.

// Most links followed in one chain, as the kernel follows (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// The file a path leads to when its last component is a symbolic link, followed link by link
// (the folders on the way are left as they are): path itself when it is no link; the end of
// the chain, which need not exist, when it is one; nullopt when a link cannot be read or the
// chain is longer than kMaxLinks (a loop).
std::optional<fs::path> LinkTarget(const fs::path& path) {
  // Each round reads one link and resolves it, until the path is no link or kMaxLinks is reached.
  fs::path target = path;
  for (int links = 0;; ++links) {
    std::error_code ec;
    // symlink_status does not follow the link; a path that cannot be looked at, such as a missing
    // file, reads as no link and is returned as it is.
    if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
    // Tested before the next read, so 40 links are followed and a 41st gives nullopt.
    if (links == kMaxLinks) return std::nullopt;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) return std::nullopt;
    // A relative link is resolved from the folder holding the link: /a/doc.qmap linking to
    // ../b/x.qmap gives /a/../b/x.qmap, left unnormalised here.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// ---------------------------------------------------------------------------------------------
// Paths of data.

// Lexically normal, without a trailing separator (except for the root).
fs::path Normal(const fs::path& path) {
  // "/data/roads/" normalises to itself with an empty filename; parent_path then gives
  // "/data/roads". The root "/" has no relative path and is kept.
  fs::path normal = path.lexically_normal();
  if (normal.has_relative_path() && !normal.has_filename()) normal = normal.parent_path();
  return normal;
}

std::string PathForFile(const std::string& dataPath, const fs::path& documentFolder) {
  // An empty data path is written as empty text.
  if (dataPath.empty()) return dataPath;
  // A relative data path is made absolute from the current working folder, not from the document's
  // folder.
  const fs::path absolute = Normal(fs::absolute(fs::path(dataPath)));
  const fs::path relative = absolute.lexically_relative(documentFolder);
  // Data inside the document folder is written relative: folder /maps and data
  // /maps/data/roads.shp give "data/roads.shp". Data in /other gives a result starting with "..",
  // so the absolute path is written; an empty result (different roots) also falls back to it.
  if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  // generic_string uses forward slashes, so the file reads the same on every platform.
  return absolute.generic_string();
}

std::string PathFromFile(const std::string& text, const fs::path& documentFolder) {
  if (text.empty()) return text;
  fs::path path(text);
  // The inverse of PathForFile: relative text is joined to the document's folder, absolute text
  // kept; both are normalised, so "data/./roads.shp" in /maps reads as "/maps/data/roads.shp".
  if (path.is_relative()) path = documentFolder / path;
  return Normal(path).generic_string();
}

// ---------------------------------------------------------------------------------------------
// Writing.

Json Number(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

Json CoordinateJson(const Coordinate& c) {
  // X and Y are always written, as null when not finite. Z is added when Z or M is finite and M
  // only when finite, so a NaN Z with a finite M gives [x, y, null, m] and M stays fourth.
  Json out = Json::array({Number(c.X), Number(c.Y)});
  const bool hasZ = std::isfinite(c.Z), hasM = std::isfinite(c.M);
  if (hasZ || hasM) out.push_back(Number(c.Z));
  if (hasM) out.push_back(Number(c.M));
  return out;
}

Json SegmentJson(const Segment& segment) {
  switch (segment.Type()) {
    case GeometryType::CircularArc: {
      // The static_cast relies on Type() naming the segment's class.
      const auto& arc = static_cast<const CircularArc&>(segment);
      return Json{{"type", "circularArc"},
                  {"center", CoordinateJson(arc.Center())},
                  {"from", CoordinateJson(arc.From())},
                  {"to", CoordinateJson(arc.To())},
                  {"ccw", arc.IsCounterClockwise()}};
    }
    case GeometryType::EllipticArc: {
      const auto& arc = static_cast<const EllipticArc&>(segment);
      return Json{{"type", "ellipticArc"},
                  {"center", CoordinateJson(arc.Center())},
                  {"semiMajor", Number(arc.SemiMajor())},
                  {"minorMajorRatio", Number(arc.MinorMajorRatio())},
                  {"rotation", Number(arc.Rotation())},
                  {"fromAngle", Number(arc.FromAngle())},
                  {"centralAngle", Number(arc.CentralAngle())}};
    }
    case GeometryType::BezierCurve: {
      const auto& curve = static_cast<const BezierCurve&>(segment);
      Json points = Json::array();
      // Exactly four control points are written, which ReadSegment requires on reading.
      for (int i = 0; i < 4; ++i) points.push_back(CoordinateJson(curve.ControlPoint(i)));
      return Json{{"type", "bezier"}, {"points", std::move(points)}};
    }
    // Every other segment type, Line among them, is written as a straight line between its end
    // points.
    default:
      return Json{{"type", "line"},
                  {"from", CoordinateJson(segment.From())},
                  {"to", CoordinateJson(segment.To())}};
  }
}

Json SegmentsJson(const Path& path) {
  Json segments = Json::array();
  for (std::int32_t i = 0; i < path.SegmentCount(); ++i) {
    // A path is written as its segments rather than its vertices, so arcs and curves keep their
    // shape.
    segments.push_back(SegmentJson(path.SegmentAt(i)));
  }
  return segments;
}

Json GeometryJson(const Geometry& geometry) {
  switch (geometry.Type()) {
    case GeometryType::Point:
      return Json{{"type", "point"},
                  {"coords", CoordinateJson(static_cast<const Point&>(geometry).Coords())}};
    case GeometryType::Multipoint: {
      Json points = Json::array();
      for (const auto& c : static_cast<const Multipoint&>(geometry).Coordinates()) {
        points.push_back(CoordinateJson(c));
      }
      return Json{{"type", "multipoint"}, {"points", std::move(points)}};
    }
    case GeometryType::Envelope: {
      const auto& e = static_cast<const Envelope&>(geometry);
      return Json{{"type", "envelope"},
                  {"bounds", Json::array({Number(e.XMin()), Number(e.YMin()), Number(e.XMax()),
                                          Number(e.YMax())})}};
    }
    case GeometryType::Polyline: {
      const auto& polyline = static_cast<const Polyline&>(geometry);
      Json paths = Json::array();
      for (std::int32_t i = 0; i < polyline.PathCount(); ++i) {
        paths.push_back(SegmentsJson(polyline.PathAt(i)));
      }
      return Json{{"type", "polyline"}, {"paths", std::move(paths)}};
    }
    case GeometryType::Polygon: {
      const auto& polygon = static_cast<const Polygon&>(geometry);
      Json rings = Json::array();
      for (std::int32_t i = 0; i < polygon.RingCount(); ++i) {
        rings.push_back(SegmentsJson(polygon.RingAt(i)));
      }
      return Json{{"type", "polygon"}, {"rings", std::move(rings)}};
    }
    case GeometryType::Path:
      return Json{{"type", "path"}, {"segments", SegmentsJson(static_cast<const Path&>(geometry))}};
    case GeometryType::Ring:
      return Json{{"type", "ring"}, {"segments", SegmentsJson(static_cast<const Ring&>(geometry))}};
    case GeometryType::Line:
    // A lone segment uses the same object as inside a path, so ReadGeometry can hand these four
    // type names to ReadSegment.
    case GeometryType::CircularArc:
    case GeometryType::EllipticArc:
    case GeometryType::BezierCurve:
      return SegmentJson(static_cast<const Segment&>(geometry));
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(geometry);
      Json items = Json::array();
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i) {
        const GeometryPtr& item = bag.GeometryAt(i);
        items.push_back(item ? GeometryJson(*item) : Json(nullptr));
      }
      return Json{{"type", "bag"}, {"geometries", std::move(items)}};
    }
    default:
      // Any other geometry type stops the save; SaveMapDocument turns the Error into a save
      // failure for the document's path.
      Raise(ErrorNumber::InvalidArgument, "A geometry of type " +
                                              std::to_string(static_cast<int>(geometry.Type())) +
                                              " cannot be written to a map document");
  }
}

Json ColorJson(const Color& color) {
  // All four channels are written; ReadColor accepts three or four.
  return Json::array({color.red, color.green, color.blue, color.alpha});
}

Json SymbolJson(const Symbol& symbol) {
  // Non-finite widths and sizes are written as null, which ReadSymbol reads back as NaN and
  // StyleOfSymbol replaces by its defaults.
  return Json{
      {"color", ColorJson(symbol.color)},      {"outlineColor", ColorJson(symbol.outlineColor)},
      {"lineWidth", Number(symbol.lineWidth)}, {"markerSize", Number(symbol.markerSize)},
      {"fontFamily", symbol.fontFamily},       {"fontSize", Number(symbol.fontSize)}};
}

Json ElementJson(const GraphicElement& element) {
  Json kinds = Json::array();
  // Every kind the element has is listed by name, in kKindNames order.
  for (const auto& [kind, name] : kKindNames) {
    if (element.HasKind(kind)) kinds.push_back(name);
  }
  Json out{{"kinds", std::move(kinds)},
           {"name", element.Name()},
           {"text", element.Text()},
           {"symbol", SymbolJson(element.Symbol())}};
  // A group writes its children and no geometry; any other element writes a geometry (null when it
  // has none), matching the rules ReadElement enforces.
  if (element.HasKind(ElementKind::Group)) {
    Json children = Json::array();
    for (const auto& child : element.Elements()) children.push_back(ElementJson(*child));
    out["elements"] = std::move(children);
  } else {
    const GeometryPtr geometry = element.Geometry();
    out["geometry"] = geometry ? GeometryJson(*geometry) : Json(nullptr);
  }
  return out;
}

Json GraphicsJson(const GraphicsContainer& container) {
  Json elements = Json::array();
  for (const auto& element : container.Elements()) elements.push_back(ElementJson(*element));
  Json selection = Json::array();
  const auto& all = container.Elements();
  for (const auto& selected : container.SelectedElements()) {
    // The selection is stored as positions in the element list: elements [a, b, c] with b and c
    // selected give [1, 2].
    selection.push_back(std::find(all.begin(), all.end(), selected) - all.begin());
  }
  return Json{{"elements", std::move(elements)}, {"selection", std::move(selection)}};
}

const char* WorkspaceText(WorkspaceType type) {
  for (const auto& entry : kWorkspaceNames) {
    // Linear search of kWorkspaceNames; a type not listed falls through to the Raise below.
    if (entry.type == type) return entry.name;
  }
  Raise(ErrorNumber::InvalidArgument, "Workspace kind " + std::to_string(static_cast<int>(type)) +
                                          " cannot be written to a map document");
}

Json LayerJson(const Layer& layer, const fs::path& folder) {
  // ordered_json keeps insertion order, so the empty placeholder makes "kind" the first member
  // written, before name and visible.
  Json out{{"kind", ""}, {"name", layer.Name()}, {"visible", layer.Visible()}};
  auto plain = [&](const char* kind, const std::string& dataPath, bool valid) {
    out["kind"] = kind;
    out["path"] = PathForFile(dataPath, folder);
    out["valid"] = valid;
  };
  // Tested before FeatureLayer, so an ExtendedFeatureLayer is written as "extendedFeature" with a
  // plain path and its valid flag, whatever it derives from.
  if (auto extended = dynamic_cast<const ExtendedFeatureLayer*>(&layer)) {
    plain("extendedFeature", extended->DataPath(), extended->Valid());
  } else if (auto feature = dynamic_cast<const FeatureLayer*>(&layer)) {
    const DataSource& source = feature->DataSource();
    out["kind"] = "feature";
    out["path"] = PathForFile(source.workspacePath, folder);
    out["workspace"] = WorkspaceText(source.workspaceType);
    out["className"] = source.className;
    // Selected object IDs are written as they are; ReadLayer reads each back within the int32
    // range.
    out["selection"] = feature->SelectedOIDs();
    Json aliases = Json::array();
    for (const auto& [field, alias] : feature->FieldAliases()) {
      aliases.push_back(Json{{"field", field}, {"alias", alias}});
    }
    out["fieldAliases"] = std::move(aliases);
  } else if (auto group = dynamic_cast<const GroupLayer*>(&layer)) {
    out["kind"] = "group";
    Json members = Json::array();
    // Members are written recursively with the same folder; reading refuses group nesting deeper
    // than kMaxDepth.
    for (const auto& member : group->Layers()) members.push_back(LayerJson(*member, folder));
    out["layers"] = std::move(members);
  } else if (auto raster = dynamic_cast<const RasterLayer*>(&layer)) {
    plain("raster", raster->DataPath(), raster->Valid());
  } else if (auto tin = dynamic_cast<const TinLayer*>(&layer)) {
    plain("tin", tin->DataPath(), tin->Valid());
  } else {
    Raise(ErrorNumber::InvalidArgument,
          "The layer '" + layer.Name() + "' is of a kind that cannot be written to a map document");
  }
  // Every kind of feature layer keeps its symbol.
  if (auto feature = dynamic_cast<const FeatureLayer*>(&layer);
      feature && feature->RendererSymbol())
    out["symbol"] = SymbolJson(*feature->RendererSymbol());
  return out;
}

Json VariantJson(const Variant& value) {
  // Each alternative gets a "type" tag that ReadVariant dispatches on.
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return Json{{"type", "empty"}};
        } else if constexpr (std::is_same_v<T, bool>) {
          return Json{{"type", "boolean"}, {"value", v}};
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          return Json{{"type", "long"}, {"value", v}};
        } else if constexpr (std::is_same_v<T, double>) {
          // JSON has no NaN or infinity, so such doubles are written as the three texts
          // ReadVariant recognises.
          if (std::isnan(v)) return Json{{"type", "double"}, {"value", "NaN"}};
          if (std::isinf(v))
            return Json{{"type", "double"}, {"value", v > 0 ? "Infinity" : "-Infinity"}};
          return Json{{"type", "double"}, {"value", v}};
        } else if constexpr (std::is_same_v<T, std::string>) {
          return Json{{"type", "text"}, {"value", v}};
        } else {
          static_assert(std::is_same_v<T, DateTime>);
          // A date is six integers; ReadVariant checks each against its range.
          return Json{{"type", "date"},
                      {"value", Json::array({v.year, v.month, v.day, v.hour, v.minute, v.second})}};
        }
      },
      value);
}

Json DocumentJson(const MapDocument& document, const fs::path& folder) {
  Json maps = Json::array();
  for (const auto& map : document.Maps()) {
    Json layers = Json::array();
    for (const auto& layer : map->Layers(false)) layers.push_back(LayerJson(*layer, folder));
    Json tables = Json::array();
    for (std::int32_t i = 0; i < map->StandaloneTableCount(); ++i) {
      // Tables follow the same path rule as layers and need a workspace type listed in
      // kWorkspaceNames.
      const auto& table = *map->StandaloneTable(i);
      tables.push_back(Json{{"name", table.Name()},
                            {"path", PathForFile(table.DataSource().workspacePath, folder)},
                            {"workspace", WorkspaceText(table.DataSource().workspaceType)},
                            {"className", table.DataSource().className}});
    }
    Json entry{
        {"name", map->Name()},
        {"spatialReference", map->SpatialReference() ? map->SpatialReference()->ToEsriWkt() : ""},
        {"layers", std::move(layers)},
        {"standaloneTables", std::move(tables)},
        {"graphics", GraphicsJson(map->GraphicsContainer())}};
    // The extent is written only when the view has one; ReadMap then restores it.
    if (map->ActiveView().HasExtent()) {
      const Envelope extent = map->ActiveView().Extent();
      entry["extent"] = Json::array({extent.XMin(), extent.YMin(), extent.XMax(), extent.YMax()});
    }
    maps.push_back(std::move(entry));
  }
  Json extensions = Json::array();
  // Each extension is its id with its values; ReadDocument refuses an id listed twice.
  for (const auto& id : document.ExtensionIds()) {
    Json values = Json::array();
    for (const auto& value : document.ExtensionValues(id)) values.push_back(VariantJson(value));
    extensions.push_back(Json{{"id", id}, {"values", std::move(values)}});
  }
  // Built with ordered_json, so format and version lead the file and are the first things
  // ReadDocument checks.
  return Json{
      {"format", kFormat},
      {"version", kVersion},
      {"layoutViewActive", document.IsLayoutViewActive()},
      {"maps", std::move(maps)},
      {"pageLayout", Json{{"graphics", GraphicsJson(document.PageLayout().GraphicsContainer())}}},
      {"extensions", std::move(extensions)}};
}

// ---------------------------------------------------------------------------------------------
// Atomic file writing.

[[noreturn]] void SaveFailure(const std::string& path, const std::string& reason,
                              std::int32_t number = ErrorNumber::Automation) {
  // Every save failure names the path as the caller gave it; the error number is Automation unless
  // stated.
  Raise(number, "Unable to save the map document '" + path + "': " + reason);
}

// The system's text for an errno value, used in failure messages.
std::string SystemText(int error) { return std::strerror(error); }

// Closes and removes the temporary file unless released.
class TemporaryFile {
 public:
  // Takes over the descriptor and the path: the destructor closes the one and removes the other
  // unless Close and Release came first.
  TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TemporaryFile() {
    // Close sets fd_ to -1, so the descriptor is closed only once.
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  // Closes the descriptor; returns the errno of a failed close, 0 on success.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    // errno is read right after close, before anything else can change it.
    return result == 0 ? 0 : errno;
  }
  // After the rename the temporary name is gone; clearing it keeps the destructor from unlinking a
  // path that could be reused.
  void Release() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

// Writes text to the file at path; a symbolic link is followed to the file it leads to, which
// is replaced in its own folder, and the link stays. Messages name path as given.
void WriteFileAtomically(const std::string& path, const std::string& text) {
  std::error_code ec;
  // A path such as "maps/" has no file name and is refused before anything is touched.
  if (fs::path(path).filename().empty()) SaveFailure(path, "the path names no file");
  // Following the link makes the save replace the linked file and leave the link itself in place.
  const std::optional<fs::path> linked = LinkTarget(path);
  if (!linked) {
    SaveFailure(path, "the symbolic link cannot be followed (unreadable, or links in a loop)");
  }
  const fs::path target = *linked;
  const std::string targetPath = target.string();
  fs::path folder = target.parent_path();
  // A bare file name has an empty parent, which stands for the current folder.
  if (folder.empty()) folder = ".";
  if (target.filename().empty()) SaveFailure(path, "the link leads to no file");
  if (!fs::is_directory(folder, ec)) {
    SaveFailure(path, "the folder '" + folder.string() + "' does not exist",
                ErrorNumber::FileNotFound);
  }
  const fs::file_status status = fs::status(target, ec);
  if (fs::is_directory(status)) SaveFailure(path, "a folder of that name is in the way");
  // access checks write permission for the real user; errno from that call fills the message.
  if (fs::exists(status) && ::access(targetPath.c_str(), W_OK) != 0) {
    SaveFailure(path, "the file is read-only (" + SystemText(errno) + ")");
  }

  // A new file beside the target (mode 0666 less the umask, or the old file's mode).
  static std::atomic<unsigned> counter{0};
  int fd = -1;
  std::string temporaryPath;
  // With O_EXCL an existing name fails with EEXIST and the next counter value is tried, up to 100
  // times; any other error stops at once and errno reports it.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporaryPath = (folder / ("." + target.filename().string() + ".tmp-" +
                               std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                        .string();
    // The new file gets mode 0666 less the umask, then the old file's bits below when one exists.
    fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SaveFailure(path, "cannot create a temporary file in the folder '" + folder.string() + "' (" +
                          SystemText(errno) + ")");
  }
  // From here a SaveFailure unwinds through temporary, which closes and removes the half-written
  // file, so the target keeps its old content.
  TemporaryFile temporary(fd, temporaryPath);
  struct stat old {};
  // The old file's permission bits, masked to 07777, are copied so replacing it keeps its mode.
  if (fs::exists(status) && ::stat(targetPath.c_str(), &old) == 0) {
    ::fchmod(fd, old.st_mode & 07777);
  }

  const char* data = text.data();
  std::size_t left = text.size();
  // write may take fewer bytes than asked; the loop goes on from where it stopped, and EINTR
  // retries the same chunk.
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      SaveFailure(path, "writing failed (" + SystemText(errno) + ")");
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // Data reaches the disk before the rename, so the file name never names a file whose content was
  // not yet written.
  if (::fsync(fd) != 0) SaveFailure(path, "flushing to disk failed (" + SystemText(errno) + ")");
  // close can report delayed write errors, so its result is checked before the rename.
  if (const int error = temporary.Close(); error != 0) {
    SaveFailure(path, "closing the file failed (" + SystemText(error) + ")");
  }
  // The temporary file lies in the target's own folder, so rename replaces the target in one step
  // and readers see either the old or the new file.
  if (::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
    SaveFailure(path, "replacing the file failed (" + SystemText(errno) + ")");
  }
  // The temporary name now belongs to the saved document, so it must not be removed.
  temporary.Release();
  // Make the rename itself durable; a folder that cannot be synced changes nothing above.
  if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading.

std::string Child(const std::string& path, const char* key) {
  // Child("", "maps") gives "maps"; Child("maps[0]", "layers") gives "maps[0].layers".
  return path.empty() ? std::string(key) : path + "." + key;
}
std::string Index(const std::string& path, std::size_t index) {
  // Index("maps", 2) gives "maps[2]".
  return path + "[" + std::to_string(index) + "]";
}

// Names the type found, for messages; integers, unsigned numbers and floats all fall to the
// default "a number".
std::string Describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return "a text";
    case Json::value_t::boolean:
      return "a Boolean";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::null:
      return "null";
    default:
      return "a number";
  }
}

// Walks the parsed JSON from the root down. Each read takes a value and its path in the file,
// checks the value's type before taking it, and raises through Fail naming that path, such as
// "maps[0].layers[3].kind". folder_ resolves the relative data paths PathForFile wrote.
class Reader {
 public:
  Reader(std::string file, fs::path folder) : file_(std::move(file)), folder_(std::move(folder)) {}

  [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
    // A message reads "The map document 'f' cannot be read: maps[0].name: missing member", or
    // without the path for the whole file.
    Raise(ErrorNumber::InvalidArgument, "The map document '" + file_ + "' cannot be read: " +
                                            (path.empty() ? problem : path + ": " + problem));
  }
  [[noreturn]] void Expected(const Json& value, const std::string& path,
                             const std::string& what) const {
    Fail(path, "expected " + what + ", found " + Describe(value));
  }

  // Members. Required ones raise when absent; Optional gives nullptr.
  const Json& Member(const Json& object, const char* key, const std::string& path) const {
    auto it = object.find(key);
    // Fail raises, so the member is dereferenced only when found.
    if (it == object.end()) Fail(Child(path, key), "missing member");
    return *it;
  }
  static const Json* Optional(const Json& object, const char* key) {
    auto it = object.find(key);
    // An absent member gives nullptr, while a member present as null gives a pointer to null;
    // callers decide whether null is allowed.
    return it == object.end() ? nullptr : &*it;
  }

  const Json& Object(const Json& value, const std::string& path) const {
    if (!value.is_object()) Expected(value, path, "an object");
    return value;
  }
  const Json& Array(const Json& value, const std::string& path) const {
    if (!value.is_array()) Expected(value, path, "an array");
    return value;
  }
  std::string Text(const Json& value, const std::string& path) const {
    if (!value.is_string()) Expected(value, path, "a text");
    return value.get<std::string>();
  }
  bool Boolean(const Json& value, const std::string& path) const {
    if (!value.is_boolean()) Expected(value, path, "a Boolean");
    return value.get<bool>();
  }
  double Double(const Json& value, const std::string& path) const {
    if (!value.is_number()) Expected(value, path, "a number");
    return value.get<double>();
  }
  // A number or null (NaN).
  double Value(const Json& value, const std::string& path) const {
    // null reads as NaN, the inverse of Number on writing.
    if (value.is_null()) return kNaN;
    if (!value.is_number()) Expected(value, path, "a number or null");
    return value.get<double>();
  }
  std::int64_t Integer(const Json& value, const std::string& path, std::int64_t low,
                       std::int64_t high) const {
    std::int64_t result = 0;
    // A float such as 3.0 is refused as not whole. An unsigned value is compared as unsigned
    // first, since one past the int64 maximum would otherwise come out negative from
    // get<std::int64_t>.
    if (value.is_number_integer()) {
      if (value.is_number_unsigned() &&
          value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
        Fail(path, "the number " + value.dump() + " is out of range (" + std::to_string(low) +
                       " to " + std::to_string(high) + ")");
      }
      result = value.get<std::int64_t>();
    } else {
      Expected(value, path, "a whole number");
    }
    // A colour channel of 256 against 0..255 fails here with both bounds in the message.
    if (result < low || result > high) {
      Fail(path, "the number " + std::to_string(result) + " is out of range (" +
                     std::to_string(low) + " to " + std::to_string(high) + ")");
    }
    return result;
  }
  std::int32_t Int32(const Json& value, const std::string& path) const {
    // The range is checked first, so the cast cannot wrap.
    return static_cast<std::int32_t>(Integer(value, path, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max()));
  }

  std::string DataPath(const Json& value, const std::string& path) const {
    // The stored text becomes an absolute, normal path against the document's folder.
    return PathFromFile(Text(value, path), folder_);
  }

  // -------------------------------------------------------------------------------------------
  // Geometry.

  Coordinate ReadCoordinate(const Json& value, const std::string& path) const {
    Array(value, path);
    // [x, y], [x, y, z] and [x, y, z, m] are accepted; a missing Z or M keeps Coordinate's
    // default.
    if (value.size() < 2 || value.size() > 4) {
      Fail(path,
           "a coordinate has 2 to 4 values (x, y, z, m), found " + std::to_string(value.size()));
    }
    Coordinate c;
    c.X = Value(value[0], Index(path, 0));
    c.Y = Value(value[1], Index(path, 1));
    if (value.size() > 2) c.Z = Value(value[2], Index(path, 2));
    if (value.size() > 3) c.M = Value(value[3], Index(path, 3));
    return c;
  }

  SegmentPtr ReadSegment(const Json& value, const std::string& path) const {
    Object(value, path);
    const std::string type = Text(Member(value, "type", path), Child(path, "type"));
    auto coordinate = [&](const char* key) {
      return ReadCoordinate(Member(value, key, path), Child(path, key));
    };
    auto number = [&](const char* key) {
      return Double(Member(value, key, path), Child(path, key));
    };
    // Every member is read first; the segment's own checks then name the segment.
    auto build = [&](auto make) -> SegmentPtr {
      try {
        return make();
      } catch (const Error& e) {
        // The constructor's own complaint, such as an arc that cannot be built from its points,
        // becomes the problem text after the segment's path.
        Fail(path, e.Description());
      }
    };
    if (type == "line") {
      const Coordinate from = coordinate("from"), to = coordinate("to");
      // build calls the lambda at once, so capturing the locals by reference is enough.
      return build([&] { return std::make_unique<Line>(from, to); });
    }
    if (type == "circularArc") {
      const Coordinate center = coordinate("center"), from = coordinate("from"),
                       to = coordinate("to");
      const bool ccw = Boolean(Member(value, "ccw", path), Child(path, "ccw"));
      return build([&] {
        return std::make_unique<CircularArc>(CircularArc::FromCenter(center, from, to, ccw));
      });
    }
    if (type == "ellipticArc") {
      const Coordinate center = coordinate("center");
      const double semiMajor = number("semiMajor"), ratio = number("minorMajorRatio"),
                   rotation = number("rotation"), fromAngle = number("fromAngle"),
                   centralAngle = number("centralAngle");
      return build([&] {
        return std::make_unique<EllipticArc>(center, semiMajor, ratio, rotation, fromAngle,
                                             centralAngle);
      });
    }
    if (type == "bezier") {
      const std::string pointsPath = Child(path, "points");
      const Json& points = Array(Member(value, "points", path), pointsPath);
      // Exactly four control points are accepted, matching SegmentJson.
      if (points.size() != 4) {
        Fail(pointsPath, "a Bezier curve has 4 points, found " + std::to_string(points.size()));
      }
      Coordinate p[4];
      for (std::size_t i = 0; i < 4; ++i) p[i] = ReadCoordinate(points[i], Index(pointsPath, i));
      return build([&] { return std::make_unique<BezierCurve>(p[0], p[1], p[2], p[3]); });
    }
    // Fail is [[noreturn]], so the function needs no final return.
    Fail(Child(path, "type"), "unknown segment type \"" + type + "\"");
  }

  Path ReadSegments(const Json& value, const std::string& path) const {
    Array(value, path);
    Path result;
    // Segments are added in file order, each read under its own indexed path.
    for (std::size_t i = 0; i < value.size(); ++i)
      result.AddSegment(ReadSegment(value[i], Index(path, i)));
    return result;
  }

  GeometryPtr ReadGeometry(const Json& value, const std::string& path, int depth) const {
    // depth counts bag nesting: the top geometry is read at 0, so bags nested 64 levels deep are
    // read and a 65th level is refused.
    if (depth > kMaxDepth)
      Fail(path, "geometries nested deeper than " + std::to_string(kMaxDepth) + " levels");
    Object(value, path);
    const std::string typePath = Child(path, "type");
    const std::string type = Text(Member(value, "type", path), typePath);
    if (type == "point") {
      return std::make_shared<Point>(
          ReadCoordinate(Member(value, "coords", path), Child(path, "coords")));
    }
    if (type == "multipoint") {
      const std::string pointsPath = Child(path, "points");
      const Json& points = Array(Member(value, "points", path), pointsPath);
      auto multipoint = std::make_shared<Multipoint>();
      for (std::size_t i = 0; i < points.size(); ++i) {
        multipoint->AddPoint(ReadCoordinate(points[i], Index(pointsPath, i)));
      }
      return multipoint;
    }
    if (type == "envelope") {
      const std::string boundsPath = Child(path, "bounds");
      const Json& bounds = Array(Member(value, "bounds", path), boundsPath);
      if (bounds.size() != 4)
        Fail(boundsPath, "an envelope has 4 bounds, found " + std::to_string(bounds.size()));
      // Bounds may be null and then read as NaN.
      return std::make_shared<Envelope>(
          Value(bounds[0], Index(boundsPath, 0)), Value(bounds[1], Index(boundsPath, 1)),
          Value(bounds[2], Index(boundsPath, 2)), Value(bounds[3], Index(boundsPath, 3)));
    }
    if (type == "polyline") {
      const std::string partsPath = Child(path, "paths");
      const Json& parts = Array(Member(value, "paths", path), partsPath);
      auto polyline = std::make_shared<Polyline>();
      for (std::size_t i = 0; i < parts.size(); ++i)
        polyline->AddPath(ReadSegments(parts[i], Index(partsPath, i)));
      return polyline;
    }
    if (type == "polygon") {
      const std::string ringsPath = Child(path, "rings");
      const Json& rings = Array(Member(value, "rings", path), ringsPath);
      auto polygon = std::make_shared<Polygon>();
      for (std::size_t i = 0; i < rings.size(); ++i)
        polygon->AddRing(Ring(ReadSegments(rings[i], Index(ringsPath, i))));
      return polygon;
    }
    if (type == "path") {
      return std::make_shared<Path>(
          ReadSegments(Member(value, "segments", path), Child(path, "segments")));
    }
    if (type == "ring") {
      return std::make_shared<Ring>(
          ReadSegments(Member(value, "segments", path), Child(path, "segments")));
    }
    if (type == "line" || type == "circularArc" || type == "ellipticArc" || type == "bezier") {
      // The segment's ownership moves from the unique_ptr into the shared GeometryPtr.
      return GeometryPtr(ReadSegment(value, path).release());
    }
    if (type == "bag") {
      const std::string itemsPath = Child(path, "geometries");
      const Json& items = Array(Member(value, "geometries", path), itemsPath);
      auto bag = std::make_shared<GeometryBag>();
      // A bag holds no empty entry: null is refused as any other non-object.
      for (std::size_t i = 0; i < items.size(); ++i)
        bag->AddGeometry(ReadGeometry(items[i], Index(itemsPath, i), depth + 1));
      return bag;
    }
    Fail(typePath, "unknown geometry type \"" + type + "\"");
  }

  // -------------------------------------------------------------------------------------------
  // Graphics.

  Color ReadColor(const Json& value, const std::string& path) const {
    Array(value, path);
    // With three values the alpha keeps Color's default.
    if (value.size() != 3 && value.size() != 4) {
      Fail(path, "a colour has 3 or 4 values (red, green, blue, alpha), found " +
                     std::to_string(value.size()));
    }
    auto channel = [&](std::size_t i) {
      // The 0..255 range makes the cast to uint8_t exact.
      return static_cast<std::uint8_t>(Integer(value[i], Index(path, i), 0, 255));
    };
    Color color;
    color.red = channel(0);
    color.green = channel(1);
    color.blue = channel(2);
    if (value.size() == 4) color.alpha = channel(3);
    return color;
  }

  Symbol ReadSymbol(const Json& value, const std::string& path) const {
    Object(value, path);
    // Absent members keep Symbol's defaults, so a file may list only some of them.
    Symbol symbol;
    if (auto v = Optional(value, "color")) symbol.color = ReadColor(*v, Child(path, "color"));
    if (auto v = Optional(value, "outlineColor"))
      symbol.outlineColor = ReadColor(*v, Child(path, "outlineColor"));
    if (auto v = Optional(value, "lineWidth"))
      symbol.lineWidth = Value(*v, Child(path, "lineWidth"));
    if (auto v = Optional(value, "markerSize"))
      symbol.markerSize = Value(*v, Child(path, "markerSize"));
    if (auto v = Optional(value, "fontFamily"))
      symbol.fontFamily = Text(*v, Child(path, "fontFamily"));
    if (auto v = Optional(value, "fontSize")) symbol.fontSize = Value(*v, Child(path, "fontSize"));
    return symbol;
  }

  GraphicElementPtr ReadElement(const Json& value, const std::string& path,
                                const SpatialReferencePtr& reference, int depth) const {
    if (depth > kMaxDepth)
      Fail(path, "group elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
    Object(value, path);
    const std::string kindsPath = Child(path, "kinds");
    const Json& kindNames = Array(Member(value, "kinds", path), kindsPath);
    // An unknown name is refused; a name repeated is harmless, since kinds are ORed.
    ElementKind kinds = ElementKind::None;
    for (std::size_t i = 0; i < kindNames.size(); ++i) {
      const std::string name = Text(kindNames[i], Index(kindsPath, i));
      auto it = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                             [&name](const KindName& entry) { return name == entry.name; });
      if (it == std::end(kKindNames))
        Fail(Index(kindsPath, i), "unknown element kind \"" + name + "\"");
      kinds = kinds | it->kind;
    }
    const bool group = (kinds & ElementKind::Group) != ElementKind::None;
    GeometryPtr geometry;
    // A null geometry reads like an absent one, giving an element without geometry.
    if (auto v = Optional(value, "geometry"); v && !v->is_null()) {
      if (group) Fail(Child(path, "geometry"), "a group element has no geometry of its own");
      // Geometry depth starts again at 0, counted apart from the group element depth.
      geometry = ReadGeometry(*v, Child(path, "geometry"), 0);
      // Map elements take the map's spatial reference; page layout graphics pass nullptr and keep
      // none.
      if (reference) geometry->SetSpatialReference(reference);
    }
    auto element = std::make_shared<GraphicElement>(kinds, std::move(geometry));
    if (auto v = Optional(value, "name")) element->SetName(Text(*v, Child(path, "name")));
    if (auto v = Optional(value, "text")) element->SetText(Text(*v, Child(path, "text")));
    if (auto v = Optional(value, "symbol"))
      element->SetSymbol(ReadSymbol(*v, Child(path, "symbol")));
    if (auto v = Optional(value, "elements")) {
      const std::string childrenPath = Child(path, "elements");
      const Json& children = Array(*v, childrenPath);
      // A non-group element may carry an empty elements array, but none with members.
      if (!group && !children.empty()) Fail(childrenPath, "only a group element holds elements");
      for (std::size_t i = 0; i < children.size(); ++i) {
        // Children are read one level deeper, up to kMaxDepth.
        element->AddElement(ReadElement(children[i], Index(childrenPath, i), reference, depth + 1));
      }
    }
    return element;
  }

  void ReadGraphics(const Json& value, const std::string& path,
                    const SpatialReferencePtr& reference, GraphicsContainer& container) const {
    Object(value, path);
    if (auto v = Optional(value, "elements")) {
      const std::string elementsPath = Child(path, "elements");
      const Json& elements = Array(*v, elementsPath);
      for (std::size_t i = 0; i < elements.size(); ++i) {
        container.AddElement(ReadElement(elements[i], Index(elementsPath, i), reference, 0));
      }
    }
    if (auto v = Optional(value, "selection")) {
      const std::string selectionPath = Child(path, "selection");
      const Json& selection = Array(*v, selectionPath);
      for (std::size_t i = 0; i < selection.size(); ++i) {
        // With no elements the allowed range 0..count-1 would be empty, so this case gets its own
        // message. Elements are read before the selection, so the indices refer to them.
        if (container.ElementCount() == 0)
          Fail(Index(selectionPath, i), "there is no element to select");
        const auto index =
            Integer(selection[i], Index(selectionPath, i), 0, container.ElementCount() - 1LL);
        const auto& element = container.Element(static_cast<std::int32_t>(index));
        // An index repeated in the selection is refused rather than selecting twice.
        if (container.IsElementSelected(element)) {
          Fail(Index(selectionPath, i), "element " + std::to_string(index) + " is selected twice");
        }
        container.SelectElement(element);
      }
    }
  }

  // -------------------------------------------------------------------------------------------
  // Layers and tables.

  WorkspaceType ReadWorkspace(const Json& value, const std::string& path) const {
    const std::string name = Text(value, path);
    for (const auto& entry : kWorkspaceNames) {
      if (name == entry.name) return entry.type;
    }
    // The message lists every name in kWorkspaceNames.
    Fail(path, "unknown workspace kind \"" + name +
                   "\" (expected \"shapefile\", \"fileGeodatabase\" or \"personalGeodatabase\")");
  }

  DataSource ReadDataSource(const Json& value, const std::string& path) const {
    DataSource source;
    // path, workspace and className are all required; the path is resolved against the document's
    // folder.
    source.workspacePath = DataPath(Member(value, "path", path), Child(path, "path"));
    source.workspaceType =
        ReadWorkspace(Member(value, "workspace", path), Child(path, "workspace"));
    source.className = Text(Member(value, "className", path), Child(path, "className"));
    return source;
  }

  LayerPtr ReadLayer(const Json& value, const std::string& path, int depth) const {
    if (depth > kMaxDepth)
      Fail(path, "group layers nested deeper than " + std::to_string(kMaxDepth) + " levels");
    Object(value, path);
    const std::string kindPath = Child(path, "kind");
    const std::string kind = Text(Member(value, "kind", path), kindPath);
    const std::string name = Text(Member(value, "name", path), Child(path, "name"));
    LayerPtr layer;
    auto plainPath = [&] { return DataPath(Member(value, "path", path), Child(path, "path")); };
    // A plain layer is valid only when the file says so, its path is not empty and the path exists
    // now; data moved since saving reads as invalid, and an error while checking counts as
    // missing.
    auto plainValid = [&](const std::string& dataPath) {
      std::error_code ec;
      return Boolean(Member(value, "valid", path), Child(path, "valid")) && !dataPath.empty() &&
             fs::exists(dataPath, ec);
    };
    if (kind == "feature") {
      auto feature = std::make_shared<FeatureLayer>(ReadDataSource(value, path), name);
      feature->SetName(name);
      if (auto v = Optional(value, "selection")) {
        const std::string selectionPath = Child(path, "selection");
        const Json& oids = Array(*v, selectionPath);
        std::vector<std::int32_t> selected;
        for (std::size_t i = 0; i < oids.size(); ++i)
          selected.push_back(Int32(oids[i], Index(selectionPath, i)));
        feature->SetSelectedOIDs(selected);
      }
      if (auto v = Optional(value, "fieldAliases")) {
        const std::string aliasesPath = Child(path, "fieldAliases");
        const Json& aliases = Array(*v, aliasesPath);
        for (std::size_t i = 0; i < aliases.size(); ++i) {
          const std::string entryPath = Index(aliasesPath, i);
          Object(aliases[i], entryPath);
          // Aliases are applied in file order, each entry needing both field and alias.
          feature->SetFieldAlias(
              Text(Member(aliases[i], "field", entryPath), Child(entryPath, "field")),
              Text(Member(aliases[i], "alias", entryPath), Child(entryPath, "alias")));
        }
      }
      layer = feature;
    } else if (kind == "group") {
      auto group = std::make_shared<GroupLayer>(name);
      if (auto v = Optional(value, "layers")) {
        const std::string membersPath = Child(path, "layers");
        const Json& members = Array(*v, membersPath);
        for (std::size_t i = 0; i < members.size(); ++i) {
          // Members are read one level deeper; top-level layers enter at 0.
          group->Add(ReadLayer(members[i], Index(membersPath, i), depth + 1));
        }
      }
      layer = group;
    } else if (kind == "raster" || kind == "tin" || kind == "extendedFeature") {
      const std::string dataPath = plainPath();
      const bool valid = plainValid(dataPath);
      if (kind == "raster") {
        layer = std::make_shared<RasterLayer>(name, dataPath, valid);
      } else if (kind == "tin") {
        layer = std::make_shared<TinLayer>(name, dataPath, valid);
      } else {
        layer = std::make_shared<ExtendedFeatureLayer>(name, dataPath, valid);
      }
    } else {
      // Fail raises, so layer is set once the chain is passed.
      Fail(kindPath, "unknown layer kind \"" + kind + "\"");
    }
    // The symbol is read for any layer that is a FeatureLayer and ignored for others.
    if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer)) {
      if (auto v = Optional(value, "symbol"))
        feature->SetRendererSymbol(ReadSymbol(*v, Child(path, "symbol")));
    }
    // An absent visible member keeps the layer's own default.
    if (auto v = Optional(value, "visible")) layer->SetVisible(Boolean(*v, Child(path, "visible")));
    return layer;
  }

  StandaloneTablePtr ReadTable(const Json& value, const std::string& path) const {
    Object(value, path);
    const std::string name = Text(Member(value, "name", path), Child(path, "name"));
    auto table = std::make_shared<StandaloneTable>(ReadDataSource(value, path), name);
    table->SetName(name);
    return table;
  }

  MapPtr ReadMap(const Json& value, const std::string& path) const {
    Object(value, path);
    auto map = std::make_shared<Map>(Text(Member(value, "name", path), Child(path, "name")));
    if (auto v = Optional(value, "spatialReference")) {
      const std::string wkt = Text(*v, Child(path, "spatialReference"));
      if (!wkt.empty()) {
        // A spatial reference that cannot be built from the text is reported at spatialReference.
        try {
          map->SetSpatialReference(SpatialReference::FromWkt(wkt));
        } catch (const Error& e) {
          Fail(Child(path, "spatialReference"), e.Description());
        }
      }
    }
    if (auto v = Optional(value, "layers")) {
      const std::string layersPath = Child(path, "layers");
      const Json& layers = Array(*v, layersPath);
      for (std::size_t i = 0; i < layers.size(); ++i) {
        // Each layer is appended at the current count, so file order becomes map order.
        map->AddLayerAt(ReadLayer(layers[i], Index(layersPath, i), 0), map->LayerCount());
      }
    }
    if (auto v = Optional(value, "standaloneTables")) {
      const std::string tablesPath = Child(path, "standaloneTables");
      const Json& tables = Array(*v, tablesPath);
      for (std::size_t i = 0; i < tables.size(); ++i) {
        map->AddStandaloneTable(ReadTable(tables[i], Index(tablesPath, i)));
      }
    }
    if (auto v = Optional(value, "graphics")) {
      // Graphics are read after the spatial reference is set, so their geometries receive it.
      ReadGraphics(*v, Child(path, "graphics"), map->SpatialReference(), map->GraphicsContainer());
    }
    if (auto v = Optional(value, "extent")) {
      const std::string extentPath = Child(path, "extent");
      const Json& bounds = Array(*v, extentPath);
      if (bounds.size() != 4)
        Fail(extentPath, "an extent has 4 bounds, found " + std::to_string(bounds.size()));
      double b[4];
      for (std::size_t i = 0; i < 4; ++i) b[i] = Double(bounds[i], Index(extentPath, i));
      // A degenerate extent with min equal to max is accepted; only a minimum beyond its maximum
      // is refused.
      if (!(b[0] <= b[2] && b[1] <= b[3]))
        Fail(extentPath, "the extent's minimum lies beyond its maximum");
      map->ActiveView().SetExtent(Envelope(b[0], b[1], b[2], b[3]));
    }
    return map;
  }

  Variant ReadVariant(const Json& value, const std::string& path) const {
    Object(value, path);
    const std::string typePath = Child(path, "type");
    const std::string type = Text(Member(value, "type", path), typePath);
    // empty needs no value member; every other type requires one.
    if (type == "empty") return Variant();
    const std::string valuePath = Child(path, "value");
    const Json& v = Member(value, "value", path);
    if (type == "double") {
      if (v.is_string()) {
        const std::string text = v.get<std::string>();
        // These are the three texts VariantJson writes for non-finite doubles.
        if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity") return std::numeric_limits<double>::infinity();
        if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
        Fail(valuePath,
             "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\", found \"" + text + "\"");
      }
      return Double(v, valuePath);
    }
    if (type == "long") return Int32(v, valuePath);
    if (type == "text") return Text(v, valuePath);
    if (type == "boolean") return Boolean(v, valuePath);
    if (type == "date") {
      Array(v, valuePath);
      if (v.size() != 6) {
        Fail(valuePath, "a date has 6 values (year, month, day, hour, minute, second), found " +
                            std::to_string(v.size()));
      }
      // Year -9999..9999, month 1..12, day 1..31, hour 0..23, minute and second 0..59.
      constexpr std::int64_t kLow[6] = {-9999, 1, 1, 0, 0, 0};
      constexpr std::int64_t kHigh[6] = {9999, 12, 31, 23, 59, 59};
      int parts[6];
      for (std::size_t i = 0; i < 6; ++i) {
        parts[i] = static_cast<int>(Integer(v[i], Index(valuePath, i), kLow[i], kHigh[i]));
      }
      return DateTime{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
    }
    Fail(typePath, "unknown value type \"" + type +
                       "\" (expected double, long, text, boolean, date or empty)");
  }

  std::shared_ptr<MapDocument> ReadDocument(const Json& root) const {
    Object(root, "");
    // The format is checked before the version, so some other JSON file fails on format first.
    const std::string format = Text(Member(root, "format", ""), "format");
    if (format != kFormat) Fail("format", "not a map document (format \"" + format + "\")");
    // Version 0 or below fails the range check; above kVersion fails with the "newer" message.
    const auto version = Integer(Member(root, "version", ""), "version", 1,
                                 std::numeric_limits<std::int32_t>::max());
    if (version != kVersion) {
      Fail("version", "version " + std::to_string(version) + " is newer than this program reads (" +
                          std::to_string(kVersion) + ")");
    }
    auto document = std::make_shared<MapDocument>();
    const Json& maps = Array(Member(root, "maps", ""), "maps");
    // A document without maps is refused.
    if (maps.empty()) Fail("maps", "a map document holds at least one map");
    std::vector<MapPtr> read;
    for (std::size_t i = 0; i < maps.size(); ++i)
      read.push_back(ReadMap(maps[i], Index("maps", i)));
    // Every map is read before ReplaceMaps, and any failure raises before the document leaves this
    // function.
    document->ReplaceMaps(std::move(read));
    if (auto v = Optional(root, "pageLayout")) {
      Object(*v, "pageLayout");
      if (auto g = Optional(*v, "graphics")) {
        // Page layout graphics have no spatial reference.
        ReadGraphics(*g, "pageLayout.graphics", nullptr,
                     document->PageLayout().GraphicsContainer());
      }
    }
    if (auto v = Optional(root, "layoutViewActive")) {
      document->SetLayoutViewActive(Boolean(*v, "layoutViewActive"));
    }
    if (auto v = Optional(root, "extensions")) {
      const Json& extensions = Array(*v, "extensions");
      for (std::size_t i = 0; i < extensions.size(); ++i) {
        const std::string entryPath = Index("extensions", i);
        Object(extensions[i], entryPath);
        const std::string id = Text(Member(extensions[i], "id", entryPath), Child(entryPath, "id"));
        // An id listed twice is refused instead of its values being overwritten.
        if (document->HasExtensionValues(id))
          Fail(Child(entryPath, "id"), "the ID \"" + id + "\" is listed twice");
        const std::string valuesPath = Child(entryPath, "values");
        const Json& values = Array(Member(extensions[i], "values", entryPath), valuesPath);
        VariantArray array;
        for (std::size_t k = 0; k < values.size(); ++k)
          array.Add(ReadVariant(values[k], Index(valuesPath, k)));
        document->SetExtensionValues(id, std::move(array));
      }
    }
    // Loading ends with the document marked unchanged.
    document->SetChanged(false);
    return document;
  }

 private:
  std::string file_;
  fs::path folder_;
};

// Finds where a JSON text that the parser refused beyond its grammar (a number outside a double's
// range, "1e400") went wrong: read again without building anything, it follows the members and
// elements down to the refused value and keeps their path ("maps[0].graphics.selection[2]")
// and the value's text.
class PlaceFinder : public nlohmann::json_sax<Json> {
 public:
  // Each scalar counts as one element of an enclosing array.
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override {
    // Each object or array opens a frame; its path part comes from the key or the index.
    frames_.push_back(Frame{false, 0, {}});
    return true;
  }
  bool key(string_t& name) override {
    // The key names the member now being read, so the path can name it.
    frames_.back().key = name;
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    // A closed container counts as one value of its parent.
    return Value();
  }
  bool start_array(std::size_t) override {
    frames_.push_back(Frame{true, 0, {}});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return Value();
  }
  // The path is built from the open frames: object key "maps", array index 0, object key "extent",
  // array index 2 give "maps[0].extent[2]"; the index counts elements already read, so it is the
  // failing element's own position. Returning false stops the parse.
  bool parse_error(std::size_t, const std::string& token, const Json::exception&) override {
    found_ = true;
    path_.clear();
    for (const Frame& frame : frames_) {
      // An object frame with no key yet adds nothing to the path.
      path_ = frame.array ? Index(path_, frame.index)
                          : (frame.key.empty() ? path_ : Child(path_, frame.key.c_str()));
    }
    token_ = token;
    return false;
  }

  bool Found() const { return found_; }
  const std::string& Path() const { return path_; }
  const std::string& Token() const { return token_; }

 private:
  struct Frame {
    bool array;
    std::size_t index;  // arrays: elements read so far
    std::string key;    // objects: the member being read
  };
  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  std::vector<Frame> frames_;
  bool found_ = false;
  std::string path_;
  std::string token_;
};

// The folder of the document's file: for a symbolic link, the folder of the file it leads to.
fs::path DocumentFolder(const std::string& path) {
  // An unreadable link or a loop falls back to the path as given.
  const fs::path file = LinkTarget(path).value_or(fs::path(path));
  // A relative path is made absolute from the working folder: "doc.qmap" in /home/x gives /home/x.
  return Normal(fs::absolute(file).parent_path());
}

}  // namespace

void SaveMapDocument(const MapDocument& document, const std::string& path) {
  // An empty path fails before any encoding is done.
  if (path.empty()) SaveFailure(path, "no file name was given");
  std::string text;
  try {
    // The whole text is built, indented by two spaces with a final newline, before any file is
    // touched, so an encoding failure leaves the old file as it was.
    text = DocumentJson(document, DocumentFolder(path)).dump(2) + "\n";
  } catch (const Error& e) {
    // An Error here comes from encoding, such as a layer or geometry kind that cannot be written.
    SaveFailure(path, e.Description());
  } catch (const std::exception& e) {
    // Other exceptions include the JSON library's, which dump raises for text that is not valid
    // UTF-8.
    SaveFailure(path, e.what());
  }
  WriteFileAtomically(path, text);
}

std::shared_ptr<MapDocument> LoadMapDocument(const std::string& path) {
  std::error_code ec;
  // An error while checking counts as a missing file.
  if (path.empty() || !fs::exists(path, ec)) {
    Raise(ErrorNumber::FileNotFound, "The map document '" + path + "' does not exist");
  }
  if (fs::is_directory(path, ec)) {
    Raise(ErrorNumber::InvalidArgument, "The map document '" + path + "' is a folder, not a file");
  }
  // Binary mode hands the bytes to the parser unchanged.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    Raise(ErrorNumber::Automation,
          "The map document '" + path + "' cannot be opened: " + SystemText(errno));
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    Raise(ErrorNumber::Automation,
          "The map document '" + path + "' cannot be read: " + SystemText(errno));
  }
  // The reader is built before parsing, so parse failures use its message naming the file.
  const Reader reader(path, DocumentFolder(path));
  Json root;
  try {
    root = Json::parse(buffer.str());
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // The library's bracketed exception id is stripped, keeping only the text after "] ".
    if (auto close = what.find("] ");
        what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
      what = what.substr(close + 2);
    }
    reader.Fail("", "not a JSON text (" + what + ")");
  } catch (const Json::exception& e) {
    // A value the parser cannot hold: a number beyond a double's range ("1e400").
    PlaceFinder finder;
    // This second pass builds nothing; it only locates the value the first parse could not hold.
    Json::sax_parse(buffer.str(), &finder);
    // When the pass finds no place, the library's own message is reported.
    if (!finder.Found())
      reader.Fail("", std::string("not a readable JSON text (") + e.what() + ")");
    reader.Fail(finder.Path(), "the number " + finder.Token() +
                                   " is beyond the range of a double (at most about 1.8e308)");
  }
  std::shared_ptr<MapDocument> document;
  try {
    document = reader.ReadDocument(root);
  } catch (const Json::exception& e) {
    // Each member's type is tested before its value is taken; this is a safety net only.
    reader.Fail("", std::string("a member could not be read (") + e.what() + ")");
  }
  // The file path is set only after a complete, successful read.
  document->SetFilePath(path);
  return document;
}

}  // namespace platform
