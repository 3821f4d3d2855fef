// New rows of a shapefile written behind OGR (internal; not part of Geodatabase.h).
//
// OGR's shapefile writer stores each new row with several seeks and writes into three files and
// formats every number through its own calls: for classes that take many rows (a conversion
// writes hundreds of thousands) that is most of the run. An insert cursor on a shapefile feature
// class hands its rows to a ShapefileAppender instead, which serialises each row into the bytes
// OGR's writer gives for it and appends them to three in-memory buffers written sequentially:
// - the .shp record: record number and content length (big-endian 16-bit words), shape type,
//   then per type the box, part starts, X and Y, the Z range and values (Z types) and the M range
//   and values (types with M whose class has M, as it had when it was opened, although OGR takes
//   a file whose first record holds no M as one without; a vertex without M is -DBL_MAX, as OGR
//   writes it); a null or empty shape is a null record;
// - the .shx entry: the record's offset and content length in 16-bit words;
// - the .dbf record: the deletion flag and every cell as DbaseCellWriter::FormatCell gives it.
// All three are built, and every cell formatted, before any byte of the row is buffered: a row
// that cannot be stored raises and leaves nothing of itself behind.
//
// Finish writes what is buffered, then the three headers as OGR's writer leaves them: file
// lengths, the shape type, the file's box with Z and M ranges (the first record sets it: a null
// first record makes it all zero; absent Z and M count as 0, missing M as -DBL_MAX), the dBASE
// record count and the UTC date of the day the appender started, with the dBASE end-of-file byte
// after the last record. OGR's handle is opened anew first when the appender starts (so it holds
// nothing to write over these bytes when it closes) and again when it has finished
// (FinishAppending), so that OGR never works from state older than the files.
//
// Finishing is due before anything else touches the class: the cursor's Flush and end, another
// cursor, a read (also by OID), a count or extent, a field added, an OGR write, the class closing.
// A write that fails (disk full, file size limit) truncates the three files back to the last
// point where all of them were written whole, writes headers that match, and raises saying how
// many rows the class holds; every file stays readable.
//
// What goes through OGR's CreateFeature instead (the appender declines, having buffered nothing
// of the row; the rows buffered before it are written first): true curves and any geometry type
// other than the class's own (a point, multipoint, line string or multi-line string, polygon or
// multipolygon of plain linear parts), empty members, rings of fewer than four vertices,
// non-finite coordinates, polygons whose rings OGR would rewind (a ring whose orientation does
// not match its nesting among the other rings), dates outside the years 1000 to 9999, a row that
// would take a file past 2 GB (OGR's size warning and limits then apply), and every row of a
// class the appender does not start on: multipatch or untyped shapefiles, a .dbf without fields
// or with fields other than text (C), number (N, F) and date (D) ones, files whose headers
// disagree with their sizes or with each other, shapefiles with index files (.qix, .sbn) OGR
// would have to update, and classes where OGR has writes of its own that are not yet synced (so
// after a row OGR wrote, the cursor's rows go to OGR until it flushes). The cursor formats such
// a row's record as the appender does before OGR has it (DbaseCellWriter::FormatNewRow), so it
// refuses the same values, and a write of OGR's that fails is cut back to the rows the files
// hold whole, with headers that match, as a failed write of the appender is (CutBackOgrInserts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/DbaseCells.h"
#include "platform/geodatabase/GdalSupport.h"
#include "platform/geodatabase/Internal.h"

namespace platform::detail {

class ShapefileAppender {
 public:
  // Opens the three files of the class (OGR's dataset has just been opened anew) and reads their
  // headers; nullptr when the class is not one the appender writes exactly (see above).
  static std::unique_ptr<ShapefileAppender> Open(ClassEntry& entry);
  // Finishes quietly what is still buffered.
  ~ShapefileAppender();
  ShapefileAppender(const ShapefileAppender&) = delete;
  ShapefileAppender& operator=(const ShapefileAppender&) = delete;

  // Buffers feature as the next row and returns its FID (the record number OGR would give it,
  // 0-based); -1 when the row must go through OGR (nothing of it buffered). Raises "A row could
  // not be inserted into ..." when a value cannot be stored, and a write failure as Finish does.
  std::int64_t Append(const OGRFeature& feature);
  // Writes the buffered rows and the headers. Raises when a write fails (see above).
  void Finish();
  // A write failed: the files hold what the failure message said; nothing more is appended.
  bool Failed() const { return failed_; }
  // Rows were appended since the appender started (OGR's handle no longer matches the files).
  bool Touched() const { return touched_; }

  // The class's files as they stand (consistent: nothing of OGR's is pending); nullopt when
  // they cannot be read or do not agree.
  static std::optional<ShapefileMark> Mark(const ClassEntry& entry);
  // Closes OGR's handle after rows it added since `mark` (at most `rows` in all are kept),
  // cuts the three files back to the last of those rows that all three hold whole (the .shp
  // records one after the other, the .dbf records), writes the .shx entries of the rows kept
  // and headers that match (the box as OGR's writer widens it row by row), opens the class
  // anew and returns the rows it holds. When the entries cannot be written, cuts back to the
  // mark.
  static std::uint32_t CutBack(ClassEntry& entry, const ShapefileMark& mark, std::uint32_t rows);

 private:
  // The coordinates a box spans, as boxes index their bounds.
  enum Axis : int { kX, kY, kZ, kM, kAxes };
  // The kind of shape of a shape type, as the last digit of its number gives it (a Z or M type
  // is its plain type plus 10 or 20).
  enum class Family { Point = 1, Line = 3, Polygon = 5, Multipoint = 8 };
  struct State {
    std::uint32_t records = 0;  // rows in the three files
    std::uint64_t shpSize = 0;  // bytes of the .shp
    // The file's box: its lowest and highest value on each axis.
    double minimum[kAxes] = {};
    double maximum[kAxes] = {};
  };
  // One bound of a box: the lowest or highest value on an axis.
  struct BoxBound {
    Axis axis;
    bool high;
  };
  // The file's box as the .shp and .shx headers store it, from kHeaderBoxOffset on, eight bytes
  // each: the low X and Y, the high X and Y, then Z and M each low before high.
  static constexpr std::size_t kHeaderBoxOffset = 36;
  static constexpr BoxBound kHeaderBox[] = {{kX, false}, {kY, false}, {kX, true}, {kY, true},
                                            {kZ, false}, {kZ, true},  {kM, false}, {kM, true}};
  static double& Bound(State& state, BoxBound bound) {
    return (bound.high ? state.maximum : state.minimum)[bound.axis];
  }
  static double Bound(const State& state, BoxBound bound) {
    return (bound.high ? state.maximum : state.minimum)[bound.axis];
  }

  ShapefileAppender() = default;
  // Finds the .shp, .shx and .dbf among the files of OGR's dataset; false when one is missing
  // or, unless othersAllowed, the dataset lists files other than those, a .cpg and a .prj.
  bool FindFiles(const ClassEntry& entry, bool othersAllowed);
  // Opens the three files for reading and writing; false when one cannot be opened.
  bool OpenFiles();
  // The .dbf header's date: today in UTC.
  void DateToday();
  // CutBack's work on the files found (FindFiles) while no handle of OGR's is open.
  std::uint32_t CutBackClosed(const ShapefileMark& mark, std::uint32_t rows);
  // Widens the file's box in state by the .shp record (bytes long, its header included) as
  // BufferShape widens it by the shape the record holds; false when the record cannot be read.
  bool WidenBox(State& state, const unsigned char* record, std::size_t bytes) const;
  // Fills the vertex arrays from the geometry; false to decline.
  bool CollectShape(const OGRGeometry* geometry);
  // Adds a path or ring (at least four vertices) as a part; false to decline.
  bool CollectLine(const OGRSimpleCurve& line, bool measured, bool ring);
  // Whether OGR's writer would reverse a ring of the collected polygon (see the .cpp).
  bool RingsNeedRewinding() const;
  // Appends the .shp record (bytes long) and .shx entry of the collected shape, updating
  // current_ but for its record count.
  void BufferShape(std::size_t bytes);
  // Writes the buffers at the files' ends; eof adds the dBASE end-of-file byte.
  void WriteBuffers(bool eof);
  void WriteHeaders(const State& state);
  [[noreturn]] void FailWrite(const std::string& file, int error);

  std::string describe_;
  std::string shpPath_, shxPath_, dbfPath_;
  int shp_ = -1, shx_ = -1, dbf_ = -1;
  std::unique_ptr<DbaseCellWriter> cells_;
  int shapeType_ = 0;
  bool hasZ_ = false;  // the shape type stores Z
  bool hasM_ = false;  // records store M (a type with M whose class has M)
  Family family_ = Family::Point;
  unsigned char headerDate_[3] = {0, 0, 0};
  State written_;          // what the files hold whole
  State current_;          // with the buffered rows
  bool appended_ = false;  // rows were appended since the headers were last written
  bool touched_ = false;   // rows were appended since the appender started
  bool failed_ = false;
  std::vector<char> shpBuffer_, shxBuffer_, dbfBuffer_;
  // The collected shape.
  bool null_ = false;
  std::vector<std::int32_t> parts_;
  std::vector<double> x_, y_, z_, m_;
};

// The class's appender, started (OGR's dataset opened anew, the files' headers read) when there
// is none or the last one failed; nullptr when the class is not one it writes.
ShapefileAppender* AppenderFor(ClassEntry& entry);

// Finishes the class's appender, if any, and opens OGR's dataset anew on what it wrote; raises
// when writing failed (the files are consistent; the message says what they hold).
void FinishAppending(ClassEntry& entry);

// The mark OGR's new rows are cut back to when one of its writes fails (ShapefileMark).
std::optional<ShapefileMark> MarkShapefile(const ClassEntry& entry);
// OGR's writer failed, or stored a row altered, after adding rows to the class since its
// ogrInsertMark (mark.added of them taken whole before): closes OGR's handle, cuts the files
// back to the rows they then hold whole (CutBack), opens the class anew with nothing of OGR's
// pending and returns the rows it holds.
std::uint32_t CutBackOgrInserts(ClassEntry& entry);

}  // namespace platform::detail
