// Query filters and cursors over tables, feature classes and selection sets.
//
// A search cursor reads rows; an update cursor reads rows and writes them back in place
// (UpdateRow) or deletes them (DeleteRow); an insert cursor stores new rows (InsertRow). Every
// cursor syncs what it wrote to disk on every exit path: Flush, normal end, and destruction
// while an exception propagates. Every write to a file-geodatabase class (rows inserted,
// updated or deleted) goes into a working copy of the class that Flush and the cursor's end
// publish into it whole, so that a kill, a full disk or a failed row leaves the class with the
// rows and values of its last flush (GeodatabaseWrites.h); a write that fails drops what was
// written since (the error says so), and the next Flush of every cursor that wrote to the class
// since its own last flush raises, as what it wrote is gone. On a shapefile what was written
// before a failure stays.
//
// With recycling, NextRow hands back the same Row object each time, refilled; without it, a
// new object per row that stays valid after the cursor moves on.
//
// Syncing a file-geodatabase class rewrites its index files, a cost that grows with the class:
// flush at the end, or every many thousand rows, not every few rows. Deleted shapefile records
// are packed away when the cursor that deleted them syncs, so the FIDs (record numbers) after
// them move up, as the host's shapefile FIDs do.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/geodatabase/Row.h"
#include "platform/geometry/Geometry.h"

namespace platform {

// An attribute query: whereClause in OGR SQL ("" for all rows); subFields "*" or a
// comma-separated list of field names (every field is read in any case).
struct QueryFilter {
  std::string whereClause;
  std::string subFields = "*";
  virtual ~QueryFilter() = default;
};

// An attribute query plus the rows whose shape intersects geometry (nullptr: no spatial test).
// The geometry is taken in the class's coordinates.
struct SpatialFilter : QueryFilter {
  GeometryPtr geometry;
};

namespace detail {
struct CursorState;
}

class Cursor {
 public:
  explicit Cursor(std::unique_ptr<detail::CursorState> state);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  // The next row (search and update cursors); nullptr at the end. On a feature class the rows
  // are Features.
  RowPtr NextRow();
  // As NextRow, for feature classes; raises on a table without a shape.
  FeaturePtr NextFeature();
  // Writes the row back under its OID (update cursors). On a shapefile, a row whose shape was
  // not set stores only the attribute cells SetValue wrote, all or none of them; the shape and
  // every other byte of the record stay as stored. Elsewhere the row is stored whole, its shape
  // with each ring in the role its stored orientation gives it.
  void UpdateRow(const Row& row);
  void UpdateFeature(const Feature& feature) { UpdateRow(feature); }
  // Deletes the row last returned by NextRow (update cursors).
  void DeleteRow();
  // Stores a new row from the buffer's values (insert cursors); returns its OID. A row whose
  // values the format (or a shapefile's encoding) cannot hold raises "A row could not be inserted
  // into ..."; on a shapefile nothing of it is written then. Shapefile rows reach the files when
  // the cursor flushes or ends, or before anything else reads or writes the class; a write that
  // fails, ours or OGR's, raises saying how many rows the class holds, each of them whole.
  std::int32_t InsertRow(const Row& row);
  std::int32_t InsertFeature(const Feature& feature) { return InsertRow(feature); }
  // Commits pending buffered rows and syncs to disk (a file-geodatabase class's working copy is
  // published). Raises when what the cursor wrote since its last flush could not be saved.
  void Flush();

 private:
  std::unique_ptr<detail::CursorState> state_;
};

using CursorPtr = std::shared_ptr<Cursor>;

}  // namespace platform
