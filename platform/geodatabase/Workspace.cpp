// Workspaces, their factories and the class catalogue of each workspace kind.
//
// Shapefile folders: every "<name>.shp" (extension in any letter case) is a feature class and
// every "<name>.dbf" without a .shp beside it a dBASE table; each is opened as its own GDAL
// dataset when first used, after checks that GDAL does not make itself (the .shx and .dbf are
// present, the .shp and .shx are not cut short, the .dbf has one record per shape). File
// geodatabases are one GDAL dataset (OpenFileGDB); feature datasets are the driver's groups.
// Personal geodatabases open read-only through the PGeo driver where the machine has an MDB
// ODBC driver.
#include "platform/geodatabase/Workspace.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/core/Containers.h"
#include "platform/geodatabase/GeodatabaseWrites.h"
#include "platform/geodatabase/Internal.h"
#include "platform/geodatabase/OgrGeometry.h"

namespace fs = std::filesystem;

namespace platform {

namespace detail {

namespace {

// Each list names the one GDAL driver a workspace kind is opened with. OpenVector takes these
// lists, and the trailing nullptr ends each one, as GDAL's allowed-driver lists require.
const char* const kShapefileDrivers[] = {"ESRI Shapefile", nullptr};
const char* const kFileGdbDrivers[] = {"OpenFileGDB", nullptr};
const char* const kPersonalGdbDrivers[] = {"PGeo", nullptr};

// The size test comes first because it keeps the subtraction from wrapping around when the suffix
// is longer than the text. Without it, substr would throw. For example, "a.s" against ".shp" gives
// false.
bool EndsWithIgnoreCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// The loop stops at one character, so a root "/" is kept and does not become empty. For example,
// "dir//" becomes "dir" and "C:\\data\\" becomes "C:\\data".
std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

bool IsDirectory(const std::string& path) {
  // The error_code overload makes a missing or unreachable path count as no directory instead of
  // throwing.
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// How a workspace of that type is named in messages.
std::string KindName(WorkspaceType type) {
  // Every enumerator returns inside the switch. The return after it is reached only by a value
  // cast into WorkspaceType outside its enumerators.
  switch (type) {
    case WorkspaceType::Shapefile:
      return "shapefile folder";
    case WorkspaceType::FileGeodatabase:
      return "file geodatabase";
    case WorkspaceType::PersonalGeodatabase:
      return "personal geodatabase";
  }
  return "workspace";
}

}  // namespace

bool IsFile(const std::string& path) {
  // The error_code overload turns a missing path or a failed status check into false. Directories
  // and other non-regular files give false as well.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// access checks the process's real user against the file's permissions. For a folder, W_OK is the
// permission that lets files be created and removed in it, and that is what shapefile creation
// checks here.
bool CanWrite(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

namespace {
// This is the read counterpart of CanWrite. It is used before any file is opened, so that a
// permission problem gets its own message instead of a GDAL error.
bool CanRead(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// The main .shp header and the .shx entries store their integers most significant byte first. For
// example, the bytes 00 00 01 00 read as 256.
std::uint32_t ReadBigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}
// dBASE headers store their counts least significant byte first. For example, the bytes 10 00 00
// 00 read as 16.
std::uint32_t ReadLittleEndian32(const unsigned char* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
         p[0];
}
std::uint16_t ReadLittleEndian16(const unsigned char* p) {
  // p[1] is promoted to int before the shift, so the shift cannot overflow. The result is narrowed
  // back to 16 bits: the bytes 61 00 give 97.
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// ReadBytes opens the file anew on each call. A seek past the end, or a file shorter than offset +
// count, leaves gcount below count, so the call returns true only when every requested byte was
// read.
bool ReadBytes(const std::string& path, std::uintmax_t offset, unsigned char* out,
               std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
  return static_cast<std::size_t>(in.gcount()) == count;
}

std::uintmax_t FileSize(const std::string& path) {
  // A missing or unreadable file reports size 0 instead of raising. The callers' minimum-size
  // checks (100 bytes for .shp and .shx, 32 for .dbf) then turn that into a "cut short" problem.
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// The file of `base` + extension in the folder, extension matched in any letter case ("" when
// there is none).
std::string SidecarPath(const std::string& folder, const std::string& base,
                        const std::string& ext) {
  // The exact-case name is tried first, so the common case costs one stat and no folder scan.
  const std::string exact = folder + "/" + base + ext;
  if (IsFile(exact)) return exact;
  std::error_code ec;
  // Only the extension is compared ignoring case; the base must match exactly and the lengths must
  // be equal. With base "roads" and ".shp", "roads.SHP" matches but "Roads.shp" and
  // "roads.shp.xml" do not. A folder that cannot be listed leaves ec set and the loop empty, so ""
  // is returned.
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    const std::string file = item.path().filename().string();
    if (file.size() == base.size() + ext.size() && file.compare(0, base.size(), base) == 0 &&
        EqualsIgnoreCase(file.substr(base.size()), ext))
      return item.path().string();
  }
  return {};
}

// Checks a shapefile's three files against each other; returns a problem text or "".
std::string CheckShapefileFiles(const std::string& folder, const std::string& base) {
  const std::string shp = SidecarPath(folder, base, ".shp");
  const std::string shx = SidecarPath(folder, base, ".shx");
  const std::string dbf = SidecarPath(folder, base, ".dbf");
  const std::string where = "The shapefile '" + base + "' in " + folder;
  // The checks run from the cheapest to the costliest: files present, then readable, then headers
  // against sizes, then the .dbf record count against the shape count. The first problem found is
  // the one reported.
  if (shx.empty()) return where + " has no index file (" + base + ".shx); it cannot be read";
  if (dbf.empty()) return where + " has no attribute file (" + base + ".dbf); it cannot be read";
  for (const auto& file : {shp, shx, dbf})
    if (!CanRead(file)) return where + " cannot be read: no permission to read " + file;

  // The main .shp header is a fixed 100 bytes. It is read whole only after the size check, because
  // the || short-circuits.
  unsigned char header[100];
  const std::uintmax_t shpSize = FileSize(shp);
  // A file shorter than the header, or one whose first four bytes do not hold the shapefile file
  // code, is rejected as not being a shapefile at all.
  if (shpSize < 100 || !ReadBytes(shp, 0, header, 100) || ReadBigEndian32(header) != 9994)
    return where + " is damaged: " + shp + " is not a shapefile (header missing or cut short)";
  // Bytes 24 to 27 give the file length in 16-bit words, hence the doubling. A header saying 60
  // words (120 bytes) on a 110-byte file is rejected. A file longer than its header says passes
  // this test.
  if (std::uintmax_t{ReadBigEndian32(header + 24)} * 2 > shpSize)
    return where + " is damaged: " + shp + " is cut short (" + std::to_string(shpSize) +
           " bytes, its header says " +
           std::to_string(std::uintmax_t{ReadBigEndian32(header + 24)} * 2) + ")";

  const std::uintmax_t shxSize = FileSize(shx);
  // The index is the 100-byte header followed by one 8-byte entry per shape. 140 bytes means 5
  // shapes, while 141 bytes is rejected as cut short.
  if (shxSize < 100 || (shxSize - 100) % 8 != 0)
    return where + " is damaged: the index file " + shx + " is cut short";
  const std::uintmax_t shapes = (shxSize - 100) / 8;
  // An empty index has no entry to check against the .shp, so only the .dbf record count still has
  // to be zero.
  if (shapes > 0) {
    unsigned char record[8];
    // Only the last entry is read: its offset and content length, both in 16-bit words. The shape
    // ends at offset×2, plus the 8-byte record header, plus length×2. Offset 50 and length 10 give
    // 100 + 8 + 20 = 128, so the .shp must hold at least 128 bytes.
    if (!ReadBytes(shx, 100 + (shapes - 1) * 8, record, 8))
      return where + " is damaged: the index file " + shx + " cannot be read";
    const std::uintmax_t end = std::uintmax_t{ReadBigEndian32(record)} * 2 + 8 +
                               std::uintmax_t{ReadBigEndian32(record + 4)} * 2;
    if (end > shpSize)
      return where + " is damaged: " + shp + " is cut short (its last shape ends at byte " +
             std::to_string(end) + " of " + std::to_string(shpSize) + ")";
  }

  // A dBASE header is at least 32 bytes. Its first 12 bytes hold the record count (bytes 4–7), the
  // header length (8–9) and the record length (10–11).
  unsigned char dbfHeader[12];
  const std::uintmax_t dbfSize = FileSize(dbf);
  if (dbfSize < 32 || !ReadBytes(dbf, 0, dbfHeader, 12))
    return where + " is damaged: the attribute file " + dbf + " is cut short";
  // The bytes the records need are the header length plus count × record length. For example, a
  // 97-byte header with 3 records of 21 bytes needs 160. The end-of-file byte is not counted, so a
  // file without it still passes.
  const std::uintmax_t records = ReadLittleEndian32(dbfHeader + 4);
  const std::uintmax_t needed = std::uintmax_t{ReadLittleEndian16(dbfHeader + 8)} +
                                records * ReadLittleEndian16(dbfHeader + 10);
  // The count comparison comes before the size check, so a table with a different number of rows
  // reports both counts instead of only "cut short".
  if (records != shapes)
    return where + " is damaged: it has " + std::to_string(shapes) +
           " shapes but its attribute file " + dbf + " has " + std::to_string(records) + " records";
  if (needed > dbfSize) return where + " is damaged: the attribute file " + dbf + " is cut short";
  return {};
}

GeometryType ShapeTypeOf(OGRwkbGeometryType type) {
  // wkbFlatten drops the Z and M flags, so a line string with Z maps like a plain one. Curve types
  // fold into Polyline or Polygon. Everything else maps to Null, including collections, unknown
  // and none, and OpenFeatureClass refuses Null classes.
  switch (wkbFlatten(type)) {
    case wkbPoint:
      return GeometryType::Point;
    case wkbMultiPoint:
      return GeometryType::Multipoint;
    case wkbLineString:
    case wkbMultiLineString:
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbMultiCurve:
      return GeometryType::Polyline;
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
      return GeometryType::Polygon;
    default:
      return GeometryType::Null;
  }
}

// CheckGeodatabaseName compares these against the whole name ignoring case. "select" is refused,
// but "SELECTED" is allowed.
constexpr std::array<const char*, 28> kReservedWords = {
    "ADD", "ALTER", "AND",    "BETWEEN", "BY",     "COLUMN", "CREATE", "DELETE", "DROP", "EXISTS",
    "FOR", "FROM",  "GROUP",  "IN",      "INSERT", "INTO",   "IS",     "LIKE",   "NOT",  "NULL",
    "OR",  "ORDER", "SELECT", "SET",     "TABLE",  "UPDATE", "VALUES", "WHERE"};

// The rules are checked in a fixed order: empty, first character, every character, length,
// reserved word. The first failure raises, so "1_x" is reported for its first character even if it
// is also too long.
void CheckGeodatabaseName(const std::string& name, const char* what, std::size_t maxLength) {
  const std::string quoted = std::string(what) + " name '" + name + "'";
  if (name.empty())
    Raise(ErrorNumber::InvalidArgument, std::string("A ") + what + " name is empty");
  // The byte is cast to unsigned char before isalpha, because a negative char is outside what
  // isalpha accepts. The > 127 test also refuses letters that a locale might count beyond ASCII.
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (!std::isalpha(first) || first > 127)
    Raise(ErrorNumber::InvalidArgument,
          "The " + quoted + " is not valid in a geodatabase: it must start with a letter");
  // Every byte is checked, the first included. Every byte of a multibyte UTF-8 character is above
  // 127, so any non-ASCII name is refused here.
  for (unsigned char c : name)
    if (c > 127 || !(std::isalnum(c) || c == '_'))
      Raise(ErrorNumber::InvalidArgument,
            "The " + quoted +
                " is not valid in a geodatabase: only letters, digits and underscores are allowed");
  // The length counts bytes. Names reaching this point are pure ASCII, so bytes and characters
  // agree.
  if (name.size() > maxLength)
    Raise(ErrorNumber::InvalidArgument, "The " + quoted +
                                            " is too long for a geodatabase (at most " +
                                            std::to_string(maxLength) + " characters)");
  for (const char* word : kReservedWords)
    if (EqualsIgnoreCase(name, word))
      Raise(ErrorNumber::InvalidArgument,
            "The " + quoted + " is a reserved word of the geodatabase");
}

}  // namespace

// Removes the shapefile or dBASE table `base` and every file beside it that belongs to it:
// the main file first (so that a failure leaves at most orphaned sidecars, never half a
// dataset), then the others.
void RemoveShapefileFiles(const std::string& folder, const std::string& base,
                          const std::string& mainExt) {
  // The set holds the extensions that follow the base and its dot, compared after FoldCase.
  // Multi-part ones such as "shp.xml" match the whole rest of the name.
  static const std::set<std::string> kSidecars = {
      "shp", "shx", "dbf", "prj", "cpg", "sbn", "sbx",     "qix",     "fbn",    "fbx",
      "ain", "aih", "atx", "ixs", "mxs", "qpj", "shp.xml", "dbf.xml", "shx.xml"};
  std::vector<fs::path> others;
  fs::path main;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    const std::string file = item.path().filename().string();
    // The name must be exactly the base followed by a dot. This keeps "roads_old.shp" from being
    // taken as part of "roads". The base is compared case-sensitively.
    if (file.size() <= base.size() + 1 || file.compare(0, base.size(), base) != 0 ||
        file[base.size()] != '.')
      continue;
    const std::string rest = FoldCase(file.substr(base.size() + 1));
    // Attribute index files are accepted under any name ending in ".atx" with something before it,
    // such as "roads.name.atx". The bare "atx" is already in the set.
    const bool attributeIndex = rest.size() > 4 && rest.ends_with(".atx");
    if (!kSidecars.contains(rest) && !attributeIndex) continue;
    // mainExt is compared with the folded rest of the name, so callers pass it in that form, as
    // "shp" is passed for shapefiles.
    if (rest == mainExt)
      main = item.path();
    else
      others.push_back(item.path());
  }
  // When the main file cannot be removed, the call raises before any sidecar has been touched, so
  // the dataset is left whole.
  if (!main.empty() && !fs::remove(main, ec))
    Raise(ErrorNumber::Automation,
          "The file " + main.string() + " could not be deleted: " + ec.message());
  // Failures to remove sidecars are ignored. ec is simply overwritten.
  for (const auto& path : others) fs::remove(path, ec);
}

// ---- names and fields ------------------------------------------------------------------------

void CheckClassName(const std::string& name, WorkspaceType type) {
  // Shapefile names follow file-name rules only. A slash or NUL cannot be part of a file name. A
  // leading dot would make a hidden file, which TableNames skips, and it also covers "." and "..".
  // The size counts bytes.
  if (type == WorkspaceType::Shapefile) {
    if (name.empty()) Raise(ErrorNumber::InvalidArgument, "A shapefile name is empty");
    // name[0] is read only after the empty-name check has raised, and Raise does not return.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos ||
        name[0] == '.')
      Raise(ErrorNumber::InvalidArgument,
            "The shapefile name '" + name + "' is not a valid file name");
    // 240 bytes leaves room for the longest sidecar extension within the 255-byte name limit
    // common to file systems.
    if (name.size() > 240)
      Raise(ErrorNumber::InvalidArgument, "The shapefile name '" + name + "' is too long");
    return;
  }
  // Geodatabase class names allow up to 160 characters. Names starting with GDB_ in any case are
  // refused next.
  CheckGeodatabaseName(name, "class", 160);
  // The prefix is cut to at most four characters, so a shorter name such as "GDB" does not throw
  // and is allowed.
  if (EqualsIgnoreCase(name.substr(0, std::min<std::size_t>(4, name.size())), "GDB_"))
    Raise(ErrorNumber::InvalidArgument,
          "The class name '" + name +
              "' is not valid in a geodatabase: names starting with GDB_ are the system's");
}

void CheckFieldName(const std::string& name, WorkspaceType type) {
  if (type == WorkspaceType::Shapefile) {
    if (name.empty()) Raise(ErrorNumber::InvalidArgument, "A field name is empty");
    // A dBASE field name holds at most 10 bytes. A UTF-8 name of six two-byte letters is 12 bytes
    // and is refused.
    if (name.size() > 10)
      Raise(ErrorNumber::InvalidArgument,
            "The field name '" + name + "' is too long for a dBASE file (at most 10 characters)");
    // Bytes below 32 and DEL (127) are control characters. Other bytes, including non-ASCII ones,
    // are allowed in dBASE names.
    for (unsigned char c : name)
      if (c < 32 || c == 127)
        Raise(ErrorNumber::InvalidArgument,
              "The field name '" + name + "' holds a control character");
    return;
  }
  // Geodatabase field names allow up to 64 characters.
  CheckGeodatabaseName(name, "field", 64);
}

// The definition starts as a text field. Each case then sets its type: dBASE gets widths and
// decimals, and geodatabases get subtypes, nullability and the alias. The name is checked first,
// so a bad name raises before any type checks.
std::unique_ptr<OGRFieldDefn> MakeOgrField(const Field& field, WorkspaceType type) {
  CheckFieldName(field.Name(), type);
  const bool dbase = type == WorkspaceType::Shapefile;
  const std::string& name = field.Name();
  auto made = std::make_unique<OGRFieldDefn>(name.c_str(), OFTString);
  OGRFieldDefn& defn = *made;
  // Negative precision and scale are treated as 0, so the width arithmetic below never sees them.
  const int precision = std::max(0, field.Precision());
  const int scale = std::max(0, field.Scale());
  switch (field.Type()) {
    case FieldType::SmallInteger:
      defn.SetType(OFTInteger);
      if (dbase)
        defn.SetWidth(std::max(precision, 6));
      else
        defn.SetSubType(OFSTInt16);
      break;
    case FieldType::Integer:
      defn.SetType(OFTInteger);
      // Width is at least 11, which fits -2147483648. Geodatabase integers get no subtype and so
      // stay 32-bit.
      if (dbase) defn.SetWidth(std::max(precision, 11));
      break;
    case FieldType::Single:
    case FieldType::Double: {
      defn.SetType(OFTReal);
      if (field.Type() == FieldType::Single && !dbase) defn.SetSubType(OFSTFloat32);
      if (dbase) {
        // Without a scale, 11 decimals are used. The width is max(precision + 2, decimals + 17),
        // capped at 255. Precision 0 and scale 0 give width 28; precision 38 and scale 8 give
        // max(40, 25) = 40.
        const int decimals = scale > 0 ? scale : 11;
        const int width = std::min(std::max(precision + 2, decimals + 17), 255);
        // Below the cap, the width is always at least decimals + 17, so this raises only once the
        // cap applies. That means more than 252 decimals: scale 253 gives width 255, and 253 > 252
        // raises.
        if (decimals > width - 3)
          Raise(ErrorNumber::InvalidArgument,
                "The field '" + name + "' has too many decimals for a dBASE file");
        defn.SetWidth(width);
        defn.SetPrecision(decimals);
      }
      break;
    }
    case FieldType::String:
    case FieldType::XML:
    case FieldType::GUID:
    case FieldType::GlobalID: {
      int length = field.Length();
      // GUID and GlobalID text is fixed at 38 characters: a braced 36-character GUID. Any length
      // the field gives is ignored.
      if (field.Type() == FieldType::GUID || field.Type() == FieldType::GlobalID) length = 38;
      if (dbase) {
        // dBASE text holds at most 254 characters. A length of 0 or less becomes 254. On a
        // geodatabase, such a length leaves the driver's default width.
        if (length > 254)
          Raise(ErrorNumber::InvalidArgument,
                "The text field '" + name + "' is too long for a dBASE file (" +
                    std::to_string(length) + " characters; at most 254)");
        defn.SetWidth(length > 0 ? length : 254);
      } else if (length > 0) {
        defn.SetWidth(length);
      }
      break;
    }
    case FieldType::Date:
      // dBASE stores a date without a time, so shapefiles get OFTDate. Geodatabases keep the time
      // with OFTDateTime.
      defn.SetType(dbase ? OFTDate : OFTDateTime);
      break;
    case FieldType::Blob:
      if (dbase)
        Raise(ErrorNumber::InvalidArgument,
              "The field '" + name + "' is a BLOB field, which dBASE files cannot hold");
      defn.SetType(OFTBinary);
      break;
    // Geometry and OID fields never get here from PlanClass, which handles them separately. Any
    // other remaining type raises with its number.
    default:
      Raise(ErrorNumber::InvalidArgument, "The field '" + name + "' has a type (" +
                                              std::to_string(static_cast<int>(field.Type())) +
                                              ") that cannot be created here");
  }
  // Nullability and aliases are set only for geodatabases. An alias equal to the name is not
  // stored.
  if (!dbase) {
    defn.SetNullable(field.IsNullable());
    if (field.AliasName() != name) defn.SetAlternativeName(field.AliasName().c_str());
  }
  return made;
}

const OGRSpatialReference* NativeReference(const SpatialReferencePtr& reference) {
  // An absent or unknown reference becomes nullptr, which CreateLayer takes as no coordinate
  // system.
  if (!reference || reference->IsUnknown()) return nullptr;
  return static_cast<const OGRSpatialReference*>(reference->NativeHandle());
}

SpatialReferencePtr ReferenceFromOgr(const OGRSpatialReference* reference) {
  // The formats are tried in order, and the first one that exports and parses is returned. A
  // failed export or parse moves on to the next format. If none succeeds, the result is Unknown.
  if (reference == nullptr) return SpatialReference::Unknown();
  // The capture keeps GDAL's messages from failed exports from surfacing.
  ErrorCapture quiet;
  for (const char* format : {"WKT2_2019", "WKT1_ESRI", "WKT1"}) {
    char* wkt = nullptr;
    // The option list is null-terminated. `option` stays in scope, so the pointer stored in
    // options[0] is valid while exportToWkt runs.
    const char* options[] = {nullptr, nullptr};
    std::string option = std::string("FORMAT=") + format;
    options[0] = option.c_str();
    if (reference->exportToWkt(&wkt, options) == OGRERR_NONE && wkt != nullptr) {
      std::string text(wkt);
      CPLFree(wkt);
      try {
        return SpatialReference::FromWkt(text);
      } catch (const Error&) {
      }
    } else {
      // An export that failed may still have allocated text, so it is freed on this path too.
      CPLFree(wkt);
    }
  }
  return SpatialReference::Unknown();
}

OGRGeometryUniquePtr SpatialFilterGeometry(const Geometry* geometry,
                                           const SpatialReferencePtr& classReference) {
  // A null or empty geometry gives nullptr.
  if (geometry == nullptr || geometry->IsEmpty()) return nullptr;
  GeometryPtr copy;
  const Geometry* g = geometry;
  const auto& own = geometry->SpatialReference();
  // The geometry is projected only when both references are known and differ. Projection runs on a
  // clone, so the caller's geometry is unchanged. Otherwise the coordinates are taken as they
  // stand.
  if (own && classReference && !own->IsUnknown() && !classReference->IsUnknown() &&
      !own->IsSame(*classReference)) {
    copy = geometry->Clone();
    Project(*copy, classReference);
    g = copy.get();
  }
  switch (g->Type()) {
    case GeometryType::Point:
    case GeometryType::Multipoint:
    case GeometryType::Polyline:
    case GeometryType::Polygon:
      return GeometryToOgr(*g, g->Type(), false, false, false);
    case GeometryType::Envelope: {
      const auto& e = static_cast<const Envelope&>(*g);
      // An envelope becomes a closed five-vertex ring, traced clockwise from the lower-left
      // corner. X 0–10 and Y 0–5 give (0,0), (0,5), (10,5), (10,0), (0,0).
      auto ring = std::make_unique<OGRLinearRing>();
      ring->addPoint(e.XMin(), e.YMin());
      ring->addPoint(e.XMin(), e.YMax());
      ring->addPoint(e.XMax(), e.YMax());
      ring->addPoint(e.XMax(), e.YMin());
      ring->addPoint(e.XMin(), e.YMin());
      auto polygon = std::make_unique<OGRPolygon>();
      // The polygon takes ownership of the released ring. The polygon itself is released into the
      // owning pointer that is returned.
      polygon->addRingDirectly(ring.release());
      return OGRGeometryUniquePtr(polygon.release());
    }
    default:
      // Raise does not return, so this case needs no return value.
      Raise(ErrorNumber::InvalidArgument,
            "A spatial filter takes a point, multipoint, polyline, polygon or envelope");
  }
}

// ---- workspace state -------------------------------------------------------------------------

WorkspaceState::~WorkspaceState() { classes.clear(); }

std::string WorkspaceState::KindText() const { return KindName(type); }

// Each entry's layer and dataset pointers are cleared before the dataset closes, so no entry ever
// points into a closed dataset. The workspace is reopened writable unless it is read-only. File
// geodatabases get the OpenFileGDB list, and all other kinds get the PGeo list.
void WorkspaceState::ReopenDataset() {
  for (auto& [key, entry] : classes) {
    entry->layer = nullptr;
    entry->dataset = nullptr;
  }
  dataset.reset();
  ErrorCapture capture;
  dataset =
      OpenVector(path, !readOnly,
                 type == WorkspaceType::FileGeodatabase ? kFileGdbDrivers : kPersonalGdbDrivers);
  // If the reopen fails, every entry is marked deleted and dropped before raising with GDAL's
  // messages, because none of them has a layer any longer.
  if (!dataset) {
    for (auto& [key, entry] : classes) entry->deleted = true;
    classes.clear();
    RaiseGdal("The " + KindText() + " " + path + " could not be opened again", capture);
  }
  folderIdentity = IdentityOf(path);
  // Each entry is bound again to the layer of the same name, ignoring case. Entries whose layer
  // has gone are marked deleted and erased; the iterator from erase keeps the loop valid.
  for (auto it = classes.begin(); it != classes.end();) {
    ClassEntry& entry = *it->second;
    OGRLayer* layer = FindLayer(entry.name);
    if (layer == nullptr) {
      entry.deleted = true;
      it = classes.erase(it);
      continue;
    }
    entry.dataset = dataset.get();
    if (entry.work) {
      // Its reads and writes go on in its working copy, which this does not touch.
      entry.layer = &entry.work->Layer();
    } else {
      // Entries without a working copy read from the new layer, and they drop the state they kept
      // from the old one.
      entry.layer = layer;
      entry.ForgetLayerState();
    }
    ++it;
  }
}

OGRLayer* WorkspaceState::FindLayer(const std::string& name) const {
  // The layers are scanned in order and the first name matching ignoring case wins. With no
  // dataset open, the result is nullptr.
  for (int i = 0; dataset && i < dataset->GetLayerCount(); ++i)
    if (OGRLayer* candidate = dataset->GetLayer(i);
        candidate != nullptr && EqualsIgnoreCase(candidate->GetName(), name))
      return candidate;
  return nullptr;
}

std::shared_ptr<ClassEntry> WorkspaceState::FindEntry(const std::string& requested,
                                                      std::string* problem) {
  // A shapefile class may be asked for with its extension in any case, so "Roads.SHP" is looked up
  // as "Roads".
  std::string name = requested;
  if (type == WorkspaceType::Shapefile &&
      (EndsWithIgnoreCase(name, ".shp") || EndsWithIgnoreCase(name, ".dbf")))
    name.resize(name.size() - 4);
  const std::string key = FoldCase(name);
  // The folded name is the cache key, so "roads" and "ROADS" share one entry. A cached entry is
  // returned without touching the disk. A failed open caches nothing and fills *problem.
  if (auto it = classes.find(key); it != classes.end()) return it->second;
  std::shared_ptr<ClassEntry> entry = type == WorkspaceType::Shapefile
                                          ? OpenShapefileEntry(name, problem)
                                          : OpenGeodatabaseEntry(name, problem);
  if (entry) classes[key] = entry;
  return entry;
}

namespace {

void FillEntryFromLayer(ClassEntry& entry) {
  // wkbNone marks a table. Z and M come from the layer's declared geometry type.
  const OGRwkbGeometryType geometryType = entry.layer->GetGeomType();
  entry.isFeatureClass = geometryType != wkbNone;
  entry.shapeType = ShapeTypeOf(geometryType);
  entry.hasZ = wkbHasZ(geometryType);
  entry.hasM = wkbHasM(geometryType);
}

}  // namespace

std::shared_ptr<ClassEntry> WorkspaceState::OpenShapefileEntry(const std::string& name,
                                                               std::string* problem) {
  // A .shp is preferred. Only when there is none is a .dbf of that name opened, and it is opened
  // as a table.
  std::string shp = SidecarPath(path, name, ".shp");
  std::string file = shp;
  bool isTable = false;
  if (shp.empty()) {
    file = SidecarPath(path, name, ".dbf");
    isTable = true;
    if (file.empty()) {
      *problem = "There is no shapefile or dBASE table named '" + name + "' in the folder " + path;
      return nullptr;
    }
  }
  const std::string base = fs::path(file).stem().string();
  // Shapefiles go through the full cross-file checks, while a bare .dbf is only checked for read
  // permission.
  if (!isTable) {
    std::string fault = CheckShapefileFiles(path, base);
    if (!fault.empty()) {
      *problem = fault;
      return nullptr;
    }
  } else if (!CanRead(file)) {
    *problem = "The dBASE table '" + base + "' in " + path +
               " cannot be read: no permission to read " + file;
    return nullptr;
  }
  // The class is opened writable only if the workspace is writable and the process can write the
  // main file. For a shapefile, the .dbf and .shx must be writable too. Otherwise the class is
  // opened read-only instead of failing.
  bool writable = !readOnly && CanWrite(file);
  if (!isTable) {
    const std::string dbf = SidecarPath(path, base, ".dbf");
    const std::string shx = SidecarPath(path, base, ".shx");
    writable = writable && CanWrite(dbf) && CanWrite(shx);
  }
  ReadOptions options;
  ErrorCapture capture;
  GdalDatasetPtr ds = OpenVector(file, writable, kShapefileDrivers);
  // A dataset without a layer counts as a failed open. GDAL's captured text is added in
  // parentheses only when there is any.
  if (!ds || ds->GetLayerCount() < 1) {
    *problem = "The " + std::string(isTable ? "dBASE table '" : "shapefile '") + base + "' in " +
               path + " cannot be opened" +
               (capture.Text().empty() ? "" : " (" + capture.Text() + ")");
    return nullptr;
  }
  auto entry = std::make_shared<ClassEntry>();
  entry->workspace = this;
  entry->name = base;
  entry->filePath = file;
  entry->dataset = ds.get();
  // The layer is taken from ds before ds moves into the entry. The entry owns the dataset, so the
  // layer lives as long as the entry.
  entry->layer = ds->GetLayer(0);
  entry->ownDataset = std::move(ds);
  entry->readOnly = !writable;
  FillEntryFromLayer(*entry);
  // A table opened from a lone .dbf stays a table, whatever geometry type the driver reports.
  if (isTable) entry->isFeatureClass = false;
  if (entry->isFeatureClass) {
    const std::string prj = SidecarPath(path, base, ".prj");
    // Without a .prj, the class's system is Unknown. A .prj that cannot be parsed makes the whole
    // open fail.
    entry->spatialReference = SpatialReference::Unknown();
    if (!prj.empty()) {
      try {
        entry->spatialReference = SpatialReference::FromPrjFile(prj);
      } catch (const Error& e) {
        *problem = "The shapefile '" + base + "' in " + path +
                   " has a coordinate system file that cannot be read (" + e.Description() + ")";
        return nullptr;
      }
    }
  }
  entry->BuildSchema();
  entry->RememberOpenFiles();
  return entry;
}

std::shared_ptr<ClassEntry> WorkspaceState::OpenGeodatabaseEntry(const std::string& name,
                                                                 std::string* problem) {
  // The layer is found ignoring case, and the entry takes the layer's own spelling of the name.
  OGRLayer* found = nullptr;
  for (int i = 0; i < dataset->GetLayerCount(); ++i) {
    OGRLayer* layer = dataset->GetLayer(i);
    if (layer != nullptr && EqualsIgnoreCase(layer->GetName(), name)) {
      found = layer;
      break;
    }
  }
  if (found == nullptr) {
    *problem =
        "There is no feature class or table named '" + name + "' in the " + KindText() + " " + path;
    return nullptr;
  }
  // Only file geodatabase classes are checked with UnreadableReason before use.
  if (type == WorkspaceType::FileGeodatabase) {
    if (std::string reason = UnreadableReason(*found); !reason.empty()) {
      *problem = "The feature class or table '" + std::string(found->GetName()) + "' in " + path +
                 " is damaged and cannot be read: " + reason;
      return nullptr;
    }
  }
  auto entry = std::make_shared<ClassEntry>();
  entry->workspace = this;
  entry->name = found->GetName();
  entry->dataset = dataset.get();
  entry->layer = found;
  entry->readOnly = readOnly;
  // Curves are allowed only for file geodatabase classes.
  entry->curves = type == WorkspaceType::FileGeodatabase;
  FillEntryFromLayer(*entry);
  if (entry->isFeatureClass) {
    entry->spatialReference = ReferenceFromOgr(found->GetSpatialRef());
    // Feature dataset membership is looked up by the folded class name.
    const auto datasets = ClassDatasets();
    if (auto it = datasets.find(FoldCase(entry->name)); it != datasets.end())
      entry->featureDataset = it->second;
  }
  entry->BuildSchema();
  return entry;
}

std::map<std::string, std::string> WorkspaceState::ClassDatasets() const {
  // Each group of the root lists its vector layers, and each layer is mapped to its group. Groups
  // that cannot be opened are skipped. The capture keeps the driver's messages quiet.
  std::map<std::string, std::string> result;
  if (!dataset) return result;
  ErrorCapture quiet;
  auto root = dataset->GetRootGroup();
  if (!root) return result;
  for (const auto& group : root->GetGroupNames()) {
    auto sub = root->OpenGroup(group);
    if (!sub) continue;
    for (const auto& layer : sub->GetVectorLayerNames()) result[FoldCase(layer)] = group;
  }
  // Entries recorded in createdClassDatasets are added last, so they win over what the groups list
  // for the same class.
  for (const auto& [key, group] : createdClassDatasets) result[key] = group;
  return result;
}

std::vector<std::string> WorkspaceState::DatasetNames() const {
  std::vector<std::string> names;
  if (!dataset) return names;
  ErrorCapture quiet;
  if (auto root = dataset->GetRootGroup()) names = root->GetGroupNames();
  // Feature datasets recorded in createdDatasets are added, with the name as given, only when no
  // listed group already matches ignoring case.
  for (const auto& [key, created] : createdDatasets)
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return EqualsIgnoreCase(n, key); }))
      names.push_back(created.first);
  return names;
}

SpatialReferencePtr WorkspaceState::DatasetSpatialReference(const std::string& name) const {
  // A feature dataset created through this workspace answers from its recorded reference before
  // the driver is asked.
  if (auto it = createdDatasets.find(FoldCase(name)); it != createdDatasets.end())
    return it->second.second;
  ErrorCapture quiet;
  if (auto root = dataset ? dataset->GetRootGroup() : nullptr) {
    // Otherwise the dataset takes the reference of the first of its layers that the dataset can
    // find by name.
    if (auto group = root->OpenGroup(name)) {
      for (const auto& layerName : group->GetVectorLayerNames())
        if (OGRLayer* layer = dataset->GetLayerByName(layerName.c_str()))
          return ReferenceFromOgr(layer->GetSpatialRef());
    }
  }
  // An empty feature dataset: its definition in the catalogue holds the system.
  if (OGRLayer* items = dataset ? dataset->GetLayerByName("GDB_Items") : nullptr) {
    const int nameField = items->GetLayerDefn()->GetFieldIndex("Name");
    const int definitionField = items->GetLayerDefn()->GetFieldIndex("Definition");
    if (nameField >= 0 && definitionField >= 0) {
      items->ResetReading();
      // Every catalogue row is scanned. The row must match the name ignoring case, and the WKT is
      // the text between <WKT> and </WKT>. For "<WKT>ABC</WKT>", begin is 0 and end is 8, so
      // substr(5, 3) gives "ABC". If that text does not parse, later rows are still tried.
      while (OGRFeatureUniquePtr item{items->GetNextFeature()}) {
        if (!EqualsIgnoreCase(item->GetFieldAsString(nameField), name)) continue;
        const std::string definition = item->GetFieldAsString(definitionField);
        const auto begin = definition.find("<WKT>");
        const auto end = definition.find("</WKT>");
        if (begin != std::string::npos && end != std::string::npos && end > begin) {
          try {
            return SpatialReference::FromWkt(definition.substr(begin + 5, end - begin - 5));
          } catch (const Error&) {
          }
        }
      }
    }
  }
  return SpatialReference::Unknown();
}

}  // namespace detail

// ---- Workspace -------------------------------------------------------------------------------

using detail::ClassEntry;
using detail::ErrorCapture;

Workspace::Workspace(std::unique_ptr<detail::WorkspaceState> state) : state_(std::move(state)) {}
Workspace::~Workspace() = default;

WorkspaceType Workspace::Type() const { return state_->type; }
const std::string& Workspace::PathName() const { return state_->path; }
bool Workspace::IsReadOnly() const { return state_->readOnly; }

std::shared_ptr<FeatureClass> Workspace::OpenFeatureClass(const std::string& name) {
  // FindEntry either returns an entry or leaves the reason in problem, which is raised as it
  // stands.
  std::string problem;
  std::shared_ptr<ClassEntry> entry = state_->FindEntry(name, &problem);
  if (!entry) Raise(ErrorNumber::Automation, problem);
  if (!entry->isFeatureClass)
    Raise(ErrorNumber::Automation,
          "'" + entry->name + "' in " + state_->path + " is a table, not a feature class");
  // A class whose geometry type maps to Null is refused here, although it can still be opened as a
  // table.
  if (entry->shapeType == GeometryType::Null)
    Raise(ErrorNumber::Automation, "The feature class '" + entry->name + "' in " + state_->path +
                                       " has a shape type this system cannot read");
  return std::make_shared<FeatureClass>(shared_from_this(), entry);
}

std::shared_ptr<Table> Workspace::OpenTable(const std::string& name) {
  std::string problem;
  std::shared_ptr<ClassEntry> entry = state_->FindEntry(name, &problem);
  if (!entry) Raise(ErrorNumber::Automation, problem);
  // A feature class with a usable shape type is opened as a FeatureClass even when asked for as a
  // table. One whose shape type maps to Null opens as a plain Table.
  if (entry->isFeatureClass && entry->shapeType != GeometryType::Null)
    return std::make_shared<FeatureClass>(shared_from_this(), entry);
  return std::make_shared<Table>(shared_from_this(), entry);
}

std::shared_ptr<FeatureDataset> Workspace::OpenFeatureDataset(const std::string& name) {
  if (state_->type == WorkspaceType::Shapefile)
    Raise(ErrorNumber::Automation, "A shapefile folder has no feature datasets (asked for '" +
                                       name + "' in " + state_->path + ")");
  // The name is matched ignoring case, and the dataset is made with the stored spelling.
  for (const auto& existing : FeatureDatasetNames())
    if (EqualsIgnoreCase(existing, name))
      return std::make_shared<FeatureDataset>(shared_from_this(), existing,
                                              state_->DatasetSpatialReference(existing));
  // Raise does not return, so the function needs no return after it.
  Raise(ErrorNumber::Automation, "There is no feature dataset named '" + name + "' in the " +
                                     state_->KindText() + " " + state_->path);
}

std::vector<std::string> Workspace::FeatureClassNames() const {
  std::vector<std::string> names;
  ErrorCapture quiet;
  // For shapefile folders, this lists regular files whose extension is .shp in any case, by stem
  // and sorted. The files are not checked here. Geodatabases list their layers that have a
  // geometry type, in the driver's order.
  if (state_->type == WorkspaceType::Shapefile) {
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(state_->path, ec))
      if (item.is_regular_file(ec) && EqualsIgnoreCase(item.path().extension().string(), ".shp"))
        names.push_back(item.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  for (int i = 0; i < state_->dataset->GetLayerCount(); ++i)
    if (OGRLayer* layer = state_->dataset->GetLayer(i); layer && layer->GetGeomType() != wkbNone)
      names.emplace_back(layer->GetName());
  return names;
}

std::vector<std::string> Workspace::TableNames() const {
  std::vector<std::string> names;
  ErrorCapture quiet;
  if (state_->type == WorkspaceType::Shapefile) {
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(state_->path, ec)) {
      if (!item.is_regular_file(ec) || !EqualsIgnoreCase(item.path().extension().string(), ".dbf"))
        continue;
      const std::string base = item.path().stem().string();
      // Hidden files are no tables (a copy left by adding a field, see Dataset.cpp).
      if (base.starts_with(".")) continue;
      if (detail::SidecarPath(state_->path, base, ".shp").empty()) names.push_back(base);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  for (int i = 0; i < state_->dataset->GetLayerCount(); ++i)
    if (OGRLayer* layer = state_->dataset->GetLayer(i); layer && layer->GetGeomType() == wkbNone)
      names.emplace_back(layer->GetName());
  return names;
}

std::vector<std::string> Workspace::FeatureDatasetNames() const {
  if (state_->type == WorkspaceType::Shapefile) return {};
  return state_->DatasetNames();
}

bool Workspace::FeatureClassExists(const std::string& name) const noexcept {
  // Any exception, a damaged or unreadable class included, answers false. A class this opens stays
  // cached in the workspace's entries.
  try {
    ErrorCapture quiet;
    std::string problem;
    auto entry = state_->FindEntry(name, &problem);
    return entry && entry->isFeatureClass;
  } catch (...) {
    return false;
  }
}

bool Workspace::TableExists(const std::string& name) const noexcept {
  try {
    ErrorCapture quiet;
    std::string problem;
    auto entry = state_->FindEntry(name, &problem);
    return entry && !entry->isFeatureClass;
  } catch (...) {
    return false;
  }
}

namespace detail {

namespace {

// Shapefiles take single line strings and polygons, which their writer stores as multi-part
// shapes; geodatabases take the multi types. OGR_GT_SetModifier then adds Z and M, so a polygon
// with both on a geodatabase becomes wkbMultiPolygonZM.
OGRwkbGeometryType LayerGeometryType(GeometryType type, bool hasZ, bool hasM, bool shapefile) {
  OGRwkbGeometryType base = wkbUnknown;
  switch (type) {
    case GeometryType::Point:
      base = wkbPoint;
      break;
    case GeometryType::Multipoint:
      base = wkbMultiPoint;
      break;
    case GeometryType::Polyline:
    case GeometryType::Line:
      base = shapefile ? wkbLineString : wkbMultiLineString;
      break;
    case GeometryType::Polygon:
      base = shapefile ? wkbPolygon : wkbMultiPolygon;
      break;
    default:
      Raise(ErrorNumber::InvalidArgument,
            "A feature class holds points, multipoints, polylines or polygons; geometry type " +
                std::to_string(static_cast<int>(type)) + " cannot be created");
  }
  return OGR_GT_SetModifier(base, hasZ, hasM);
}

std::string NumberOption(double value) {
  char buffer[64];
  // Seventeen significant digits let any double be read back exactly. 0.001 prints as "0.001", and
  // 1/3 prints as "0.33333333333333331".
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// `attributes` points into the caller's Fields, which must outlive the plan.
struct ClassPlan {
  std::string name;
  GeometryDef geometry;
  std::string shapeName;
  std::string oidName;
  std::vector<const Field*> attributes;
};

ClassPlan PlanClass(const std::string& name, const Fields& fields, std::int32_t featureType,
                    const std::string& shapeFieldName, WorkspaceType type) {
  // Only simple feature classes are created. The feature type is checked before the name.
  if (featureType != 1)
    Raise(ErrorNumber::InvalidArgument,
          "Only simple feature classes (feature type 1) can be created; '" + name +
              "' asked for feature type " + std::to_string(featureType));
  CheckClassName(name, type);
  ClassPlan plan;
  plan.name = name;
  std::set<std::string> seen;
  bool haveShape = false;
  for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
    const Field& field = fields.Field(i);
    // Duplicates are found ignoring case and across all fields, the shape and OID fields included.
    if (!seen.insert(FoldCase(field.Name())).second)
      Raise(ErrorNumber::InvalidArgument,
            "The field name '" + field.Name() + "' appears twice in the fields for '" + name + "'");
    // With several geometry fields and no shapeFieldName, the last one found becomes the shape.
    if (field.Type() == FieldType::Geometry) {
      plan.geometry = field.GeometryDefinition();
      plan.shapeName = field.Name();
      haveShape = true;
    } else if (field.Type() == FieldType::OID) {
      plan.oidName = field.Name();
    } else {
      // The OGR definition is built only so that an unusable name or type raises now, before
      // anything is created. The result is discarded.
      MakeOgrField(field, type);  // checks name and type
      plan.attributes.push_back(&field);
    }
  }
  if (!shapeFieldName.empty()) {
    // A named shape field must exist and be a geometry field, and it then replaces whatever
    // geometry field the loop chose.
    const std::int32_t index = fields.FindField(shapeFieldName);
    if (index < 0 || fields.Field(index).Type() != FieldType::Geometry)
      Raise(ErrorNumber::InvalidArgument, "The shape field '" + shapeFieldName +
                                              "' is not among the geometry fields for '" + name +
                                              "'");
    plan.geometry = fields.Field(index).GeometryDefinition();
    plan.shapeName = fields.Field(index).Name();
  } else if (!haveShape) {
    Raise(ErrorNumber::InvalidArgument,
          "The fields for the feature class '" + name + "' have no shape field");
  }
  // Geodatabases store the shape and OID names as columns, so they must meet the field-name rules.
  // Shapefiles store neither in the .dbf.
  if (type != WorkspaceType::Shapefile) {
    CheckFieldName(plan.shapeName, type);
    if (!plan.oidName.empty()) CheckFieldName(plan.oidName, type);
  }
  // An absent reference becomes Unknown, so later calls such as XYResolution always have a
  // reference to call.
  if (!plan.geometry.spatialReference) plan.geometry.spatialReference = SpatialReference::Unknown();
  return plan;
}

}  // namespace

std::shared_ptr<FeatureClass> CreateGeodatabaseClass(Workspace& workspace, const ClassPlan& plan,
                                                     const std::string& featureDataset);

}  // namespace detail

std::shared_ptr<FeatureClass> Workspace::CreateFeatureClass(const std::string& name,
                                                            const Fields& fields,
                                                            std::int32_t featureType,
                                                            const std::string& shapeFieldName) {
  detail::WorkspaceState& s = *state_;
  // Personal geodatabases are read-only here whatever the file permissions are.
  if (s.type == WorkspaceType::PersonalGeodatabase || s.readOnly)
    Raise(ErrorNumber::Automation, "The feature class '" + name + "' cannot be created: the " +
                                       s.KindText() + " " + s.path + " is read-only");
  detail::ClassPlan plan = detail::PlanClass(name, fields, featureType, shapeFieldName, s.type);
  // The name is checked against existing classes and tables before any file is written. Both
  // checks can open and cache the entry they find.
  if (FeatureClassExists(name) || TableExists(name))
    Raise(ErrorNumber::Automation,
          "A feature class or table named '" + name + "' already exists in " + s.path);
  const bool shapefile = s.type == WorkspaceType::Shapefile;
  const OGRwkbGeometryType geometryType = detail::LayerGeometryType(
      plan.geometry.geometryType, plan.geometry.hasZ, plan.geometry.hasM, shapefile);
  ErrorCapture capture;
  if (shapefile) {
    if (!detail::CanWrite(s.path))
      Raise(ErrorNumber::Automation, "The shapefile '" + name + "' cannot be created: the folder " +
                                         s.path + " is read-only");
    // An exact-case .shp, .shx or .dbf already in place stops the creation, so no existing file is
    // overwritten.
    for (const char* ext : {".shp", ".shx", ".dbf"})
      if (detail::IsFile(s.path + "/" + name + ext))
        Raise(ErrorNumber::Automation, "The file " + s.path + "/" + name + ext + " already exists");
    const std::string file = s.path + "/" + name + ".shp";
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    detail::GdalDatasetPtr ds(driver ? driver->Create(file.c_str(), 0, 0, 0, GDT_Unknown, nullptr)
                                     : nullptr);
    // The dataset is closed before its files are removed. Then GDAL's captured messages are raised
    // with the reason. Raise does not return, so the code after a failed check is not reached.
    auto fail = [&](const std::string& what) {
      ds.reset();
      detail::RemoveShapefileFiles(s.path, name, "shp");
      detail::RaiseGdal(
          "The shapefile '" + name + "' could not be created in " + s.path + ": " + what, capture);
    };
    if (!ds) fail("GDAL refused the file");
    // The shapefile driver is asked to store text as UTF-8.
    const char* options[] = {"ENCODING=UTF-8", nullptr};
    OGRLayer* layer =
        ds->CreateLayer(name.c_str(), nullptr, geometryType, const_cast<char**>(options));
    // A layer that came back with GDAL errors is treated like a refused one.
    if (layer == nullptr || capture.HasFailure()) fail("the layer was refused");
    for (const Field* field : plan.attributes) {
      auto defn = detail::MakeOgrField(*field, s.type);
      // FALSE refuses approximate definitions, and a data-loss warning also fails. A field the
      // driver would narrow or rename therefore undoes the whole shapefile.
      if (layer->CreateField(defn.get(), FALSE) != OGRERR_NONE || capture.HasFailure() ||
          capture.HasDataLoss())
        fail("the field '" + field->Name() + "' was refused");
    }
    // No .prj is written when the reference gives empty ESRI WKT.
    if (const std::string wkt = plan.geometry.spatialReference->ToEsriWkt(); !wkt.empty()) {
      std::ofstream prj(s.path + "/" + name + ".prj", std::ios::binary | std::ios::trunc);
      prj << wkt;
      if (!prj) fail("its coordinate system file (.prj) could not be written");
    }
    // Syncing writes the headers and field definitions, so the files are complete before the
    // dataset closes.
    if (layer->SyncToDisk() != OGRERR_NONE || capture.HasFailure())
      fail("its files could not be written");
    // The dataset is closed and any cached entry of that name is dropped, so the class is opened
    // from the files just written.
    ds.reset();
    s.classes.erase(FoldCase(name));
    try {
      return OpenFeatureClass(name);
    } catch (const Error&) {
      detail::RemoveShapefileFiles(s.path, name, "shp");
      throw;
    }
  }
  return detail::CreateGeodatabaseClass(*this, plan, "");
}

namespace detail {

std::shared_ptr<FeatureClass> CreateGeodatabaseClass(Workspace& workspace, const ClassPlan& plan,
                                                     const std::string& featureDataset) {
  // Pending work is published before the dataset's layers change.
  WorkspaceState& s = workspace.State();
  detail::PublishAllWork(s);
  const OGRwkbGeometryType geometryType =
      LayerGeometryType(plan.geometry.geometryType, plan.geometry.hasZ, plan.geometry.hasM, false);
  const SpatialReferencePtr& reference = plan.geometry.spatialReference;
  CPLStringList options;
  // The OID column is called OBJECTID unless the fields name one.
  options.SetNameValue("FID", plan.oidName.empty() ? "OBJECTID" : plan.oidName.c_str());
  options.SetNameValue("GEOMETRY_NAME", plan.shapeName.c_str());
  if (!featureDataset.empty()) options.SetNameValue("FEATURE_DATASET", featureDataset.c_str());
  // The coordinate grid of the class: the spatial reference's resolution and false origin.
  options.SetNameValue("XYSCALE", NumberOption(1.0 / reference->XYResolution()).c_str());
  options.SetNameValue("XORIGIN", NumberOption(reference->FalseOriginX()).c_str());
  options.SetNameValue("YORIGIN", NumberOption(reference->FalseOriginY()).c_str());
  options.SetNameValue("XYTOLERANCE", NumberOption(reference->XYTolerance()).c_str());
  // As the host does, polyline and polygon classes keep Shape_Length (and Shape_Area).
  const bool lengthFields = plan.geometry.geometryType == GeometryType::Polyline ||
                            plan.geometry.geometryType == GeometryType::Line ||
                            plan.geometry.geometryType == GeometryType::Polygon;
  // Line classes get the length field too, as polylines do.
  options.SetNameValue("CREATE_SHAPE_AREA_AND_LENGTH_FIELDS", lengthFields ? "YES" : "NO");

  ErrorCapture capture;
  OGRSpatialReference* srs = nullptr;
  // The layer receives a clone. This function's reference to the clone is released once
  // CreateLayer returns.
  if (const OGRSpatialReference* native = NativeReference(reference)) srs = native->Clone();
  OGRLayer* layer = s.dataset->CreateLayer(plan.name.c_str(), srs, geometryType, options.List());
  if (srs != nullptr) srs->Release();
  // DeleteLayer takes an index, so the new layer is found by pointer. Errors while removing it are
  // silenced.
  auto removeLayer = [&] {
    for (int i = 0; i < s.dataset->GetLayerCount(); ++i)
      if (s.dataset->GetLayer(i) == layer) {
        ErrorCapture quiet;
        (void)s.dataset->DeleteLayer(i);
        break;
      }
  };
  auto fail = [&](const std::string& what) {
    if (layer != nullptr) removeLayer();
    RaiseGdal(
        "The feature class '" + plan.name + "' could not be created in " + s.path + ": " + what,
        capture);
  };
  if (layer == nullptr) fail("the driver refused it");
  // The class must keep exactly the requested name. A layer the driver renamed, or created with
  // errors or data loss, is removed and the creation fails.
  if (capture.HasFailure() || capture.HasDataLoss() || layer->GetName() != plan.name)
    fail("its name or definition was not accepted as given");
  for (const Field* field : plan.attributes) {
    auto defn = MakeOgrField(*field, s.type);
    if (layer->CreateField(defn.get(), FALSE) != OGRERR_NONE || capture.HasFailure() ||
        capture.HasDataLoss())
      fail("the field '" + field->Name() + "' was refused");
  }
  // A failed sync removes the layer as well.
  if (layer->SyncToDisk() != OGRERR_NONE || capture.HasFailure()) fail("it could not be written");
  // A cached entry of the name is dropped so the class is read fresh. A class created into a
  // feature dataset is recorded, so ClassDatasets reports the class in that feature dataset.
  s.classes.erase(FoldCase(plan.name));
  if (!featureDataset.empty()) s.createdClassDatasets[FoldCase(plan.name)] = featureDataset;
  return workspace.OpenFeatureClass(plan.name);
}

}  // namespace detail

std::shared_ptr<FeatureDataset> Workspace::CreateFeatureDataset(
    const std::string& name, SpatialReferencePtr spatialReference) {
  detail::WorkspaceState& s = *state_;
  // Only writable file geodatabases take feature datasets. The message tells a shapefile folder
  // apart from a read-only workspace.
  if (s.type != WorkspaceType::FileGeodatabase || s.readOnly)
    Raise(ErrorNumber::Automation,
          "The feature dataset '" + name + "' cannot be created: " +
              (s.type == WorkspaceType::Shapefile
                   ? "a shapefile folder has no feature datasets"
                   : "the " + s.KindText() + " " + s.path + " is read-only"));
  // Feature dataset names follow the class-name rules, GDB_ prefix included.
  detail::CheckClassName(name, s.type);
  for (const auto& existing : FeatureDatasetNames())
    if (EqualsIgnoreCase(existing, name))
      Raise(ErrorNumber::Automation,
            "A feature dataset named '" + name + "' already exists in " + s.path);
  // A feature dataset may not share its name with a class or table either.
  if (FeatureClassExists(name) || TableExists(name))
    Raise(ErrorNumber::Automation,
          "A feature class or table named '" + name + "' already exists in " + s.path);
  if (!spatialReference) spatialReference = SpatialReference::Unknown();
  detail::PublishAllWork(s);
  // The driver makes a feature dataset when the first class goes into it; a placeholder class
  // is created and removed again, which leaves the empty feature dataset behind.
  static int counter = 0;
  // The process ID and a per-process counter give each placeholder name its own value, so two
  // creations do not pick the same placeholder.
  const std::string seed =
      "Quillon_seed_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  CPLStringList options;
  options.SetNameValue("FEATURE_DATASET", name.c_str());
  ErrorCapture capture;
  OGRSpatialReference* srs = nullptr;
  if (const OGRSpatialReference* native = detail::NativeReference(spatialReference))
    srs = native->Clone();
  OGRLayer* layer = s.dataset->CreateLayer(seed.c_str(), srs, wkbPoint, options.List());
  if (srs != nullptr) srs->Release();
  if (layer == nullptr || capture.HasFailure())
    detail::RaiseGdal("The feature dataset '" + name + "' could not be created in " + s.path,
                      capture);
  (void)layer->SyncToDisk();
  s.dataset->FlushCache();
  for (int i = 0; i < s.dataset->GetLayerCount(); ++i)
    if (s.dataset->GetLayer(i) == layer) {
      // A failed delete raises. The feature dataset then holds the placeholder class.
      if (s.dataset->DeleteLayer(i) != OGRERR_NONE)
        detail::RaiseGdal("The feature dataset '" + name + "' could not be completed in " + s.path,
                          capture);
      break;
    }
  s.dataset->FlushCache();
  // The reference is recorded because an empty feature dataset has no layer to read it from.
  // DatasetSpatialReference looks here first.
  s.createdDatasets[FoldCase(name)] = {name, spatialReference};
  return std::make_shared<FeatureDataset>(shared_from_this(), name, spatialReference);
}

FeatureClassPtr FeatureDataset::CreateFeatureClass(const std::string& name,
                                                   const platform::Fields& fields,
                                                   std::int32_t featureType,
                                                   const std::string& shapeFieldName) {
  std::shared_ptr<platform::Workspace> workspace = Workspace();
  detail::WorkspaceState& s = workspace->State();
  if (s.readOnly)
    Raise(ErrorNumber::Automation, "The feature class '" + name + "' cannot be created: the " +
                                       s.KindText() + " " + s.path + " is read-only");
  detail::ClassPlan plan = detail::PlanClass(name, fields, featureType, shapeFieldName, s.type);
  // A class created in a feature dataset takes the feature dataset's reference, whatever its
  // fields say, or Unknown when the feature dataset has none.
  plan.geometry.spatialReference =
      spatialReference_ ? spatialReference_ : SpatialReference::Unknown();
  if (workspace->FeatureClassExists(name) || workspace->TableExists(name))
    Raise(ErrorNumber::Automation,
          "A feature class or table named '" + name + "' already exists in " + s.path);
  return detail::CreateGeodatabaseClass(*workspace, plan, Name());
}

// ---- factories -------------------------------------------------------------------------------

namespace {

// The registry holds weak pointers, so it never keeps a workspace alive. An expired entry is
// replaced on the next open of that path. The mutex guards lookup and insertion together.
std::mutex registryMutex;
std::map<std::string, std::weak_ptr<Workspace>>& Registry() {
  static std::map<std::string, std::weak_ptr<Workspace>> registry;
  return registry;
}

// Why path is not a workspace of the kind ("" when it is one).
std::string WorkspaceProblem(const std::string& path, WorkspaceType type) {
  // The checks run in order, and the first problem is returned. Shapefile folders must be
  // directories, must not end in .gdb, and must be readable and searchable. A file geodatabase
  // must be a .gdb directory holding the file a00000001.gdbtable. A personal geodatabase must be a
  // readable .mdb file.
  std::error_code ec;
  switch (type) {
    case WorkspaceType::Shapefile:
      if (!detail::IsDirectory(path)) return "The folder " + path + " does not exist";
      if (detail::EndsWithIgnoreCase(path, ".gdb"))
        return path + " is a file geodatabase, not a shapefile folder";
      if (::access(path.c_str(), R_OK | X_OK) != 0)
        return "The folder " + path + " cannot be read (permission denied)";
      return {};
    case WorkspaceType::FileGeodatabase:
      if (!detail::IsDirectory(path)) return "The file geodatabase " + path + " does not exist";
      if (!detail::EndsWithIgnoreCase(path, ".gdb") ||
          !detail::IsFile(path + "/a00000001.gdbtable"))
        return path + " is not a file geodatabase";
      if (::access(path.c_str(), R_OK | X_OK) != 0)
        return "The file geodatabase " + path + " cannot be read (permission denied)";
      return {};
    case WorkspaceType::PersonalGeodatabase:
      if (!detail::IsFile(path)) return "The personal geodatabase " + path + " does not exist";
      if (!detail::EndsWithIgnoreCase(path, ".mdb"))
        return path + " is not a personal geodatabase (.mdb)";
      if (!detail::CanRead(path))
        return "The personal geodatabase " + path + " cannot be read (permission denied)";
      return {};
  }
  // This is reached only by a value outside WorkspaceType's enumerators.
  return "Unknown workspace kind";
}

}  // namespace

std::shared_ptr<WorkspaceFactory> WorkspaceFactory::ForType(WorkspaceType type) {
  // Only the three known kinds get a factory. Any other value raises.
  switch (type) {
    case WorkspaceType::Shapefile:
    case WorkspaceType::FileGeodatabase:
    case WorkspaceType::PersonalGeodatabase:
      return std::make_shared<WorkspaceFactory>(type);
  }
  Raise(ErrorNumber::InvalidArgument,
        "Unknown workspace kind " + std::to_string(static_cast<int>(type)));
}

bool WorkspaceFactory::IsWorkspace(const std::string& path) const noexcept {
  try {
    // Trailing slashes are stripped first, so "data.gdb/" is judged like "data.gdb". Any exception
    // answers false.
    return WorkspaceProblem(detail::StripTrailingSlashes(path), type_).empty();
  } catch (...) {
    return false;
  }
}

std::shared_ptr<Workspace> WorkspaceFactory::OpenFromFile(const std::string& requestedPath) {
  detail::EnsureGdal();
  const std::string path = detail::StripTrailingSlashes(requestedPath);
  if (path.empty()) Raise(ErrorNumber::InvalidArgument, "No workspace path was given");
  if (std::string problem = WorkspaceProblem(path, type_); !problem.empty())
    Raise(ErrorNumber::Automation,
          "Cannot open " + path + " as a " + detail::KindName(type_) + ": " + problem);
  std::error_code ec;
  // The key joins the kind with the weakly canonical path. "a/../b" and "b" share one workspace,
  // while the same folder opened as another kind gets its own.
  const std::string key =
      std::to_string(static_cast<int>(type_)) + "|" + fs::weakly_canonical(path, ec).string();
  // The lock is held through the whole open, so two threads opening the same path get the same
  // workspace.
  std::lock_guard lock(registryMutex);
  if (auto it = Registry().find(key); it != Registry().end())
    if (auto existing = it->second.lock()) return existing;

  auto state = std::make_unique<detail::WorkspaceState>();
  state->type = type_;
  state->path = path;
  ErrorCapture capture;
  switch (type_) {
    case WorkspaceType::Shapefile:
      // A shapefile folder holds no dataset of its own. Each class opens its own files when first
      // used.
      state->readOnly = !detail::CanWrite(path);
      break;
    case WorkspaceType::FileGeodatabase: {
      state->readOnly = !detail::CanWrite(path);
      // Abandoned working copies are removed only when the geodatabase can be written.
      if (!state->readOnly) detail::RemoveAbandonedWork(path);
      detail::ReadOptions options;
      state->dataset = detail::OpenVector(path, !state->readOnly, detail::kFileGdbDrivers);
      // If the writable open fails, the geodatabase is opened read-only and marked so, instead of
      // failing.
      if (!state->dataset && !state->readOnly) {
        state->readOnly = true;
        state->dataset = detail::OpenVector(path, false, detail::kFileGdbDrivers);
      }
      if (!state->dataset) detail::RaiseGdal("Cannot open the file geodatabase " + path, capture);
      state->folderIdentity = detail::IdentityOf(path);
      break;
    }
    case WorkspaceType::PersonalGeodatabase: {
      state->readOnly = true;
      // The driver is checked first, so a missing PGeo driver is told apart from a missing ODBC
      // driver.
      if (GetGDALDriverManager()->GetDriverByName("PGeo") == nullptr)
        Raise(ErrorNumber::Automation,
              "Cannot open the personal geodatabase " + path +
                  ": this system's GDAL has no personal geodatabase (PGeo) driver");
      state->dataset = detail::OpenVector(path, false, detail::kPersonalGdbDrivers);
      if (!state->dataset)
        detail::RaiseGdal(
            "Cannot open the personal geodatabase " + path +
                ": this machine lacks the Microsoft Access (MDB) ODBC driver that reading "
                "personal geodatabases needs",
            capture);
      break;
    }
  }
  auto workspace = std::make_shared<Workspace>(std::move(state));
  // The new workspace replaces any expired registry entry under the same key.
  Registry()[key] = workspace;
  return workspace;
}

std::shared_ptr<Workspace> WorkspaceFactory::Create(const std::string& folderPath,
                                                    const std::string& name) {
  detail::EnsureGdal();
  // Personal geodatabases are refused before any path checks.
  if (type_ == WorkspaceType::PersonalGeodatabase)
    Raise(ErrorNumber::Automation,
          "Personal geodatabases (.mdb) cannot be created on this system: no library on this "
          "platform writes "
          "them. Create a file geodatabase (.gdb) instead.");
  const std::string folder = detail::StripTrailingSlashes(folderPath);
  if (name.empty())
    Raise(ErrorNumber::InvalidArgument, "No name was given for the new " + detail::KindName(type_));
  if (!detail::IsDirectory(folder))
    Raise(ErrorNumber::Automation, "The folder " + folder + " does not exist");
  if (!detail::CanWrite(folder))
    Raise(ErrorNumber::Automation, "The " + detail::KindName(type_) + " '" + name +
                                       "' cannot be created: the folder " + folder +
                                       " is read-only");
  // A slash would place the new workspace in another folder, so such names are refused.
  if (name.find('/') != std::string::npos)
    Raise(ErrorNumber::InvalidArgument, "The name '" + name + "' is not a valid file name");
  std::string full = folder + "/" + name;
  // .gdb is appended unless the name already ends in it, in any case. "Data" becomes "Data.gdb",
  // and "Data.GDB" is kept.
  if (type_ == WorkspaceType::FileGeodatabase && !detail::EndsWithIgnoreCase(full, ".gdb"))
    full += ".gdb";
  std::error_code ec;
  // An existing file or folder of that name stops the creation, so nothing already present is
  // reused.
  if (fs::exists(full, ec)) Raise(ErrorNumber::Automation, full + " already exists");
  if (type_ == WorkspaceType::Shapefile) {
    // A shapefile workspace is just a new empty folder, which is then opened like any other.
    if (!fs::create_directory(full, ec))
      Raise(ErrorNumber::Automation,
            "The folder " + full + " could not be created: " + ec.message());
    return OpenFromFile(full);
  }
  ErrorCapture capture;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
  detail::GdalDatasetPtr ds(driver ? driver->Create(full.c_str(), 0, 0, 0, GDT_Unknown, nullptr)
                                   : nullptr);
  // If the driver cannot create the geodatabase, whatever it left of the folder is removed before
  // raising.
  if (!ds) {
    fs::remove_all(full, ec);
    detail::RaiseGdal("The file geodatabase " + full + " could not be created", capture);
  }
  // The creating handle is closed before the geodatabase is opened through OpenFromFile.
  ds.reset();
  return OpenFromFile(full);
}

std::shared_ptr<FeatureClass> OpenFeatureClassFromPath(const std::string& workspacePath,
                                                       WorkspaceType type,
                                                       const std::string& className) {
  // Opening goes through the registry, so an already-open workspace for the path is reused.
  return WorkspaceFactory::ForType(type)->OpenFromFile(workspacePath)->OpenFeatureClass(className);
}

}  // namespace platform
