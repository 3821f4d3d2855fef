// In-place writes of single dBASE cells (internal; not part of Geodatabase.h).
//
// OGR stores an updated shapefile row by rewriting its whole dBASE record from the values it
// read, and its shape from the geometry it read: numbers it cannot hold exactly (20-digit
// identifiers, many decimals), numeric cells holding text or values wider than their field,
// and rings it reorders all change although the update never wrote them. An update of a
// shapefile's attributes therefore writes only the cells it changed, straight into the .dbf,
// formatted as a dBASE writer formats them; every other byte of the record and the shape stay
// as they were. All cells of a row are formatted and checked before any of them is written, so
// a row is either updated whole or left untouched.
//
// OGR's open handle on the .dbf does not see these writes in what it has cached; the class's
// dataset is opened anew (RefreshShapefileDataset) before OGR reads those records again or
// writes to the class: when a cursor starts or ends, before a row is read by OID, and before
// OGR stores, inserts or deletes rows.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/geodatabase/GdalSupport.h"

namespace platform::detail {

struct ClassEntry;

class DbaseCellWriter {
 public:
  // Opens the .dbf of the class for reading and writing and reads its field layout; raises a
  // clear error when the file cannot be opened or its header does not match the class.
  explicit DbaseCellWriter(const ClassEntry& entry);
  ~DbaseCellWriter();
  DbaseCellWriter(const DbaseCellWriter&) = delete;
  DbaseCellWriter& operator=(const DbaseCellWriter&) = delete;

  // The bytes field ogrIndex of feature takes in its cell (null as the dBASE null of the
  // field's type); raises when the value does not fit the cell or when a text has a character
  // the file's encoding (TextInEncoding) cannot hold, naming the field and the value.
  std::string FormatCell(const OGRFeature& feature, int ogrIndex) const;
  // The same bytes written to out, which has room for the cell's width (CellWidth); out is
  // left as it was when this raises.
  void FormatCellInto(const OGRFeature& feature, int ogrIndex, char* out) const;
  std::size_t CellWidth(int ogrIndex) const {
    return slots_.at(static_cast<std::size_t>(ogrIndex)).width;
  }
  // Formats the cells of fields `indices` of feature and writes them into the record of the
  // feature's FID in one write; raises when a value does not fit, the record is not in the
  // file or the write fails (then nothing of the record was written). The record is read
  // first only when the cells leave a gap between them.
  void WriteCells(const OGRFeature& feature, const std::vector<int>& indices);
  // Formats the cells of fields `indices` of feature that OGR's writer stores as this writer
  // formats them (FormatsLikeOgr), writing nothing: raises as WriteCells does for a value that
  // cannot be stored, so that a row OGR would store altered is refused before OGR has it.
  void CheckCells(const OGRFeature& feature, const std::vector<int>& indices);

  // The layout read from the header: the bytes before the first record, the bytes of a record
  // (its deletion flag included), the records counted when the file was opened, the fields.
  std::size_t HeaderLength() const { return headerLength_; }
  std::size_t RecordLength() const { return recordLength_; }
  std::size_t RecordCount() const { return recordCount_; }
  int FieldCount() const { return static_cast<int>(slots_.size()); }
  // The dBASE type letter of field ogrIndex ('C', 'N', 'F', 'D', 'L', ...).
  char FieldType(int ogrIndex) const { return slots_.at(static_cast<std::size_t>(ogrIndex)).type; }
  // Whether OGR stores the values of field ogrIndex as the cells are formatted here: texts in
  // text cells, whole and real numbers in numeric cells, dates in date cells, no subtypes.
  bool FormatsLikeOgr(int ogrIndex) const {
    return slots_.at(static_cast<std::size_t>(ogrIndex)).likeOgr;
  }
  // The whole record of a new row, RecordLength() bytes into record: the deletion flag ' ' (a
  // live record), every cell that FormatsLikeOgr as FormatCell gives it, blanks in the other
  // bytes. Raises "A row could not be inserted into ..." with FormatCell's reason (the field
  // and the value); record then holds a partial record that must not be stored. A cell whose
  // value is the one the same field held in the record formatted before (rows written in a
  // run often carry their source's values) takes the bytes formatted then.
  void FormatNewRow(const OGRFeature& feature, char* record);

 private:
  struct Slot {
    char type = 'C';
    std::size_t offset = 0;  // from the record's start (its deletion flag is byte 0)
    std::size_t width = 0;
    int decimals = 0;
    bool likeOgr = false;  // see FormatsLikeOgr
  };
  // Formats the cells of `indices` that pass `take` into staged_ and notes their spans.
  template <class Take>
  void StageCells(const OGRFeature& feature, const std::vector<int>& indices, Take take);
  std::string path_;
  std::string describe_;
  std::string encoding_;  // "" when the texts are stored as UTF-8 (no recoding)
  int fd_ = -1;
  // The record count as last read from the header: read again only for a row beyond it.
  std::size_t recordCount_ = 0;
  std::size_t headerLength_ = 0;
  std::size_t recordLength_ = 0;
  std::vector<Slot> slots_;
  std::vector<char> record_;
  std::vector<char> staged_;  // the formatted cells, at their offsets in the record
  std::vector<std::pair<std::size_t, std::size_t>> spans_;  // offset and width of each cell
  // FormatNewRow's last value of each field and the bytes it gave.
  struct LastCell {
    bool known = false;
    bool null = false;
    OGRField value{};   // numbers and dates
    std::string text;   // texts
    std::string bytes;  // the cell
  };
  // Whether field ogrIndex of feature holds the value of `last`.
  static bool SameValue(const OGRFeature& feature, int ogrIndex, const LastCell& last);
  std::vector<LastCell> lastCells_;
};

// The UTF-8 text in the dBASE file's encoding (a name GDAL's converter knows) into out; false
// when the encoding has no character for some of it. ISO-8859-1, the encoding of a shapefile
// without a .cpg, is converted here: a code point up to U+00FF is its byte, a byte that is not
// UTF-8 is kept as it is (as GDAL's converter keeps it). Other encodings go through GDAL's
// converter and back: a text that does not come back the same lost a character.
bool TextInEncoding(std::string_view text, const std::string& encoding, std::string& out);

// A number as printf's "%.*f" writes it in the C locale (decimals digits after the point, none
// and no point for 0; "-" kept on negative values that round to zero; inf and nan as printf
// spells them), into buffer; returns its length, or -1 when it needs more than size bytes.
// The shortest exact digits come from std::to_chars, which gives printf's rounding to nearest;
// only values it cannot hold in size bytes and non-finite ones go through snprintf.
int FormatFixed(double value, int decimals, char* buffer, std::size_t size);

// Little-endian 16- and 32-bit numbers of a file header.
std::size_t Little16(const unsigned char* b);
std::size_t Little32(const unsigned char* b);
// Reads or writes all size bytes of buffer at offset `at` of the open file fd, resuming after
// interruptions; false when the file ends first or the call fails (errno says why).
bool ReadAll(int fd, void* buffer, std::size_t size, off_t at);
bool WriteAll(int fd, const void* buffer, std::size_t size, off_t at);

// The .dbf of a shapefile or dBASE class ("" when OGR names none).
std::string DbasePath(const ClassEntry& entry);

// Writes the rows an insert cursor buffered (FinishAppending), then opens the class's shapefile
// dataset anew when cells or rows were written behind OGR, so that what OGR reads and writes
// next starts from the stored bytes. Cursors that are open put their
// filters back and reposition on their next row; the old layer definition stays alive for
// their rows until no cursor is open.
void RefreshShapefileDataset(ClassEntry& entry);

}  // namespace platform::detail
