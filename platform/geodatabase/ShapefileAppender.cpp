/*
 * Appends features straight to a shapefile's .shp, .shx and .dbf, writing the same bytes OGR's
 * shapefile writer would, so the entry's OGR handle need not write them itself. Open checks that
 * the three files agree with each other and that every field formats like OGR; it returns null,
 * and Append returns -1, for anything it cannot reproduce exactly, which is then left to OGR. Rows
 * collect in three buffers, tracked by current_, and are flushed at offsets taken from written_
 * (what is on disk whole); Finish then writes the end-of-file byte and the headers. A failed write
 * cuts all three files back to written_. Mark and CutBack instead measure and trim the files
 * around inserts done through OGR.
 */
#include "platform/geodatabase/ShapefileAppender.h"

#include <cpl_time.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/geodatabase/Internal.h"

namespace platform::detail {

namespace {

// PutLittle32, PutDouble, DoubleAt and Little32 copy raw machine bytes, which match the file's
// little-endian fields only on a little-endian host.
static_assert(std::endian::native == std::endian::little,
              "the shapefile writer stores numbers in this machine's byte order");

// Bytes a buffer holds before it is written out.
constexpr std::size_t kBufferLimit = std::size_t{4} << 20;
// The offset past which OGR's writer warns of (or, when told to, refuses) files over 2 GB.
constexpr std::uint64_t kTwoGigabytes = INT_MAX;
// The .shx record count is derived from this: (file size - 100) / 8.
constexpr std::uint64_t kHeader = 100;  // .shp and .shx headers
// An index entry is a record's offset and content length, each a big-endian count of 16-bit words.
constexpr std::uint64_t kIndexEntry = 8;

// Most significant byte first: 9994 (0x270A) is stored as 00 00 27 0A.
void PutBig32(char* at, std::uint32_t value) {
  at[0] = static_cast<char>(value >> 24);
  at[1] = static_cast<char>(value >> 16);
  at[2] = static_cast<char>(value >> 8);
  at[3] = static_cast<char>(value);
}

void PutLittle32(char* at, std::uint32_t value) { std::memcpy(at, &value, 4); }

void PutDouble(char* at, double value) { std::memcpy(at, &value, 8); }

std::uint32_t Big32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
         static_cast<std::uint32_t>(b[2]) << 8 | static_cast<std::uint32_t>(b[3]);
}

double DoubleAt(const unsigned char* b) {
  double value = 0;
  std::memcpy(&value, b, 8);
  return value;
}

// The lesser and greater of two values as the shapefile writer picks them (for -0 and 0 the
// second argument wins a tie), so that boxes hold the same bits as OGR's.
double Lesser(double a, double b) { return a < b ? a : b; }
double Greater(double a, double b) { return a > b ? a : b; }

bool HasZType(int type) { return type == 11 || type == 13 || type == 15 || type == 18; }
bool HasMType(int type) {
  return HasZType(type) || type == 21 || type == 23 || type == 25 || type == 28;
}

// The case-folded suffix from the last dot, dot included; empty when there is no dot or the last
// dot lies in a directory name, as in "dir.v1/roads".
std::string Extension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return FoldCase(path.substr(dot));
}

// Appends zero-filled bytes and returns a pointer to them; the pointer is only good until the
// buffer next grows.
char* Grow(std::vector<char>& buffer, std::size_t bytes) {
  const std::size_t at = buffer.size();
  buffer.resize(at + bytes);
  return buffer.data() + at;
}

// A failed fstat (also for a descriptor that never opened) gives the largest value, so no size
// comparison against a header length can pass.
std::uint64_t FileSize(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(info.st_size);
}

}  // namespace

// Returns null, leaving the rows to OGR, for anything but a writable, live shapefile feature class
// with no OGR writes pending.
std::unique_ptr<ShapefileAppender> ShapefileAppender::Open(ClassEntry& entry) {
  if (entry.workspace == nullptr || entry.workspace->type != WorkspaceType::Shapefile ||
      !entry.isFeatureClass || entry.readOnly || entry.deleted || entry.layer == nullptr ||
      entry.dataset == nullptr || entry.ogrWritesPending)
    return nullptr;
  std::unique_ptr<ShapefileAppender> a(new ShapefileAppender());
  // Any sidecar file other than .cpg and .prj makes it decline.
  if (!a->FindFiles(entry, false)) return nullptr;

  // OGR's handle may have written these files: a new one holds nothing it would write again.
  entry.ReopenShapefile("The shapefile " + entry.Describe() +
                        " could not be opened again before rows were added to it");
  // Kept for error messages raised after the entry may be gone.
  a->describe_ = entry.Describe();
  try {
    // A table whose cells DbaseCellWriter cannot handle is declined, not raised.
    a->cells_ = std::make_unique<DbaseCellWriter>(entry);
  } catch (const Error&) {
    return nullptr;
  }
  // Every field must be one the writer formats exactly as OGR does, and the count must match the
  // OGR layer's.
  if (a->cells_->FieldCount() == 0 ||
      a->cells_->FieldCount() != entry.layer->GetLayerDefn()->GetFieldCount())
    return nullptr;
  for (int i = 0; i < a->cells_->FieldCount(); ++i)
    if (!a->cells_->FormatsLikeOgr(i)) return nullptr;

  unsigned char shpHead[kHeader], shxHead[kHeader];
  if (!a->OpenFiles() || !ReadAll(a->shp_, shpHead, kHeader, 0) ||
      !ReadAll(a->shx_, shxHead, kHeader, 0))
    return nullptr;
  const int type = static_cast<int>(Little32(shpHead + 32));
  const std::uint64_t shpSize = FileSize(a->shp_), shxSize = FileSize(a->shx_);
  // For example a 180-byte .shx holds (180 - 100) / 8 = 10 records; a shorter file counts as 0 and
  // fails the check below.
  const std::uint64_t records = shxSize >= kHeader ? (shxSize - kHeader) / kIndexEntry : 0;
  // The .dbf length these records need: with a 97-byte header, 20-byte records and 10 records, 297
  // bytes, or 298 with its end-of-file byte.
  const std::uint64_t dbfRecords = a->cells_->HeaderLength() + a->cells_->RecordLength() * records;
  const std::uint64_t dbfSize = FileSize(a->dbf_);
  // Both file codes, the version, a matching shape type in both headers, header lengths (16-bit
  // words) equal to the real sizes, and a .dbf whose record count and length agree with the .shx.
  const bool consistent =
      Big32(shpHead) == 9994 && Little32(shpHead + 28) == 1000 && Big32(shxHead) == 9994 &&
      static_cast<int>(Little32(shxHead + 32)) == type &&
      std::uint64_t{Big32(shpHead + 24)} * 2 == shpSize &&
      std::uint64_t{Big32(shxHead + 24)} * 2 == shxSize && shxSize >= kHeader &&
      (shxSize - kHeader) % kIndexEntry == 0 && a->cells_->RecordCount() == records &&
      (dbfSize == dbfRecords || dbfSize == dbfRecords + 1) && records < INT_MAX;
  // The family is the type's last digit (13 and 23 share 3's); types 0 and 31 and any above 28 are
  // refused whatever their digit.
  const auto family = static_cast<Family>(type % 10);
  if (!consistent || type == 31 || type == 0 || type > 28 ||
      (family != Family::Point && family != Family::Line && family != Family::Polygon &&
       family != Family::Multipoint))
    return nullptr;

  a->shapeType_ = type;
  a->family_ = family;
  a->hasZ_ = HasZType(type);
  // A Z or M type on an entry without M writes no M arrays; Append and BufferShape both size
  // records by hasM_.
  a->hasM_ = HasMType(type) && entry.hasM;
  // written_ describes the bytes on disk; current_ also counts buffered rows. They start equal.
  State& s = a->written_;
  s.records = static_cast<std::uint32_t>(records);
  s.shpSize = shpSize;
  // The header's box is where new records' boxes start widening from.
  for (std::size_t i = 0; i < std::size(kHeaderBox); ++i)
    Bound(s, kHeaderBox[i]) = DoubleAt(shpHead + kHeaderBoxOffset + 8 * i);
  a->current_ = s;
  a->DateToday();
  return a;
}

// Collects the three paths from the dataset's file list, the last one of each kind winning; true
// only when all three are found and, unless othersAllowed, nothing but .cpg and .prj sits beside
// them.
bool ShapefileAppender::FindFiles(const ClassEntry& entry, bool othersAllowed) {
  bool others = false;
  char** files = entry.dataset != nullptr ? entry.dataset->GetFileList() : nullptr;
  for (char** f = files; f != nullptr && *f != nullptr; ++f) {
    const std::string ext = Extension(*f);
    if (ext == ".shp")
      shpPath_ = *f;
    else if (ext == ".shx")
      shxPath_ = *f;
    else if (ext == ".dbf")
      dbfPath_ = *f;
    else if (ext != ".cpg" && ext != ".prj")
      others = true;
  }
  CSLDestroy(files);
  return (othersAllowed || !others) && !shpPath_.empty() && !shxPath_.empty() && !dbfPath_.empty();
}

// Opens each file read-write even if an earlier one failed; any that did open are closed by the
// destructor.
bool ShapefileAppender::OpenFiles() {
  shp_ = ::open(shpPath_.c_str(), O_RDWR | O_CLOEXEC);
  shx_ = ::open(shxPath_.c_str(), O_RDWR | O_CLOEXEC);
  dbf_ = ::open(dbfPath_.c_str(), O_RDWR | O_CLOEXEC);
  return shp_ >= 0 && shx_ >= 0 && dbf_ >= 0;
}

// tm_year counts years since 1900, which is what the dBASE header's year byte holds; the month is
// made 1-based.
void ShapefileAppender::DateToday() {
  // OGR dates the .dbf header with the UTC day its handle was opened on.
  struct tm today {};
  CPLUnixTimeToYMDHMS(static_cast<GIntBig>(std::time(nullptr)), &today);
  headerDate_[0] = static_cast<unsigned char>(today.tm_year);
  headerDate_[1] = static_cast<unsigned char>(today.tm_mon + 1);
  headerDate_[2] = static_cast<unsigned char>(today.tm_mday);
}

// The sizes and box of a shapefile before OGR inserts into it, for CutBack to go back to; looser
// than Open, it checks only the .shp length and the .shx's shape.
std::optional<ShapefileMark> ShapefileAppender::Mark(const ClassEntry& entry) {
  ShapefileAppender a;
  if (!a.FindFiles(entry, true) || !a.OpenFiles()) return std::nullopt;
  unsigned char head[kHeader];
  const std::uint64_t shpSize = FileSize(a.shp_), shxSize = FileSize(a.shx_);
  if (!ReadAll(a.shp_, head, kHeader, 0) || std::uint64_t{Big32(head + 24)} * 2 != shpSize ||
      shxSize < kHeader || (shxSize - kHeader) % kIndexEntry != 0)
    return std::nullopt;
  ShapefileMark mark;
  mark.records = static_cast<std::uint32_t>((shxSize - kHeader) / kIndexEntry);
  mark.shpSize = shpSize;
  for (std::size_t i = 0; i < std::size(kHeaderBox); ++i)
    mark.box[i] = DoubleAt(head + kHeaderBoxOffset + 8 * i);
  return mark;
}

// Widens the state's box by one record read from disk as BufferShape would have for it, record
// header included in bytes; false when the record cannot be read or has another type, so the
// caller keeps OGR's box.
bool ShapefileAppender::WidenBox(State& state, const unsigned char* record,
                                 std::size_t bytes) const {
  const auto at = [&](std::size_t offset) { return DoubleAt(record + offset); };
  // The shape type follows the 8-byte record header; fewer than 12 bytes gives -1, which fails
  // below.
  const int type = bytes >= 12 ? static_cast<int>(Little32(record + 8)) : -1;
  // A null record widens nothing, but as the first record it zeroes the box, as BufferShape does
  // for a record without vertices.
  if (type == 0) {
    if (state.records == 0)
      for (int k = 0; k < kAxes; ++k) state.minimum[k] = state.maximum[k] = 0.0;
    return true;
  }
  if (type != shapeType_) return false;
  // The record's lowest and highest value and its first vertex on each axis; an axis it does
  // not store counts as 0 (see BufferShape).
  double low[kAxes] = {}, high[kAxes] = {}, first[kAxes] = {};
  std::uint64_t vertices = 1;
  if (family_ == Family::Point) {
    // Record header (8), type (4), X and Y (16).
    if (bytes < 28) return false;
    // X and Y, then Z (Z types) and M where the record is long enough to hold them.
    std::size_t next = 12;
    for (const Axis axis : {kX, kY, kZ, kM}) {
      if ((axis == kZ && !hasZ_) || next + 8 > bytes) continue;
      low[axis] = high[axis] = first[axis] = at(next);
      next += 8;
    }
  } else {
    const bool parts = family_ != Family::Multipoint;
    // Box (32) then the point count make 48 bytes for a multipoint; line and polygon records hold
    // the part count at 44 and the point count at 48, so their points start after 52 bytes plus 4
    // per part index.
    if (bytes < (parts ? 52u : 48u)) return false;
    vertices = Little32(record + (parts ? 52 : 48) - 4);
    // With 2 parts the points start at 52 + 8 = 60; with 5 vertices the Z block would start at 60
    // + 80 = 140.
    const std::uint64_t points = parts ? 52 + 4 * std::uint64_t{Little32(record + 44)} : 48;
    std::uint64_t next = points + 16 * vertices;
    if (next > bytes) return false;
    low[kX] = at(12), low[kY] = at(20), high[kX] = at(28), high[kY] = at(36);
    if (vertices > 0) first[kX] = at(points), first[kY] = at(points + 8);
    for (const Axis axis : {kZ, kM}) {
      // Each Z or M block is a low/high pair then one value per vertex; a record too short for it
      // (M is optional) leaves that axis at 0.
      if ((axis == kZ && !hasZ_) || next + 16 + 8 * vertices > bytes) continue;
      low[axis] = at(next);
      high[axis] = at(next + 8);
      if (vertices > 0) first[axis] = at(next + 16);
      next += 16 + 8 * vertices;
    }
  }
  if (vertices == 0) {
    if (state.records == 0)
      for (int k = 0; k < kAxes; ++k) state.minimum[k] = state.maximum[k] = 0.0;
    return true;
  }
  for (int k = 0; k < kAxes; ++k) {
    // The first record starts the box at its first vertex before widening, as BufferShape does, so
    // ties between -0 and 0 come out the same.
    if (state.records == 0) state.minimum[k] = state.maximum[k] = first[k];
    state.minimum[k] = Lesser(state.minimum[k], low[k]);
    state.maximum[k] = Greater(state.maximum[k], high[k]);
  }
  return true;
}

// Trims the files after OGR inserts to the mark plus the whole records that follow it, at most
// rows in all, rebuilding the .shx for them. CutBackClosed runs as ReopenShapefile's callback;
// when the files are not found or it does not run, the mark's count is returned.
std::uint32_t ShapefileAppender::CutBack(ClassEntry& entry, const ShapefileMark& mark,
                                         std::uint32_t rows) {
  ShapefileAppender a;
  a.describe_ = entry.Describe();
  a.failed_ = true;  // a header that cannot be written raises, without undoing anything
  const bool found = a.FindFiles(entry, true);
  std::uint32_t held = mark.records;
  ErrorCapture quiet;  // OGR closing on a full disk
  entry.ReopenShapefile(
      "The shapefile " + entry.Describe() + " could not be opened again after a write failed", [&] {
        if (found) held = a.CutBackClosed(mark, rows);
      });
  return held;
}

// Takes the shape type and the dBASE header and record lengths (bytes 8-9 and 10-11) from the
// files, as no DbaseCellWriter exists here.
std::uint32_t ShapefileAppender::CutBackClosed(const ShapefileMark& mark, std::uint32_t rows) {
  unsigned char head[kHeader], dbase[12];
  if (!OpenFiles() || !ReadAll(shp_, head, kHeader, 0) || !ReadAll(dbf_, dbase, sizeof dbase, 0))
    return mark.records;
  shapeType_ = static_cast<int>(Little32(head + 32));
  family_ = static_cast<Family>(shapeType_ % 10);
  hasZ_ = HasZType(shapeType_);
  DateToday();
  const std::uint64_t dbfHeader = Little16(dbase + 8), dbfRecord = Little16(dbase + 10);
  const std::uint64_t dbfSize = FileSize(dbf_), shpSize = FileSize(shp_);
  // Only whole .dbf rows count: header 97, record 20 and 337 bytes allow (337 - 97) / 20 = 12
  // rows. A zero record length skips the cap rather than divide by it.
  if (dbfRecord > 0 && dbfSize >= dbfHeader)
    rows = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(rows, (dbfSize - dbfHeader) / dbfRecord));

  // The .shp records after the mark that are there whole, one after the other, and the box
  // they widen the mark's to; the box OGR last wrote stays when a record cannot be read.
  const State marked = [&] {
    State state;
    state.records = mark.records;
    state.shpSize = mark.shpSize;
    for (std::size_t i = 0; i < std::size(kHeaderBox); ++i)
      Bound(state, kHeaderBox[i]) = mark.box[i];
    return state;
  }();
  State s = marked;
  bool boxKnown = true;
  std::vector<unsigned char> record;
  // Walks records from the mark while each carries the next 1-based number and fits in the file;
  // the first gap or mismatch ends the kept rows.
  while (s.records < rows && s.shpSize + 8 <= shpSize) {
    unsigned char recordHead[8];
    if (!ReadAll(shp_, recordHead, 8, static_cast<off_t>(s.shpSize)) ||
        Big32(recordHead) != s.records + 1)
      break;
    // The length field counts 16-bit words after the 8-byte header: 10 words make a 28-byte point
    // record.
    const std::uint64_t bytes = 8 + 2 * std::uint64_t{Big32(recordHead + 4)};
    if (s.shpSize + bytes > shpSize) break;
    record.resize(bytes);
    if (!ReadAll(shp_, record.data(), bytes, static_cast<off_t>(s.shpSize))) break;
    // After one unreadable record boxKnown stays false and, by short-circuit, WidenBox is no
    // longer called.
    boxKnown = boxKnown && WidenBox(s, record.data(), bytes);
    char* entry = Grow(shxBuffer_, kIndexEntry);
    PutBig32(entry, static_cast<std::uint32_t>(s.shpSize / 2));
    PutBig32(entry + 4, static_cast<std::uint32_t>((bytes - 8) / 2));
    s.shpSize += bytes;
    ++s.records;
  }
  if (!boxKnown)
    for (std::size_t i = 0; i < std::size(kHeaderBox); ++i)
      Bound(s, kHeaderBox[i]) = DoubleAt(head + kHeaderBoxOffset + 8 * i);

  // The three files cut to those rows (the index entries written after the cuts, which free
  // room); when the entries cannot be written, or a file cannot be cut, back to the mark.
  const auto cut = [&](const State& state) {
    // ftruncate also lengthens a short .shx with zeros, which the index entries written next fill
    // in.
    const std::uint64_t dbfEnd = dbfHeader + dbfRecord * state.records;
    const bool shortened =
        ::ftruncate(shp_, static_cast<off_t>(state.shpSize)) == 0 &&
        ::ftruncate(shx_, static_cast<off_t>(kHeader + kIndexEntry * state.records)) == 0 &&
        ::ftruncate(dbf_, static_cast<off_t>(dbfEnd)) == 0;
    const char eof = '\x1A';
    if (!WriteAll(dbf_, &eof, 1, static_cast<off_t>(dbfEnd))) {
      // Readers do without the end-of-file byte.
    }
    return shortened;
  };
  // Cutting first frees room on a full disk for the index entries; either failure sends all three
  // files back to the mark.
  if (!cut(s) || !WriteAll(shx_, shxBuffer_.data(), shxBuffer_.size(),
                           static_cast<off_t>(kHeader + kIndexEntry * mark.records))) {
    s = marked;
    cut(s);
  }
  written_ = s;
  // failed_ is already set, so FailWrite inside WriteHeaders only raises, without undoing the cut.
  try {
    WriteHeaders(s);
  } catch (const Error&) {
    // The lengths on disk are the ones named; OGR reads what the headers leave readable.
  }
  return s.records;
}

// Flushes buffered rows and headers if Finish was not called; errors cannot leave a destructor.
ShapefileAppender::~ShapefileAppender() {
  try {
    Finish();
  } catch (...) {
    // The files are consistent (see FailWrite); nothing else can be done here.
  }
  for (const int fd : {shp_, shx_, dbf_})
    if (fd >= 0) ::close(fd);
}

// Returns the new row's zero-based FID, or -1 without buffering anything when the row must go
// through OGR (failed earlier, a date year outside four digits, a shape it cannot write like OGR,
// or a file that would pass 2 GB). A cell OGR could not format raises.
std::int64_t ShapefileAppender::Append(const OGRFeature& feature) {
  if (failed_) return -1;
  for (int i = 0; i < cells_->FieldCount(); ++i)
    if (cells_->FieldType(i) == 'D' && feature.IsFieldSetAndNotNull(i)) {
      const int year = feature.GetRawFieldRef(i)->Date.Year;
      if (year < 1000 || year > 9999) return -1;
    }
  if (!CollectShape(feature.GetGeometryRef())) return -1;
  const std::uint64_t vertices = x_.size();
  // A null shape is the 8-byte record header and its 4-byte type.
  std::uint64_t shapeBytes = 12;
  if (!null_) {
    const std::uint64_t extra = (hasZ_ ? 16 + 8 * vertices : 0) + (hasM_ ? 16 + 8 * vertices : 0);
    // Point 28 bytes plus 8 each for Z and M; multipoint 48 plus 16 per vertex; line or polygon 52
    // plus 4 per part and 16 per vertex. A one-ring, five-vertex polygon with Z: 52 + 4 + 80 + (16
    // + 40) = 192.
    if (family_ == Family::Point)
      shapeBytes = 28 + (hasZ_ ? 8 : 0) + (hasM_ ? 8 : 0);
    else if (family_ == Family::Multipoint)
      shapeBytes = 48 + 16 * vertices + extra;
    else
      shapeBytes = 52 + 4 * std::uint64_t{parts_.size()} + 16 * vertices + extra;
  }
  const std::uint64_t next = std::uint64_t{current_.records} + 1;
  // Every file, after this row, must stay within INT_MAX bytes; the .dbf also needs room for its
  // end-of-file byte.
  if (current_.shpSize + shapeBytes > kTwoGigabytes ||
      kHeader + kIndexEntry * next > kTwoGigabytes ||
      cells_->HeaderLength() + cells_->RecordLength() * next + 1 > kTwoGigabytes)
    return -1;

  // The .dbf row is formatted before the shape is buffered, so a raising cell leaves no part of
  // the row behind.
  const std::size_t at = dbfBuffer_.size();
  dbfBuffer_.resize(at + cells_->RecordLength());
  try {
    cells_->FormatNewRow(feature, dbfBuffer_.data() + at);
  } catch (const Error&) {
    dbfBuffer_.resize(at);
    throw;
  }
  // Uses current_.records before it is incremented for the 1-based record number.
  BufferShape(static_cast<std::size_t>(shapeBytes));
  appended_ = true;
  touched_ = true;
  const std::int64_t fid = current_.records++;
  // Flushes at 4 MiB per buffer; the end-of-file byte is only written by Finish.
  if (shpBuffer_.size() >= kBufferLimit || dbfBuffer_.size() >= kBufferLimit) WriteBuffers(false);
  return fid;
}

// Appends one part to the flat vertex arrays and records its starting index; false for a ring
// under 4 points or an empty line. Unmeasured lines get -DBL_MAX M values.
bool ShapefileAppender::CollectLine(const OGRSimpleCurve& line, bool measured, bool ring) {
  const int count = line.getNumPoints();
  if (count < (ring ? 4 : 1)) return false;
  const std::size_t at = x_.size(), n = static_cast<std::size_t>(count);
  parts_.push_back(static_cast<std::int32_t>(at));
  x_.resize(at + n);
  y_.resize(at + n);
  for (std::size_t i = 0; i < n; ++i) {
    x_[at + i] = line.getX(static_cast<int>(i));
    y_[at + i] = line.getY(static_cast<int>(i));
  }
  if (hasZ_) {
    z_.resize(at + n);
    for (std::size_t i = 0; i < n; ++i) z_[at + i] = line.getZ(static_cast<int>(i));
  }
  if (hasM_) {
    m_.resize(at + n, -std::numeric_limits<double>::max());
    if (measured)
      for (std::size_t i = 0; i < n; ++i) m_[at + i] = line.getM(static_cast<int>(i));
  }
  return true;
}

// Fills parts_ and the vertex arrays from the geometry; false for any geometry of another family,
// a non-finite coordinate or a polygon whose rings OGR would reorder.
bool ShapefileAppender::CollectShape(const OGRGeometry* geometry) {
  parts_.clear();
  x_.clear();
  y_.clear();
  z_.clear();
  m_.clear();
  // A null or empty geometry is written as a null shape (type 0).
  null_ = geometry == nullptr || geometry->IsEmpty();
  if (null_) return true;
  const OGRwkbGeometryType flat = wkbFlatten(geometry->getGeometryType());
  // OGR takes M from the geometry as a whole: a geometry without M gives -DBL_MAX throughout.
  const bool measured = geometry->IsMeasured() != FALSE;
  const auto addPoint = [&](const OGRPoint& point) {
    x_.push_back(point.getX());
    y_.push_back(point.getY());
    if (hasZ_) z_.push_back(point.getZ());
    if (hasM_) m_.push_back(measured ? point.getM() : -std::numeric_limits<double>::max());
  };
  const auto addPolygon = [&](const OGRGeometry& member) {
    // Each member must be a plain polygon with an exterior ring, and every ring must hold at least
    // 4 points.
    if (wkbFlatten(member.getGeometryType()) != wkbPolygon) return false;
    const auto& polygon = *member.toPolygon();
    if (polygon.getExteriorRing() == nullptr) return false;
    for (const OGRLinearRing* ring : polygon)
      if (!CollectLine(*ring, measured, true)) return false;
    return true;
  };
  switch (family_) {
    case Family::Point:
      if (flat != wkbPoint) return false;
      addPoint(*geometry->toPoint());
      break;
    case Family::Multipoint:
      if (flat != wkbMultiPoint) return false;
      for (const OGRPoint* point : *geometry->toMultiPoint()) {
        // An empty member point has no coordinates to write.
        if (point->IsEmpty()) return false;
        addPoint(*point);
      }
      break;
    case Family::Line:
      if (flat == wkbLineString) {
        if (!CollectLine(*geometry->toLineString(), measured, false)) return false;
      } else if (flat == wkbMultiLineString) {
        // Members must be plain line strings, not other curve types.
        for (const OGRLineString* line : *geometry->toMultiLineString())
          if (wkbFlatten(line->getGeometryType()) != wkbLineString ||
              !CollectLine(*line, measured, false))
            return false;
      } else {
        return false;
      }
      break;
    case Family::Polygon:
      if (flat == wkbPolygon) {
        if (!addPolygon(*geometry)) return false;
      } else if (flat == wkbMultiPolygon) {
        for (const OGRPolygon* polygon : *geometry->toMultiPolygon())
          if (!addPolygon(*polygon)) return false;
      } else {
        return false;
      }
      break;
    default:
      return false;
  }
  // z_ and m_ are empty when the type does not store them, so they add no check.
  for (const std::vector<double>* values : {&x_, &y_, &z_, &m_})
    for (const double value : *values)
      if (!std::isfinite(value)) return false;
  return family_ != Family::Polygon || !RingsNeedRewinding();
}

// OGR's writer makes each polygon ring clockwise when it lies inside an even number of the
// shape's other rings and counterclockwise otherwise. "Inside" is decided by a probe point halfway
// along one of the ring's edges (the first edge whose probe is not within a relative 1e-9 of
// another ring's edge, then the same without tolerance; a ring whose every probe is ambiguous is
// left as it is) counting crossings of a ray to its left; where the shape's Z values are not all
// equal, a ring whose Z varies counts as outer and only rings level at the probe ring's Z count.
// The orientation is the sign of the ring's doubled area. This answers whether the writer would
// reverse any ring: such a shape is left to OGR. The arithmetic follows the same order of
// operations as the writer's, so borderline probes get the same answer.
bool ShapefileAppender::RingsNeedRewinding() const {
  const std::size_t parts = parts_.size(), vertices = x_.size();
  const auto startOf = [&](std::size_t part) { return static_cast<std::size_t>(parts_[part]); };
  const auto endOf = [&](std::size_t part) {
    return part + 1 < parts ? startOf(part + 1) : vertices;
  };
  const auto level = [&](std::size_t from, std::size_t to, double z) {
    for (std::size_t v = from; v < to; ++v)
      if (z_[v] != z) return false;
    return true;
  };
  // True without Z or when every vertex has the first vertex's Z; only then is a Z-varying ring's
  // test skipped below.
  const bool sameZ = !hasZ_ || level(1, vertices, z_[0]);
  // 1 inside, 0 outside, -1 on (or within tolerance of) another ring's edge.
  const auto inside = [&](std::size_t ring, double testX, double testY, double tolerance,
                          double testZ) {
    bool inner = false;
    for (std::size_t other = 0; other < parts; ++other) {
      if (other == ring) continue;
      const std::size_t first = startOf(other), edges = endOf(other) - first;
      if (!sameZ && !level(first + 1, first + edges, testZ)) continue;
      for (std::size_t edge = 0; edge < edges; ++edge) {
        // The last edge wraps to the ring's first vertex. Edges level with the probe fail the
        // half-open test, so y1 - y0 is never zero below.
        const std::size_t a = first + edge, b = first + (edge + 1 < edges ? edge + 1 : 0);
        const double y0 = y_[a], y1 = y_[b];
        if ((y0 < testY && testY <= y1) || (y1 < testY && testY <= y0)) {
          const double x0 = x_[a], x1 = x_[b];
          // The crossing's X minus the probe's X; negative means the crossing lies to the probe's
          // left. Edge (0,0)-(0,10) and probe (5,5): -5 + 0.5 * 0 = -5, a left crossing.
          const double offset = (x0 - testX) + (testY - y0) / (y1 - y0) * (x1 - x0);
          // The tolerance scales with |testX|; at testX 0 only an exact hit is ambiguous.
          if (std::fabs(offset) <= tolerance * std::fabs(testX)) return -1;
          if (offset < 0) inner = !inner;
        }
      }
    }
    return inner ? 1 : 0;
  };
  for (std::size_t ring = 0; ring < parts; ++ring) {
    const std::size_t start = startOf(ring), count = endOf(ring) - start;
    int inner = 0;
    // When the shape's Z differs, a ring whose own Z varies is not probed and keeps inner 0,
    // counting as outer.
    if (sameZ || level(start + 1, start + count, z_[start])) {
      inner = -1;
      // Probes the midpoints of the ring's edges in order, first with the tolerance, then exactly.
      for (const double tolerance : {1e-9, 0.0}) {
        for (std::size_t v = start; v + 1 < start + count && inner < 0; ++v)
          inner = inside(ring, (x_[v] + x_[v + 1]) / 2, (y_[v] + y_[v + 1]) / 2, tolerance,
                         sameZ ? 0.0 : z_[start]);
        if (inner >= 0) break;
      }
      if (inner < 0) continue;  // every probe ambiguous: the writer leaves the ring alone
    }
    // The doubled area summed as x_i times (y_{i+1} - y_{i-1}), wrapping at both ends: for
    // (0,0),(1,0),(1,1),(0,1),(0,0) it is 2, positive, so counterclockwise.
    double sum = x_[start] * (y_[start + 1] - y_[start + count - 1]);
    std::size_t v = start + 1;
    for (; v < start + count - 1; ++v) sum += x_[v] * (y_[v + 1] - y_[v - 1]);
    sum += x_[v] * (y_[start] - y_[v - 1]);
    // An outer ring must be clockwise (negative) and an inner one counterclockwise; either
    // mismatch means the writer would reverse it. A zero sum never does.
    if ((sum < 0.0 && inner == 1) || (sum > 0.0 && inner == 0)) return true;
  }
  return false;
}

// Adds one record of the given size to the .shp buffer and its entry to the .shx buffer, then
// widens current_'s box and length. Offsets and lengths are in 16-bit words: a 28-byte point
// record has length 10.
void ShapefileAppender::BufferShape(std::size_t bytes) {
  const std::size_t vertices = x_.size();
  char* r = Grow(shpBuffer_, bytes);
  PutBig32(r, current_.records + 1);
  PutBig32(r + 4, static_cast<std::uint32_t>((bytes - 8) / 2));
  PutLittle32(r + 8, null_ ? 0u : static_cast<std::uint32_t>(shapeType_));
  char* index = Grow(shxBuffer_, kIndexEntry);
  PutBig32(index, static_cast<std::uint32_t>(current_.shpSize / 2));
  PutBig32(index + 4, static_cast<std::uint32_t>((bytes - 8) / 2));

  // The shape's box over X, Y, Z and M: all 0 without vertices; a Z or M the records do not
  // store is 0 at every vertex.
  const std::vector<double>* axes[kAxes] = {&x_, &y_, hasZ_ ? &z_ : nullptr,
                                            hasM_ ? &m_ : nullptr};
  double low[kAxes] = {}, high[kAxes] = {};
  // Each stored axis's range over all vertices; axes not stored, and every axis of a shape without
  // vertices, stay 0.
  for (int k = 0; k < kAxes && vertices > 0; ++k) {
    if (axes[k] == nullptr) continue;
    const std::vector<double>& values = *axes[k];
    low[k] = high[k] = values[0];
    for (const double value : values) {
      low[k] = Lesser(low[k], value);
      high[k] = Greater(high[k], value);
    }
  }
  if (!null_) {
    std::size_t at = 12;
    const auto put = [&](double value) {
      PutDouble(r + at, value);
      at += 8;
    };
    // A point record has no box or counts, only its coordinates.
    if (family_ == Family::Point) {
      put(x_[0]);
      put(y_[0]);
    } else {
      put(low[kX]);
      put(low[kY]);
      put(high[kX]);
      put(high[kY]);
      if (family_ == Family::Multipoint) {
        PutLittle32(r + at, static_cast<std::uint32_t>(vertices));
        at += 4;
      } else {
        PutLittle32(r + at, static_cast<std::uint32_t>(parts_.size()));
        PutLittle32(r + at + 4, static_cast<std::uint32_t>(vertices));
        at += 8;
        for (const std::int32_t part : parts_) {
          PutLittle32(r + at, static_cast<std::uint32_t>(part));
          at += 4;
        }
      }
      for (std::size_t i = 0; i < vertices; ++i) {
        put(x_[i]);
        put(y_[i]);
      }
    }
    // Non-point records put the axis range before the values; a point puts only its one value.
    const auto putArray = [&](const std::vector<double>& values, Axis axis) {
      if (family_ != Family::Point) {
        put(low[axis]);
        put(high[axis]);
      }
      for (const double value : values) put(value);
    };
    if (hasZ_) putArray(z_, kZ);
    if (hasM_) putArray(m_, kM);
  }

  // The file's box: the first record starts it (from its first vertex, or all zero), and every
  // record's box widens it (the shape's low and high values are among its vertices).
  State& s = current_;
  if (s.records == 0)
    for (int k = 0; k < kAxes; ++k)
      s.minimum[k] = s.maximum[k] = vertices > 0 && axes[k] != nullptr ? (*axes[k])[0] : 0.0;
  if (vertices > 0)
    for (int k = 0; k < kAxes; ++k) {
      s.minimum[k] = Lesser(s.minimum[k], low[k]);
      s.maximum[k] = Greater(s.maximum[k], high[k]);
    }
  s.shpSize += bytes;
}

// Writes each buffer at the end of what written_ says is on disk, in the order .shp, .shx, .dbf;
// any failure goes to FailWrite, which raises, so written_ only advances once all three are
// written.
void ShapefileAppender::WriteBuffers(bool eof) {
  const std::uint64_t shxEnd = kHeader + kIndexEntry * written_.records;
  const std::uint64_t dbfEnd =
      cells_->HeaderLength() + std::uint64_t{cells_->RecordLength()} * written_.records;
  if (!WriteAll(shp_, shpBuffer_.data(), shpBuffer_.size(), static_cast<off_t>(written_.shpSize)))
    FailWrite(shpPath_, errno);
  if (!WriteAll(shx_, shxBuffer_.data(), shxBuffer_.size(), static_cast<off_t>(shxEnd)))
    FailWrite(shxPath_, errno);
  if (eof) dbfBuffer_.push_back('\x1A');
  if (!WriteAll(dbf_, dbfBuffer_.data(), dbfBuffer_.size(), static_cast<off_t>(dbfEnd)))
    FailWrite(dbfPath_, errno);
  written_ = current_;
  shpBuffer_.clear();
  shxBuffer_.clear();
  dbfBuffer_.clear();
}

// The .shp and .shx share one header except for the length; in the .dbf, bytes 1 to 7 (after the
// version byte) take the date and the record count.
void ShapefileAppender::WriteHeaders(const State& state) {
  char head[kHeader] = {};
  PutBig32(head, 9994);
  PutBig32(head + 24, static_cast<std::uint32_t>(state.shpSize / 2));
  PutLittle32(head + 28, 1000);
  PutLittle32(head + 32, static_cast<std::uint32_t>(shapeType_));
  for (std::size_t i = 0; i < std::size(kHeaderBox); ++i)
    PutDouble(head + kHeaderBoxOffset + 8 * i, Bound(state, kHeaderBox[i]));
  if (!WriteAll(shp_, head, kHeader, 0)) FailWrite(shpPath_, errno);
  // Ten records give (100 + 80) / 2 = 90 words.
  PutBig32(head + 24, static_cast<std::uint32_t>((kHeader + kIndexEntry * state.records) / 2));
  if (!WriteAll(shx_, head, kHeader, 0)) FailWrite(shxPath_, errno);
  char dbase[7];
  std::memcpy(dbase, headerDate_, 3);
  PutLittle32(dbase + 3, state.records);
  if (!WriteAll(dbf_, dbase, sizeof dbase, 1)) FailWrite(dbfPath_, errno);
}

// Always raises. The first failure discards the buffers and cuts the files back to written_;
// headers are rewritten only when the cut worked and rows were added since opening. Later calls
// just raise.
void ShapefileAppender::FailWrite(const std::string& file, int error) {
  const std::string reason = std::strerror(error);
  if (!failed_) {
    // Back to the last point all three files were written whole, with headers that say so.
    failed_ = true;
    shpBuffer_.clear();
    shxBuffer_.clear();
    dbfBuffer_.clear();
    current_ = written_;
    const std::uint64_t dbfEnd =
        cells_->HeaderLength() + std::uint64_t{cells_->RecordLength()} * written_.records;
    const bool truncated =
        ::ftruncate(shp_, static_cast<off_t>(written_.shpSize)) == 0 &&
        ::ftruncate(shx_, static_cast<off_t>(kHeader + kIndexEntry * written_.records)) == 0 &&
        ::ftruncate(dbf_, static_cast<off_t>(dbfEnd)) == 0;
    const char eof = '\x1A';
    (void)WriteAll(dbf_, &eof, 1, static_cast<off_t>(dbfEnd));
    if (truncated && touched_) {
      try {
        WriteHeaders(written_);
      } catch (const Error&) {
        // Reported below with the first failure.
      }
    }
  }
  Raise(ErrorNumber::Automation, "The rows added to " + describe_ + " could not be written to " +
                                     file + " (" + reason + "); it holds its first " +
                                     std::to_string(written_.records) + " rows");
}

// Does nothing after a failure or without new rows; clearing appended_ keeps the destructor from
// writing again. When WriteBuffers raises, failed_ is set, so the destructor returns early.
void ShapefileAppender::Finish() {
  if (failed_ || !appended_) return;
  WriteBuffers(true);
  WriteHeaders(written_);
  appended_ = false;
}

std::optional<ShapefileMark> MarkShapefile(const ClassEntry& entry) {
  return ShapefileAppender::Mark(entry);
}

// The mark and pending flag are cleared before cutting, so they are cleared even if CutBack
// raises; at most the mark's records plus the rows OGR was asked to add are kept.
std::uint32_t CutBackOgrInserts(ClassEntry& entry) {
  const ShapefileMark mark = *entry.ogrInsertMark;
  entry.ogrInsertMark.reset();
  entry.ogrWritesPending = false;
  return ShapefileAppender::CutBack(entry, mark, mark.records + mark.added);
}

// Reuses a live appender; a failed one is finished and a new Open is tried, which may give null.
ShapefileAppender* AppenderFor(ClassEntry& entry) {
  if (entry.appender && !entry.appender->Failed()) return entry.appender.get();
  FinishAppending(entry);
  entry.appender = ShapefileAppender::Open(entry);
  return entry.appender.get();
}

// Takes the appender out of the entry first, so the entry holds none even when Finish raises. It
// is released before the OGR handle is reopened, which happens whenever rows were written, failed
// or not; the first error is raised afterwards.
void FinishAppending(ClassEntry& entry) {
  if (!entry.appender) return;
  std::shared_ptr<ShapefileAppender> appender = std::move(entry.appender);
  std::optional<Error> failure;
  try {
    appender->Finish();
  } catch (const Error& error) {
    failure = error;
  }
  const bool wrote = appender->Touched();
  appender.reset();
  if (wrote && !entry.deleted && entry.layer != nullptr) {
    entry.dbaseWrittenBehindOgr = true;
    entry.ReopenShapefile("The shapefile " + entry.Describe() +
                          " could not be opened again after rows were added to it (they are "
                          "stored)");
  }
  if (failure) throw *failure;
}

}  // namespace platform::detail
