/*
 * Writes attribute cells straight into the .dbf of a shapefile or dBASE table, next to OGR, for
 * records the file already holds or for new ones. DbaseCellWriter opens the .dbf found through the
 * class entry on its own descriptor and reads the header and field descriptors into slots that
 * give each cell's type, width and byte offset. It checks the slots against the class's field
 * count. FormatCellInto turns one OGR field value into its fixed-width cell bytes, or raises when
 * the value cannot be stored. FormatNewRow builds whole new records with a cache of each field's
 * last formatted value, and WriteCells rewrites chosen cells of an existing record with one
 * positioned write. RefreshShapefileDataset afterwards reopens the shapefile when cells were
 * written behind OGR.
 */
#include "platform/geodatabase/DbaseCells.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Utf8.h"
#include "platform/geodatabase/Internal.h"
#include "platform/geodatabase/ShapefileAppender.h"

namespace platform::detail {

// Reads a little-endian unsigned 16-bit value; bytes 0x21 0x01 give 0x0121, which is 289.
std::size_t Little16(const unsigned char* b) {
  return static_cast<std::size_t>(b[0]) | static_cast<std::size_t>(b[1]) << 8;
}

// Little-endian 32 bits, built from two 16-bit halves with the low half first.
std::size_t Little32(const unsigned char* b) {
  return Little16(b) | static_cast<std::size_t>(b[2]) << 16 | static_cast<std::size_t>(b[3]) << 24;
}

// Reads exactly size bytes at offset at, retrying interrupted calls and continuing after short
// reads. Returns false on an error, or on end of file before size bytes, so a truncated header or
// record shows as unreadable.
bool ReadAll(int fd, void* buffer, std::size_t size, off_t at) {
  auto* bytes = static_cast<char*>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    at += got;
  }
  return true;
}

// Writes exactly size bytes at offset at, with the same retrying as ReadAll; returns false on
// failure with errno set.
bool WriteAll(int fd, const void* buffer, std::size_t size, off_t at) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    const ssize_t put = ::pwrite(fd, bytes, size, at);
    if (put < 0 && errno == EINTR) continue;
    // A write of zero bytes would loop without end; it is reported as a full device so the
    // caller's strerror message names a cause.
    if (put == 0) errno = ENOSPC;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<std::size_t>(put);
    at += put;
  }
  return true;
}

// Returns the last file in the dataset's file list whose name ends in ".dbf" in any case. Returns
// empty when the entry has no dataset or no such file, and the writer's constructor raises on
// empty.
std::string DbasePath(const ClassEntry& entry) {
  if (entry.dataset == nullptr) return {};
  char** files = entry.dataset->GetFileList();
  std::string found;
  for (char** f = files; f != nullptr && *f != nullptr; ++f) {
    const std::string name = *f;
    if (name.size() > 4 && EqualsIgnoreCase(name.substr(name.size() - 4), ".dbf")) found = name;
  }
  CSLDestroy(files);
  return found;
}

namespace {

// Tells whether a dBASE cell type matches the OGR field's type closely enough for FormatNewRow and
// CheckCells to handle it. C needs a string; N and F need an integer, 64-bit integer or real; D
// needs a date. Any OGR subtype, and every other cell type such as L, gives false.
bool CellTypeMatches(char type, const OGRFieldDefn& defn) {
  if (defn.GetSubType() != OFSTNone) return false;
  switch (type) {
    case 'C':
      return defn.GetType() == OFTString;
    case 'N':
    case 'F':
      return defn.GetType() == OFTInteger || defn.GetType() == OFTInteger64 ||
             defn.GetType() == OFTReal;
    case 'D':
      return defn.GetType() == OFTDate;
    default:
      return false;
  }
}

}  // namespace

// Converts UTF-8 text into the named encoding in out, and returns false when some character has no
// place in that encoding.
bool TextInEncoding(std::string_view text, const std::string& encoding, std::string& out) {
  out.clear();
  // ISO-8859-1 is done by hand: each code point up to 0xFF becomes its own byte, so "é" (C3 A9,
  // code point 0xE9) becomes 0xE9. A code point above 0xFF refuses the text. A sequence that is
  // not valid UTF-8 has its first byte copied unchanged.
  if (EqualsIgnoreCase(encoding, CPL_ENC_ISO8859_1)) {
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
      const auto byte = static_cast<unsigned char>(text[at]);
      if (byte < 0x80) {
        out.push_back(text[at++]);
        continue;
      }
      const Utf8Unit unit = DecodeUtf8(text, at);
      if (unit.valid && unit.codePoint > 0xFF) return false;
      out.push_back(unit.valid ? static_cast<char>(unit.codePoint) : text[at]);
      at += unit.length;
    }
    return true;
  }
  // GDAL's converter replaces or drops what the encoding cannot hold, and says so only once per
  // process: the text is converted back, and anything lost on the way shows as a difference.
  ErrorCapture quiet;
  const std::string source(text);
  char* converted = CPLRecode(source.c_str(), CPL_ENC_UTF8, encoding.c_str());
  if (converted == nullptr) return false;
  out = converted;
  CPLFree(converted);
  char* back = CPLRecode(out.c_str(), encoding.c_str(), CPL_ENC_UTF8);
  // out keeps the converted text even when the round trip differs, but callers treat false as a
  // refusal.
  const bool same = back != nullptr && source == back;
  CPLFree(back);
  return same;
}

DbaseCellWriter::DbaseCellWriter(const ClassEntry& entry)
    : path_(DbasePath(entry)), describe_(entry.Describe()) {
  if (const char* encoding = entry.layer->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE"))
    encoding_ = encoding;
  // A UTF-8 file needs no recoding, so encoding_ stays empty, and FormatCellInto then writes text
  // as given; a file with no encoding metadata is handled the same way.
  if (EqualsIgnoreCase(encoding_, CPL_ENC_UTF8)) encoding_.clear();
  if (path_.empty())
    Raise(ErrorNumber::Automation, "The attribute file of " + describe_ + " could not be found");
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0)
    Raise(ErrorNumber::Automation, "The attribute file " + path_ + " of " + describe_ +
                                       " could not be opened for writing (" + std::strerror(errno) +
                                       ")");
  unsigned char head[32];
  const auto bad = [&](const std::string& why) {
    Raise(ErrorNumber::Automation,
          "The attribute file " + path_ + " of " + describe_ + " cannot be updated: " + why);
  };
  if (!ReadAll(fd_, head, sizeof head, 0)) bad("its header cannot be read");
  // dBASE header layout: the 32-bit record count is at byte 4, and the 16-bit header length and
  // record length are at bytes 8 and 10.
  recordCount_ = Little32(head + 4);
  headerLength_ = Little16(head + 8);
  recordLength_ = Little16(head + 10);
  // The header must hold the 32 fixed bytes plus a terminator, and each record must hold at least
  // its flag byte.
  if (headerLength_ < 33 || recordLength_ < 1) bad("its header is damaged");
  std::vector<unsigned char> descriptors(headerLength_ - 32);
  if (!ReadAll(fd_, descriptors.data(), descriptors.size(), 32)) bad("its header cannot be read");
  // Cells start at 1 because byte 0 of a record is the deletion flag, and they follow in
  // descriptor order; widths 10 and 4 give offsets 1 and 11.
  std::size_t offset = 1;
  // Descriptors take 32 bytes each, with the type at byte 11, the width at 16 and the decimals at
  // 17. The list ends at the 0x0D terminator or at the header's end.
  for (std::size_t at = 0; at + 32 <= descriptors.size() && descriptors[at] != 0x0D; at += 32) {
    Slot slot;
    slot.type = static_cast<char>(descriptors[at + 11]);
    slot.width = descriptors[at + 16];
    slot.decimals = descriptors[at + 17];
    // Text fields wider than 255 keep the high byte of their width in the decimals byte.
    if (slot.type == 'C') {
      // A width byte 0x2C with a decimals byte 0x01 gives 44 + 256 = 300.
      slot.width += static_cast<std::size_t>(slot.decimals) << 8;
      slot.decimals = 0;
    }
    slot.offset = offset;
    offset += slot.width;
    slots_.push_back(slot);
  }
  // The cells must fit in the record; trailing bytes beyond the last cell are allowed.
  if (offset > recordLength_) bad("its fields are wider than its records");
  // Slots are indexed by OGR field index, so their count must equal the class's field count.
  if (static_cast<int>(slots_.size()) != entry.ogrFieldCount)
    bad("its header lists " + std::to_string(slots_.size()) + " fields, the class " +
        std::to_string(entry.ogrFieldCount));
  const OGRFeatureDefn& defn = *entry.layer->GetLayerDefn();
  for (std::size_t i = 0; i < slots_.size() && static_cast<int>(i) < defn.GetFieldCount(); ++i)
    slots_[i].likeOgr = CellTypeMatches(slots_[i].type, *defn.GetFieldDefn(static_cast<int>(i)));
  // record_ holds a record read back for a write with gaps; staged_ holds formatted cells at their
  // record offsets.
  record_.resize(recordLength_);
  staged_.resize(recordLength_);
}

DbaseCellWriter::~DbaseCellWriter() {
  if (fd_ >= 0) ::close(fd_);
}

// Writes value with exactly decimals places and returns the length, or -1 when it does not fit in
// size bytes; 2.5 with 2 decimals gives "2.50", length 4. Values that are not finite, negative
// decimals and to_chars failures fall back to snprintf.
int FormatFixed(double value, int decimals, char* buffer, std::size_t size) {
  if (std::isfinite(value) && decimals >= 0) {
    const std::to_chars_result done =
        std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, decimals);
    if (done.ec == std::errc()) return static_cast<int>(done.ptr - buffer);
  }
  const int length = std::snprintf(buffer, size, "%.*f", decimals, value);
  return length < 0 || static_cast<std::size_t>(length) >= size ? -1 : length;
}

// Returns the cell's bytes as a new string of exactly the cell's width.
std::string DbaseCellWriter::FormatCell(const OGRFeature& feature, int ogrIndex) const {
  std::string cell(CellWidth(ogrIndex), ' ');
  FormatCellInto(feature, ogrIndex, cell.data());
  return cell;
}

// Writes exactly the slot's width of bytes at out. On a refused value it raises Overflow, naming
// the field and class, and every check runs before anything is written to out.
void DbaseCellWriter::FormatCellInto(const OGRFeature& feature, int ogrIndex, char* out) const {
  const Slot& slot = slots_.at(static_cast<std::size_t>(ogrIndex));
  const OGRFieldDefn& defn = *feature.GetFieldDefnRef(ogrIndex);
  // The message is put together only when a value is refused.
  const auto refuse = [&](const std::string& why) {
    Raise(ErrorNumber::Overflow, "The value of field '" + std::string(defn.GetNameRef()) +
                                     "' of " + describe_ + " cannot be stored: " + why);
  };
  const bool numeric = slot.type == 'N' || slot.type == 'F';
  if (!feature.IsFieldSetAndNotNull(ogrIndex)) {
    // A null becomes a filled cell; for example, a null date of width 8 becomes "00000000".
    const char fill = numeric ? '*' : slot.type == 'D' ? '0' : slot.type == 'L' ? '?' : ' ';
    std::memset(out, fill, slot.width);
    return;
  }
  if (numeric) {
    char buffer[512];
    int length = -1;
    switch (defn.GetType()) {
      case OFTInteger: {
        const auto done =
            std::to_chars(buffer, buffer + sizeof buffer, feature.GetFieldAsInteger(ogrIndex));
        length = static_cast<int>(done.ptr - buffer);
        break;
      }
      case OFTInteger64: {
        const auto done = std::to_chars(
            buffer, buffer + sizeof buffer,
            static_cast<std::int64_t>(feature.GetFieldAsInteger64(ogrIndex)));
        length = static_cast<int>(done.ptr - buffer);
        break;
      }
      case OFTReal:
        length = FormatFixed(feature.GetFieldAsDouble(ogrIndex), slot.decimals, buffer,
                             sizeof buffer);
        break;
      default:
        refuse("the numeric cell holds a value of another type");
    }
    // Numbers are right-aligned with leading spaces: 3.14159 in an N cell of width 10 with 2
    // decimals gives six spaces then "3.14". 123456 in a width-5 cell is refused.
    if (length < 0 || static_cast<std::size_t>(length) > slot.width)
      refuse("'" + std::string(buffer, length < 0 ? 0 : static_cast<std::size_t>(length)) +
             "' is wider than the field's " + std::to_string(slot.width) + " characters");
    const std::size_t pad = slot.width - static_cast<std::size_t>(length);
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, buffer, static_cast<std::size_t>(length));
    return;
  }
  switch (slot.type) {
    case 'C': {
      std::string_view text = feature.GetFieldAsString(ogrIndex);
      std::string recoded;
      // Recoding comes before the width check, so the check counts stored bytes: "é" takes 2 bytes
      // in a UTF-8 file but 1 in ISO-8859-1.
      if (!encoding_.empty()) {
        if (!TextInEncoding(text, encoding_, recoded))
          refuse("'" + std::string(text) + "' cannot be written in the file's encoding " +
                 encoding_ + ", which has no character for some of it");
        text = recoded;
      }
      if (text.size() > slot.width)
        refuse("the text takes " + std::to_string(text.size()) + " bytes; the field holds " +
               std::to_string(slot.width));
      // Text is left-aligned and padded with spaces.
      std::memcpy(out, text.data(), text.size());
      std::memset(out + text.size(), ' ', slot.width - text.size());
      return;
    }
    case 'D': {
      if (defn.GetType() != OFTDate && defn.GetType() != OFTDateTime)
        refuse("the date cell holds a value of another type");
      // Only year, month and day are written, as four, two and two digits; the time parts are
      // dropped, and the cell must be 8 wide.
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, tz = 0;
      float sec = 0;
      feature.GetFieldAsDateTime(ogrIndex, &y, &mo, &d, &h, &mi, &sec, &tz);
      char buffer[32];
      const int length = std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, mo, d);
      if (length != 8 || slot.width != 8) refuse("the date does not fit an 8-character cell");
      std::memcpy(out, buffer, 8);
      return;
    }
    case 'L': {
      char value = '?';
      // An integer field gives T for nonzero and F for zero. Other types must start with one of
      // TtFfYyNn?, and that character is stored as it is.
      if (defn.GetType() == OFTInteger) {
        value = feature.GetFieldAsInteger(ogrIndex) != 0 ? 'T' : 'F';
      } else {
        const char* stored = feature.GetFieldAsString(ogrIndex);
        // strchr also finds the string's terminating null, so an empty value is tested separately.
        if (std::strchr("TtFfYyNn?", stored[0]) == nullptr || stored[0] == '\0')
          refuse("'" + std::string(stored) + "' is not a logical value");
        value = stored[0];
      }
      if (slot.width < 1) refuse("the logical field has no width");
      std::memset(out, ' ', slot.width);
      out[0] = value;
      return;
    }
    default:
      refuse(std::string("fields of dBASE type '") + slot.type + "' cannot be updated");
  }
}

// True only when the cache holds this field's current value: both null, or equal values of the
// same type. Reals are compared bit for bit, so 0.0 and -0.0 differ. Dates compare only the parts
// that are written. Other types never match and are formatted anew.
bool DbaseCellWriter::SameValue(const OGRFeature& feature, int ogrIndex, const LastCell& last) {
  if (!last.known) return false;
  const bool null = !feature.IsFieldSetAndNotNull(ogrIndex);
  if (null || last.null) return null == last.null;
  const OGRField& value = *feature.GetRawFieldRef(ogrIndex);
  switch (feature.GetFieldDefnRef(ogrIndex)->GetType()) {
    case OFTInteger:
      return value.Integer == last.value.Integer;
    case OFTInteger64:
      return value.Integer64 == last.value.Integer64;
    case OFTReal:
      return std::memcmp(&value.Real, &last.value.Real, sizeof(double)) == 0;
    case OFTString:
      // Compared with the copy in last.text, since the raw field only points into a feature's
      // storage.
      return last.text == value.String;
    case OFTDate:
    case OFTDateTime:
      return value.Date.Year == last.value.Date.Year &&
             value.Date.Month == last.value.Date.Month && value.Date.Day == last.value.Date.Day;
    default:
      return false;
  }
}

// Builds a new record of recordLength_ bytes. Byte 0 stays a space, dBASE's mark of a live record,
// and so do cells whose slot is not likeOgr. A likeOgr cell reuses the bytes formatted for the
// previous row when its value is the same, so a run of equal values is formatted once.
void DbaseCellWriter::FormatNewRow(const OGRFeature& feature, char* record) {
  std::memset(record, ' ', recordLength_);
  lastCells_.resize(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].likeOgr) continue;
    const int index = static_cast<int>(i);
    LastCell& last = lastCells_[i];
    if (!SameValue(feature, index, last)) {
      // The cache is marked unknown before formatting, so a refused value leaves no stale bytes
      // for SameValue to match later.
      last.known = false;
      last.bytes.resize(slots_[i].width);
      try {
        FormatCellInto(feature, index, last.bytes.data());
      } catch (const Error& error) {
        // A refusal is raised again as a failed row insertion that keeps the cell's description.
        Raise(ErrorNumber::Automation,
              "A row could not be inserted into " + describe_ + " (" + error.Description() + ")");
      }
      last.null = !feature.IsFieldSetAndNotNull(index);
      if (!last.null) {
        last.value = *feature.GetRawFieldRef(index);
        if (feature.GetFieldDefnRef(index)->GetType() == OFTString)
          last.text = feature.GetRawFieldRef(index)->String;
      }
      last.known = true;
    }
    std::memcpy(record + slots_[i].offset, last.bytes.data(), slots_[i].width);
  }
}

// Formats each cell of indices that take accepts into staged_ at its record offset, and records it
// as (offset, width) in spans_. It stops at the first refused cell.
template <class Take>
void DbaseCellWriter::StageCells(const OGRFeature& feature, const std::vector<int>& indices,
                                 Take take) {
  spans_.clear();
  for (const int index : indices) {
    const Slot& slot = slots_.at(static_cast<std::size_t>(index));
    if (!take(slot)) continue;
    FormatCellInto(feature, index, staged_.data() + slot.offset);
    spans_.emplace_back(slot.offset, slot.width);
  }
}

// Only proves that the likeOgr cells among indices can be stored, raising as FormatCellInto does;
// the file is not touched.
void DbaseCellWriter::CheckCells(const OGRFeature& feature, const std::vector<int>& indices) {
  StageCells(feature, indices, [](const Slot& slot) { return slot.likeOgr; });
}

// Rewrites the cells at indices in the record numbered by the feature's FID; an empty list does
// nothing.
void DbaseCellWriter::WriteCells(const OGRFeature& feature, const std::vector<int>& indices) {
  if (indices.empty()) return;
  const std::int64_t fid = feature.GetFID();
  const auto row = [&] { return "the row with OID " + std::to_string(fid) + " of " + describe_; };
  // Every cell formatted before anything is read or written.
  StageCells(feature, indices, [](const Slot&) { return true; });
  // The count read last; rows OGR added since (another cursor's inserts) are looked for anew.
  unsigned char count[4];
  // The header's count is read again only when the FID lies beyond the cached count; if that read
  // fails, the cached count is kept.
  if (fid >= 0 && static_cast<std::size_t>(fid) >= recordCount_ &&
      ReadAll(fd_, count, sizeof count, 4))
    recordCount_ = Little32(count);
  if (fid < 0 || static_cast<std::size_t>(fid) >= recordCount_)
    Raise(ErrorNumber::Automation, "The attribute file " + path_ + " holds no record for " + row());
  // A header length of 97, record length of 20 and FID of 3 give offset 97 + 60 = 157.
  const auto at = static_cast<off_t>(headerLength_ + static_cast<std::size_t>(fid) * recordLength_);
  // One write of the span that holds the changed cells. The bytes between cells are the
  // record's own, read first; cells that follow each other leave no such bytes.
  std::sort(spans_.begin(), spans_.end());
  // Spans (1,5) and (10,3) give first 1 and last 13 with a gap, since 10 > 6. Spans (1,5) and
  // (6,4) give bytes 1 to 10 with no gap.
  const std::size_t first = spans_.front().first;
  std::size_t last = first;
  bool gap = false;
  for (const auto& [offset, width] : spans_) {
    gap = gap || offset > last;
    last = std::max(last, offset + width);
  }
  // staged_ may hold stale cells between the spans from earlier calls, so the current record is
  // read and only the staged spans are laid over it.
  if (gap) {
    if (!ReadAll(fd_, record_.data(), record_.size(), at))
      Raise(ErrorNumber::Automation, "The record of " + row() + " cannot be read from " + path_);
    for (const auto& [offset, width] : spans_)
      std::memcpy(record_.data() + offset, staged_.data() + offset, width);
  }
  const char* bytes = gap ? record_.data() : staged_.data();
  if (!WriteAll(fd_, bytes + first, last - first, at + static_cast<off_t>(first)))
    Raise(ErrorNumber::Automation, "The record of " + row() + " could not be written to " +
                                       path_ + " (" + std::strerror(errno) + ")");
}

// Drops retired definitions only when no cursor is open on the class, then completes pending
// appends. When the .dbf was written behind OGR, it reopens the shapefile so OGR reads the new
// cells; deleted or closed classes are skipped.
void RefreshShapefileDataset(ClassEntry& entry) {
  if (entry.openCursors == 0) entry.retiredDefinitions.clear();
  FinishAppending(entry);
  if (!entry.dbaseWrittenBehindOgr || entry.deleted || entry.layer == nullptr) return;
  entry.ReopenShapefile("The shapefile " + entry.Describe() +
                        " could not be opened again after cells of it were updated (they are "
                        "stored)");
}

}  // namespace platform::detail
