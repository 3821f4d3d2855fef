// Cursors over OGR layers.
//
// A class cursor reads the layer sequentially with its filters put on the layer. OGR keeps one
// read position and one filter set per layer, so when another cursor or a count has used the
// layer since this cursor's last row, the cursor puts its filters back, rewinds and skips the
// rows it has already handed out: without a spatial filter both drivers read in ascending
// FID order, so it skips to the first FID after its last row (a shapefile without filters
// jumps there directly); with a spatial filter it skips as many rows as it handed out, less
// the ones it deleted. A selection-set cursor fetches
// its OIDs one by one and tests the filters itself (OGR's where-clause evaluator, OGR's
// intersects test). Writes go through SetFeature / CreateFeature / DeleteFeature, except that an
// update of a shapefile row's attributes writes only the changed .dbf cells (DbaseCells.h) and
// new shapefile rows are serialised behind OGR (ShapefileAppender.h); a shapefile row OGR
// writes is checked first as the row writer checks its rows, and OGR's new rows are cut back to
// the rows written whole when one of its writes fails; every write to a file-geodatabase class
// goes into a working copy of the class, which its reads then see (GeodatabaseWrites.h); what a
// cursor wrote is synced to disk (and the working copy published) by Flush, and in any case when
// the cursor ends, also while an exception unwinds.
#include "platform/geodatabase/Cursor.h"

#include <cmath>
#include <cstring>

#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/DbaseCells.h"
#include "platform/geodatabase/GeodatabaseWrites.h"
#include "platform/geodatabase/Internal.h"
#include "platform/geodatabase/OgrGeometry.h"
#include "platform/geodatabase/ShapefileAppender.h"

namespace platform {

namespace detail {

void CursorState::Sync(bool quiet) {
  if (!wrote) return;
  wrote = false;
  ClassEntry& e = *entry;
  if (DroppedSince(e, droppedSeen) && !quiet)
    Raise(ErrorNumber::Automation,
          "What was written to " + e.Describe() +
              " since its last flush was not saved, as a write failed (the error said why); the "
              "class keeps the rows and values it held at its last flush");
  if (e.deleted || e.layer == nullptr) return;
  // The rows inserted behind OGR (shapefiles) or the working copy (file geodatabases). A quiet
  // sync (a cursor ending while an exception propagates) lets a failure pass: the shapefile then
  // holds the rows written before it, with headers that match, and the geodatabase class the
  // rows and values of its last flush.
  for (void (*step)(ClassEntry&) : {&FinishAppending, &PublishWork}) {
    if (!quiet) {
      step(e);
      continue;
    }
    try {
      step(e);
    } catch (const Error&) {
    }
  }
  if (e.deleted || e.layer == nullptr) return;
  ErrorCapture capture;
  const OGRErr result = e.layer->SyncToDisk();
  const bool failed = result != OGRERR_NONE || capture.HasFailure();
  if (failed && e.ogrInsertMark) {
    // New rows OGR could not write whole: the files are cut back to the rows they hold whole.
    std::uint32_t held = 0;
    try {
      held = CutBackOgrInserts(e);
    } catch (const Error&) {
      if (!quiet) throw;
      return;
    }
    if (!quiet)
      Raise(ErrorNumber::Automation, "The rows added to " + e.Describe() +
                                         " could not be saved to disk (" + capture.Text() +
                                         "); it holds its first " + std::to_string(held) + " rows");
    return;
  }
  if (!failed) {
    e.ogrWritesPending = false;
    e.ogrInsertMark.reset();
  }
  // Syncing after deletes may have written the shapefile anew (new files in place of the old):
  // those are this class's own files from now on.
  e.RememberOpenFiles();
  if (!quiet && failed)
    RaiseGdal("What was written to " + e.Describe() + " could not be saved to disk", capture);
}

CursorPtr MakeCursor(const std::shared_ptr<Table>& table, CursorState::Kind kind,
                     const QueryFilter* filter, bool recycling,
                     const std::vector<std::int32_t>* ids, bool buffering) {
  ClassEntry& e = table->Entry();
  e.RequireAlive();
  if (kind != CursorState::Kind::Search) e.RequireWritable();
  RefreshShapefileDataset(e);
  auto state = std::make_unique<CursorState>();
  state->kind = kind;
  state->table = table;
  state->entry = &e;
  state->recycling = recycling;
  state->buffering = buffering;
  state->droppedSeen = e.droppedWrites;
  if (filter != nullptr) {
    state->where = filter->whereClause;
    if (const auto* spatial = dynamic_cast<const SpatialFilter*>(filter))
      state->spatial = SpatialFilterGeometry(spatial->geometry.get(), e.spatialReference);
  }
  if (ids != nullptr) {
    state->useIds = true;
    state->ids = *ids;
    if (!state->where.empty()) {
      state->query = std::make_unique<OGRFeatureQuery>();
      ErrorCapture capture;
      if (state->query->Compile(e.layer, state->where.c_str()) != OGRERR_NONE)
        RaiseGdal("The where clause \"" + state->where + "\" is not valid for " + e.Describe(),
                  capture, ErrorNumber::InvalidArgument);
    }
  } else if (kind != CursorState::Kind::Insert) {
    // Checks the where clause now, so that a bad one fails where the cursor is asked for.
    e.ApplyFilters(state->where, state->spatial.get(), state.get());
    ErrorCapture quiet;
    e.layer->ResetReading();
  }
  return std::make_shared<Cursor>(std::move(state));
}

namespace {

bool PassesSpatial(OGRFeature& feature, const OGRGeometry* spatial) {
  if (spatial == nullptr) return true;
  const OGRGeometry* g = feature.GetGeometryRef();
  if (g == nullptr || g->IsEmpty()) return false;
  OGREnvelope a, b;
  g->getEnvelope(&a);
  spatial->getEnvelope(&b);
  if (!a.Intersects(b)) return false;
  return g->Intersects(spatial) != FALSE;
}

}  // namespace

}  // namespace detail

using detail::ClassEntry;
using detail::CursorState;
using detail::ErrorCapture;

namespace {

// Whether updates of the class's rows are read back when they grew: file geodatabases, whose
// writer (GDAL 3.6) can store a row that grew with its last bytes lost (see VerifyUpdatedRow).
bool ChecksGrownRows(const ClassEntry& e) {
  return e.workspace != nullptr && e.workspace->type == WorkspaceType::FileGeodatabase;
}

}  // namespace

Cursor::Cursor(std::unique_ptr<detail::CursorState> state) : state_(std::move(state)) {
  ++state_->entry->openCursors;
}

Cursor::~Cursor() {
  try {
    state_->Sync(true);
  } catch (...) {
  }
  ClassEntry& e = *state_->entry;
  --e.openCursors;
  if (e.iterationOwner == state_.get()) e.iterationOwner = nullptr;
  state_->cells.reset();
  try {
    detail::RefreshShapefileDataset(e);
  } catch (...) {
    // The cells are stored; the class's next cursor opens the dataset again.
  }
}

RowPtr Cursor::NextRow() {
  CursorState& s = *state_;
  ClassEntry& e = *s.entry;
  if (s.kind == CursorState::Kind::Insert)
    Raise(ErrorNumber::Automation, "An insert cursor on " + e.Describe() + " does not read rows");
  e.RequireAlive();
  if (s.finished) return nullptr;
  detail::FinishAppending(e);
  ErrorCapture capture(ErrorCapture::Keep::FailuresAndDataLoss);
  OGRFeature* raw = nullptr;
  if (s.useIds) {
    while (s.idPosition < s.ids.size()) {
      const std::int32_t fid = s.ids[s.idPosition++];
      OGRFeatureUniquePtr feature(e.layer->GetFeature(fid));
      if (!feature) continue;  // no longer there
      if (s.query && !s.query->Evaluate(feature.get())) continue;
      if (!detail::PassesSpatial(*feature, s.spatial.get())) continue;
      raw = feature.release();
      break;
    }
  } else {
    if (e.iterationOwner != &s) {
      e.ApplyFilters(s.where, s.spatial.get(), &s);
      e.layer->ResetReading();
      if (s.lastReadFid >= 0) {
        if (s.spatial) {
          for (std::int64_t i = 0; i < s.position; ++i) delete e.layer->GetNextFeature();
        } else if (s.where.empty() && e.workspace->type == WorkspaceType::Shapefile) {
          (void)e.layer->SetNextByIndex(s.lastReadFid + 1);
        } else {
          while (OGRFeature* skipped = e.layer->GetNextFeature()) {
            if (skipped->GetFID() > s.lastReadFid) {
              raw = skipped;
              break;
            }
            delete skipped;
          }
          if (raw == nullptr) s.finished = true;
        }
      }
    }
    if (raw == nullptr && !s.finished) raw = e.layer->GetNextFeature();
    if (capture.HasFailure()) {
      delete raw;
      detail::RaiseGdal("The rows of " + e.Describe() + " could not be read", capture);
    }
  }
  if (raw == nullptr) {
    s.finished = true;
    if (e.iterationOwner == &s) e.iterationOwner = nullptr;
    return nullptr;
  }
  ++s.position;
  s.lastFid = raw->GetFID();
  s.lastReadFid = s.lastFid;
  RowPtr row;
  if (s.recycling && s.recycled) {
    s.recycled->State().Reset(raw);
    row = s.recycled;
  } else {
    row = detail::MakeRow(s.table, raw);
    if (s.recycling) s.recycled = row;
  }
  if (s.kind == CursorState::Kind::Update && ChecksGrownRows(e))
    row->State().readWeight = detail::AttributeWeight(*raw);
  return row;
}

FeaturePtr Cursor::NextFeature() {
  if (!state_->entry->isFeatureClass)
    Raise(ErrorNumber::Automation, state_->entry->Describe() + " is a table; it has no features");
  return std::static_pointer_cast<Feature>(NextRow());
}

namespace {

// True when the stored feature holds the same attribute values as the written one (doubles bit
// for bit, NaN equal to NaN).
bool SameAttributes(const OGRFeature& written, const OGRFeature& stored) {
  for (int i = 0; i < written.GetFieldCount(); ++i) {
    const bool set = written.IsFieldSetAndNotNull(i) != 0;
    if (set != (stored.IsFieldSetAndNotNull(i) != 0)) return false;
    if (!set) continue;
    const OGRField* a = written.GetRawFieldRef(i);
    const OGRField* b = stored.GetRawFieldRef(i);
    switch (written.GetFieldDefnRef(i)->GetType()) {
      case OFTReal:
        if (std::memcmp(&a->Real, &b->Real, sizeof(double)) != 0 &&
            !(std::isnan(a->Real) && std::isnan(b->Real)))
          return false;
        break;
      case OFTInteger:
        if (a->Integer != b->Integer) return false;
        break;
      case OFTInteger64:
        if (a->Integer64 != b->Integer64) return false;
        break;
      case OFTString:
        if (std::strcmp(a->String, b->String) != 0) return false;
        break;
      default:
        break;  // dates and binaries: not affected
    }
  }
  return true;
}

}  // namespace

// GDAL 3.6's file-geodatabase writer can store a row that grew (a field that was null now holds
// a value, as after adding fields) with its last bytes lost; the row then reads back with a
// wrong last value. Each updated row that grew is read back; a row that differs is written once
// more, which stores it whole, and a row that still differs is a failure rather than silently
// wrong data.
void VerifyUpdatedRow(ClassEntry& e, OGRFeature& written) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    ErrorCapture capture;
    OGRFeatureUniquePtr stored(e.layer->GetFeature(written.GetFID()));
    if (stored && SameAttributes(written, *stored)) return;
    if (attempt == 0 && e.layer->SetFeature(&written) != OGRERR_NONE)
      detail::RaiseGdal("The row with OID " + std::to_string(written.GetFID()) + " of " +
                            e.Describe() + " could not be updated",
                        capture);
  }
  Raise(ErrorNumber::Automation, "The row with OID " + std::to_string(written.GetFID()) + " of " +
                                     e.Describe() + " was not stored as written");
}

namespace {

// The cursor's dBASE cell writer, made (again) for the class's fields as they are now; nullptr
// when the .dbf is not one it can read (OGR's own checks then stand alone).
detail::DbaseCellWriter* CheckingCells(CursorState& s) {
  ClassEntry& e = *s.entry;
  if (s.cells && s.cells->FieldCount() == e.ogrFieldCount) return s.cells.get();
  try {
    s.cells = std::make_shared<detail::DbaseCellWriter>(e);
  } catch (const Error&) {
    s.cells.reset();
  }
  return s.cells.get();
}

// Stores the cells of a shapefile row that SetValue wrote, and nothing else: OGR would rewrite
// the whole record and the shape (see DbaseCells.h). All cells are formatted before the one
// write, so a value that does not fit leaves the record as it was.
void UpdateCellsInPlace(CursorState& s, detail::RowState& r) {
  ClassEntry& e = *s.entry;
  if (r.written.empty()) return;
  if (!s.cells) s.cells = std::make_shared<detail::DbaseCellWriter>(e);
  s.cells->WriteCells(*r.feature, r.written);
  e.dbaseWrittenBehindOgr = true;
  r.written.clear();
}

// Whether a vertex of the OGR geometry (or the point itself, when it is not empty) has a NaN or
// infinite X or Y.
bool HasNonFiniteOgrCoordinates(const OGRGeometry& geometry) {
  const auto bad = [](double x, double y) { return !std::isfinite(x) || !std::isfinite(y); };
  if (const auto* point = dynamic_cast<const OGRPoint*>(&geometry))
    return !point->IsEmpty() && bad(point->getX(), point->getY());
  if (const auto* curve = dynamic_cast<const OGRSimpleCurve*>(&geometry)) {
    for (int i = 0; i < curve->getNumPoints(); ++i)
      if (bad(curve->getX(i), curve->getY(i))) return true;
    return false;
  }
  if (const auto* compound = dynamic_cast<const OGRCompoundCurve*>(&geometry)) {
    for (int i = 0; i < compound->getNumCurves(); ++i)
      if (HasNonFiniteOgrCoordinates(*compound->getCurve(i))) return true;
    return false;
  }
  if (const auto* polygon = dynamic_cast<const OGRCurvePolygon*>(&geometry)) {
    const OGRCurve* exterior = polygon->getExteriorRingCurve();
    if (exterior != nullptr && HasNonFiniteOgrCoordinates(*exterior)) return true;
    for (int i = 0; i < polygon->getNumInteriorRings(); ++i)
      if (HasNonFiniteOgrCoordinates(*polygon->getInteriorRingCurve(i))) return true;
    return false;
  }
  if (const auto* parts = dynamic_cast<const OGRGeometryCollection*>(&geometry)) {
    for (int i = 0; i < parts->getNumGeometries(); ++i)
      if (HasNonFiniteOgrCoordinates(*parts->getGeometryRef(i))) return true;
  }
  return false;
}

// Read with OGR_ORGANIZE_POLYGONS=SKIP, a file-geodatabase polygon comes as one polygon per
// stored ring, each ring in its stored orientation; the writer makes every polygon's first ring
// clockwise (an outer ring), so storing it so would turn each hole into an outer ring. This
// gives the polygon with the rings in their stored order and orientation, each counterclockwise
// ring a hole of the clockwise ring before it, which the writer stores as it was read.
// nullptr when there is nothing to regroup (not a collection of one-ring polygons, or no
// counterclockwise ring after a clockwise one).
OGRGeometryUniquePtr RingsGroupedByOrientation(const OGRGeometry& geometry) {
  const auto* parts = dynamic_cast<const OGRGeometryCollection*>(&geometry);
  if (parts == nullptr || parts->getNumGeometries() < 2) return nullptr;
  std::vector<const OGRCurvePolygon*> polygons;
  for (int i = 0; i < parts->getNumGeometries(); ++i) {
    const auto* polygon = dynamic_cast<const OGRCurvePolygon*>(parts->getGeometryRef(i));
    if (polygon == nullptr || polygon->getNumInteriorRings() != 0 ||
        polygon->getExteriorRingCurve() == nullptr)
      return nullptr;
    polygons.push_back(polygon);
  }
  bool anyHole = false;
  for (const OGRCurvePolygon* polygon : polygons)
    anyHole = anyHole || polygon->getExteriorRingCurve()->isClockwise() == FALSE;
  if (!anyHole) return nullptr;
  OGRGeometryUniquePtr result(OGRGeometryFactory::createGeometry(geometry.getGeometryType()));
  auto* collection = dynamic_cast<OGRGeometryCollection*>(result.get());
  if (collection == nullptr) return nullptr;
  collection->assignSpatialReference(geometry.getSpatialReference());
  OGRCurvePolygon* current = nullptr;
  for (const OGRCurvePolygon* polygon : polygons) {
    const OGRCurve* ring = polygon->getExteriorRingCurve();
    if (ring->isClockwise() != FALSE || current == nullptr) {
      std::unique_ptr<OGRCurvePolygon> part(polygon->clone());
      if (collection->addGeometryDirectly(part.get()) != OGRERR_NONE) return nullptr;
      current = part.release();
    } else {
      std::unique_ptr<OGRCurve> hole(ring->clone());
      if (current->addRingDirectly(hole.get()) != OGRERR_NONE) return nullptr;
      hole.release();
    }
  }
  return result;
}

}  // namespace

void Cursor::UpdateRow(const Row& row) {
  CursorState& s = *state_;
  ClassEntry& e = *s.entry;
  if (s.kind != CursorState::Kind::Update)
    Raise(ErrorNumber::Automation, "Only an update cursor can update rows of " + e.Describe());
  detail::RowState& r = row.State();
  if (r.entry != &e)
    Raise(ErrorNumber::Automation, "The row to update does not belong to " + e.Describe());
  e.RequireWritable();
  if (row.OID() < 0)
    Raise(ErrorNumber::Automation, "The row to update in " + e.Describe() + " has no OID");
  const bool grew =
      ChecksGrownRows(e) && (r.shapeDirty || detail::AttributeWeight(*r.feature) > r.readWeight);
  r.PrepareForWrite();
  const bool shapefile = e.workspace->type == WorkspaceType::Shapefile;
  const bool geodatabase = e.workspace->type == WorkspaceType::FileGeodatabase;
  if (shapefile) detail::FinishAppending(e);
  if (geodatabase) {
    // Refused here, before anything is written: the writer refuses such a shape, and a refusal
    // of its own would drop what the working copy holds.
    if (const OGRGeometry* shape = r.feature->GetGeometryRef();
        shape != nullptr && HasNonFiniteOgrCoordinates(*shape))
      Raise(ErrorNumber::InvalidArgument,
            "The row with OID " + std::to_string(row.OID()) + " of " + e.Describe() +
                " could not be updated: its shape has a coordinate that is not a finite number, "
                "which the format cannot store");
    detail::WorkOn(e);  // the class's layer is its working copy's from here on
  }
  if (shapefile && !r.shapeDirty && !e.ogrWritesPending) {
    UpdateCellsInPlace(s, r);
    return;
  }
  if (shapefile) {
    detail::RefreshShapefileDataset(e);
    // The cells SetValue wrote are checked as in-place updates check them: OGR would store a
    // value it cannot hold altered.
    if (detail::DbaseCellWriter* cells = CheckingCells(s)) cells->CheckCells(*r.feature, r.written);
  }
  // The shape as read is stored again unless SetShape replaced it: its rings go back in the
  // roles their orientation gives them, for the time of the write (see RingsGroupedByOrientation).
  OGRGeometryUniquePtr grouped;
  if (!shapefile && !r.shapeDirty && r.feature->GetGeometryRef() != nullptr)
    grouped = RingsGroupedByOrientation(*r.feature->GetGeometryRef());
  struct RestoreShape {
    OGRFeature& feature;
    OGRGeometry* original;
    ~RestoreShape() {
      if (original != nullptr) feature.SetGeometryDirectly(original);
    }
  } restore{*r.feature, grouped ? r.feature->StealGeometry() : nullptr};
  if (grouped) r.feature->SetGeometryDirectly(grouped.release());
  ErrorCapture capture;
  const OGRErr result = e.layer->SetFeature(r.feature.get());
  s.wrote = true;
  if (shapefile) {
    e.ogrWritesPending = true;
    e.ogrInsertMark.reset();  // an updated record may move: OGR's writes are no longer appends
  }
  const std::string failed = "The row with OID " + std::to_string(row.OID()) + " of " +
                             e.Describe() + " could not be updated";
  if (result != OGRERR_NONE || capture.HasFailure() || capture.HasDataLoss()) {
    if (geodatabase) detail::DropWork(e, failed, capture);
    detail::RaiseGdal(failed, capture);
  }
  if (!grew) return;
  try {
    VerifyUpdatedRow(e, *r.feature);
  } catch (const Error& error) {
    if (!geodatabase) throw;
    detail::DropWork(e, error.Description(), ErrorCapture());
  }
}

void Cursor::DeleteRow() {
  CursorState& s = *state_;
  ClassEntry& e = *s.entry;
  if (s.kind != CursorState::Kind::Update)
    Raise(ErrorNumber::Automation, "Only an update cursor can delete rows of " + e.Describe());
  e.RequireWritable();
  if (s.lastFid < 0)
    Raise(ErrorNumber::Automation,
          "The cursor on " + e.Describe() + " has no current row to delete");
  const bool shapefile = e.workspace->type == WorkspaceType::Shapefile;
  const bool geodatabase = e.workspace->type == WorkspaceType::FileGeodatabase;
  if (shapefile) detail::RefreshShapefileDataset(e);
  // File-geodatabase rows are deleted in the class's working copy (GeodatabaseWrites.h).
  detail::WorkingCopy* work = geodatabase ? &detail::WorkOn(e) : nullptr;
  ErrorCapture capture;
  const OGRErr result = e.layer->DeleteFeature(s.lastFid);
  s.wrote = true;
  if (shapefile) {
    e.ogrWritesPending = true;
    e.ogrInsertMark.reset();
  }
  const std::string failed = "The row with OID " + std::to_string(s.lastFid) + " of " +
                             e.Describe() + " could not be deleted";
  if (result != OGRERR_NONE || capture.HasFailure()) {
    if (geodatabase) detail::DropWork(e, failed, capture);
    detail::RaiseGdal(failed, capture);
  }
  if (work != nullptr) work->Deleted();
  if (!s.useIds) --s.position;
  s.lastFid = -1;
}

std::int32_t Cursor::InsertRow(const Row& row) {
  CursorState& s = *state_;
  ClassEntry& e = *s.entry;
  if (s.kind != CursorState::Kind::Insert)
    Raise(ErrorNumber::Automation, "Only an insert cursor can insert rows into " + e.Describe());
  detail::RowState& r = row.State();
  if (r.entry != &e)
    Raise(ErrorNumber::Automation, "The row to insert was not made for " + e.Describe());
  e.RequireWritable();
  r.PrepareForWrite();
  const bool shapefile = e.workspace->type == WorkspaceType::Shapefile;
  // New shapefile rows are serialised behind OGR (ShapefileAppender.h) unless OGR has writes of
  // its own pending or the appender leaves the row (or the class) to OGR.
  if (shapefile && e.isFeatureClass && !e.ogrWritesPending && !s.appendDeclined) {
    if (detail::ShapefileAppender* appender = detail::AppenderFor(e)) {
      const std::int64_t fid = appender->Append(*r.feature);
      s.wrote = true;
      if (fid >= 0) return static_cast<std::int32_t>(fid);
    } else {
      s.appendDeclined = true;
    }
  }
  if (shapefile) {
    detail::RefreshShapefileDataset(e);
    // The row's record formatted as the row writer formats it: a value OGR would store altered
    // (a text too long or not in the file's encoding, a number too wide) raises here, before
    // anything of the row is written.
    if (detail::DbaseCellWriter* cells = CheckingCells(s)) {
      s.record.resize(cells->RecordLength());
      cells->FormatNewRow(*r.feature, s.record.data());
    }
    if (e.isFeatureClass && !e.ogrWritesPending) e.ogrInsertMark = detail::MarkShapefile(e);
  }
  // File-geodatabase rows go into a working copy of the class, published by Flush and the
  // cursor's end (GeodatabaseWrites.h), so that the class reads whole whenever the run stops.
  const bool geodatabase = e.workspace->type == WorkspaceType::FileGeodatabase;
  detail::WorkingCopy* work = geodatabase ? &detail::WorkOn(e) : nullptr;
  OGRLayer& layer = *e.layer;
  ErrorCapture capture(ErrorCapture::Keep::FailuresAndDataLoss);
  OGRFeature& feature = *r.feature;
  const GIntBig kept = feature.GetFID();
  feature.SetFID(OGRNullFID);
  const OGRErr result = layer.CreateFeature(&feature);
  const GIntBig fid = feature.GetFID();
  feature.SetFID(kept);
  s.wrote = true;
  if (shapefile) e.ogrWritesPending = true;
  // What the copy holds, also when the row is refused below after GDAL stored it.
  if (work != nullptr && result == OGRERR_NONE) work->Inserted(fid);
  if (result != OGRERR_NONE || capture.HasFailure() || capture.HasDataLoss()) {
    // OGR's new rows since the mark are cut back to those it wrote whole before this one, so
    // that nothing of the refused row stays and the headers match the files.
    if (shapefile && e.ogrInsertMark) {
      const std::uint32_t held = detail::CutBackOgrInserts(e);
      Raise(ErrorNumber::Automation, "A row could not be inserted into " + e.Describe() + " (" +
                                         capture.Text() + "); it holds its first " +
                                         std::to_string(held) + " rows");
    }
    detail::RaiseGdal("A row could not be inserted into " + e.Describe(), capture);
  }
  if (shapefile && e.ogrInsertMark) ++e.ogrInsertMark->added;
  return static_cast<std::int32_t>(fid);
}

void Cursor::Flush() { state_->Sync(false); }

}  // namespace platform
