// Tables, feature classes and feature datasets over OGR layers: the host field view, counts,
// extents, categories, adding fields and deleting datasets.
#include "platform/geodatabase/Dataset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/geodatabase/DbaseCells.h"
#include "platform/geodatabase/GeodatabaseWrites.h"
#include "platform/geodatabase/Internal.h"
#include "platform/geodatabase/OgrGeometry.h"
#include "platform/geodatabase/Workspace.h"

namespace platform {

namespace detail {

namespace fs = std::filesystem;

// The list of drivers that may open a path, passed to OpenVector; the trailing nullptr ends it.
// Both the shapefile and the hidden .dbf copy below are opened only through this one driver.
const char* const kDbaseDrivers[] = {"ESRI Shapefile", nullptr};

// Table::Search, Update and Insert below build their cursors through this; each of them passes a
// null ids list, and only Insert passes its buffering flag.
CursorPtr MakeCursor(const std::shared_ptr<Table>& table, CursorState::Kind kind,
                     const QueryFilter* filter, bool recycling,
                     const std::vector<std::int32_t>* ids, bool buffering);

namespace {

// Matched without regard to letter case; BuildSchema makes such fields non-editable on geodatabase
// classes only.
bool IsLengthOrArea(const std::string& name) {
  return EqualsIgnoreCase(name, "Shape_Length") || EqualsIgnoreCase(name, "Shape_Area");
}

// Maps an OGR field definition to the host type; dbase widens the choices by width. A dBASE
// integer of width 5 gives SmallInteger, width 9 or width 0 gives Integer. An Integer64 gives
// Integer on dBASE up to width 11 (width 0 included) and Double at width 12; off dBASE it is
// always Double. Types not listed come out as String.
FieldType HostType(const OGRFieldDefn& defn, bool dbase) {
  switch (defn.GetType()) {
    case OFTInteger:
      if (defn.GetSubType() == OFSTInt16 || defn.GetSubType() == OFSTBoolean)
        return FieldType::SmallInteger;
      if (dbase && defn.GetWidth() > 0 && defn.GetWidth() <= 6) return FieldType::SmallInteger;
      return FieldType::Integer;
    case OFTInteger64:
      return dbase && defn.GetWidth() <= 11 ? FieldType::Integer : FieldType::Double;
    case OFTReal:
      return defn.GetSubType() == OFSTFloat32 ? FieldType::Single : FieldType::Double;
    case OFTString:
      return defn.GetSubType() == OFSTUUID ? FieldType::GUID : FieldType::String;
    case OFTDate:
    case OFTDateTime:
    case OFTTime:
      return FieldType::Date;
    case OFTBinary:
      return FieldType::Blob;
    default:
      return FieldType::String;
  }
}

}  // namespace

// The subject of most error messages here; "?" stands for the folder when the entry has no
// workspace.
std::string ClassEntry::Describe() const {
  return "'" + name + "' in " + (workspace ? workspace->path : std::string("?"));
}

// A null layer counts as deleted too: Delete and ReopenShapefile clear layer, and a failed reopen
// sets deleted.
void ClassEntry::RequireAlive() const {
  if (deleted || layer == nullptr)
    Raise(ErrorNumber::Automation, "The dataset " + Describe() + " has been deleted");
}

void ClassEntry::RequireWritable() const {
  RequireAlive();
  if (readOnly) Raise(ErrorNumber::Automation, "The dataset " + Describe() + " is read-only");
}

// The device and inode pair of a path, or nullopt when stat fails (a missing file, say). Two paths
// that name the same file give the same pair.
std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

// Records the identity of each file of a shapefile class so that RequireSameFiles can tell later
// whether it was replaced. Other workspaces record nothing. A table records only filePath; a
// feature class adds the .shx and .dbf found beside it. A file that cannot be stat'ed is left out.
void ClassEntry::RememberOpenFiles() {
  openFiles.clear();
  if (workspace == nullptr || workspace->type != WorkspaceType::Shapefile || filePath.empty())
    return;
  const fs::path main(filePath);
  std::vector<std::string> paths = {filePath};
  if (isFeatureClass)
    for (const char* ext : {".shx", ".dbf"}) {
      // The sidecar as the folder spells it (extensions in any letter case).
      std::error_code ec;
      // For "Roads.shp" this finds "Roads.SHX" as well as "Roads.shx": the stem must match
      // exactly, the extension in any case, and the first match ends the scan. A folder that
      // cannot be listed leaves ec set and the sidecar unrecorded.
      for (const auto& item : fs::directory_iterator(main.parent_path(), ec)) {
        const fs::path& candidate = item.path();
        if (candidate.stem() == main.stem() &&
            EqualsIgnoreCase(candidate.extension().string(), ext)) {
          paths.push_back(candidate.string());
          break;
        }
      }
    }
  for (const std::string& path : paths)
    if (auto identity = IdentityOf(path)) openFiles.emplace_back(path, *identity);
}

// Raises, after dropping the entry from its workspace, when the files are no longer the ones
// opened. A remembered file that is now gone has no identity, so it compares unequal.
void ClassEntry::RequireSameFiles() {
  RequireAlive();
  bool same = true;
  if (workspace->type == WorkspaceType::Shapefile) {
    for (const auto& [path, identity] : openFiles)
      if (IdentityOf(path) != identity) same = false;
  } else if (workspace->folderIdentity) {
    // A geodatabase compares only the identity of its folder, and only when one was recorded; with
    // none, the files count as the same.
    same = IdentityOf(workspace->path) == workspace->folderIdentity;
  }
  if (same) return;
  const std::string text = "The data source " + Describe() +
                           " was deleted or replaced after it was opened; nothing was written";
  // Opening the class again reads what is on disk now.
  if (auto it = workspace->classes.find(FoldCase(name));
      it != workspace->classes.end() && it->second.get() == this)
    workspace->classes.erase(it);
  Raise(ErrorNumber::Automation, text);
}

// Flushes a file, or a folder when folder is true, to disk. It returns false when either open or
// fsync fails; the folder form is what makes a rename inside it durable.
bool SyncPath(const std::string& path, bool folder) {
  const int fd = ::open(path.c_str(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// "The field 'A'" or "The fields 'A', 'B' and 'C'": the subject of a message about adding them.
std::string FieldsSubject(const std::vector<std::string>& names) {
  // With two names the loop gives "The fields 'A' and 'B'". An empty list gives just "The fields".
  if (names.size() == 1) return "The field '" + names[0] + "'";
  std::string text = "The fields";
  for (std::size_t i = 0; i < names.size(); ++i)
    text += std::string(i == 0 ? " '" : i + 1 == names.size() ? " and '" : ", '") + names[i] + "'";
  return text;
}

// Adds fields to a shapefile or dBASE table in one rewrite of its .dbf, without putting its rows
// at risk. The dBASE driver adds a field by rewriting every record of the .dbf in place, once per
// field, and a process killed during that leaves a table whose later rows cannot be read. Here
// the new table is written as a copy beside the .dbf (same folder, so that the rename stays on
// one file system, with the .cpg that says its encoding), flushed to disk and renamed over the
// .dbf in one step, and the class is reopened on the new file: a kill at any instant leaves
// either the old table or the new one with every field, complete (and at most a hidden copy
// named ".<name>.quillon-*.dbf" beside it).
//
// The driver itself adds the fields, one after the other, to a copy that holds the header and
// the first record only, so that the names, types, widths, header and the bytes a new cell
// starts with are the driver's own; every other record is then the old record followed by those
// same bytes, written in large sequential blocks. The result is the file adding the fields one at
// a time through the driver gives. A field the driver refuses, renames or does not store as
// given leaves the .dbf untouched, and none of the fields is added.
void AddShapefileFields(ClassEntry& e, const std::vector<std::unique_ptr<OGRFieldDefn>>& defns,
                        const std::vector<std::string>& names) {
  // notAdded matches the singular or plural subject; fail below builds its message from both.
  const std::string subject = FieldsSubject(names);
  const std::string notAdded =
      names.size() == 1 ? " could not be added to " : " were not added to ";
  std::string dbf;
  // The .dbf among the remembered files; for a dBASE table that is filePath itself.
  for (const auto& [path, identity] : e.openFiles)
    if (EqualsIgnoreCase(fs::path(path).extension().string(), ".dbf")) dbf = path;
  if (dbf.empty())
    Raise(ErrorNumber::Automation,
          subject + notAdded + e.Describe() + ": its attribute file (.dbf) was not found");
  // The layer's pending writes are synced before the .dbf is read byte by byte, so the copy starts
  // from every row OGR has written so far.
  RefreshShapefileDataset(e);
  {
    ErrorCapture capture;
    if (e.layer->SyncToDisk() != OGRERR_NONE || capture.HasFailure())
      RaiseGdal(subject + notAdded + e.Describe() + ": the rows written so far could not be stored",
                capture);
  }
  const fs::path folder = fs::path(dbf).parent_path();
  const std::string stem = fs::path(dbf).stem().string();
  // The process id and this counter keep the names of copies distinct across processes and calls.
  // The leading dot keeps the copy out of ordinary listings.
  static int counter = 0;
  const std::string base = (folder / ("." + stem + ".quillon-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(++counter)))
                               .string();
  const std::string copy = base + ".dbf";
  std::string copyCpg;
  // -1 marks a descriptor as closed; closeFiles closes whichever is open and resets both.
  int oldFd = -1;
  int newFd = -1;
  auto closeFiles = [&] {
    if (oldFd >= 0) ::close(oldFd);
    if (newFd >= 0) ::close(newFd);
    oldFd = newFd = -1;
  };
  // Raises naming the field the problem is about (all of them when it is about none).
  auto fail = [&](const std::string& problem, const std::string& field = std::string()) {
    closeFiles();
    std::error_code ec;
    fs::remove(copy, ec);
    if (!copyCpg.empty()) fs::remove(copyCpg, ec);
    const std::string head =
        field.empty() ? subject + notAdded : "The field '" + field + "' could not be added to ";
    const std::string others =
        field.empty() || names.size() == 1 ? std::string() : "; none of the fields was added";
    Raise(ErrorNumber::Automation, head + e.Describe() +
                                       (problem.empty() ? std::string() : " (" + problem + ")") +
                                       others + "; its rows were not changed");
  };
  std::error_code ec;
  // A .cpg of the same stem, in any letter case, is copied beside the copy, so the driver opening
  // the copy reads the same encoding. The copy is removed again once the rename has happened.
  for (const auto& item : fs::directory_iterator(folder, ec))
    if (item.path().stem() == stem && EqualsIgnoreCase(item.path().extension().string(), ".cpg")) {
      copyCpg = base + ".cpg";
      if (!fs::copy_file(item.path(), copyCpg, fs::copy_options::overwrite_existing, ec))
        fail("the encoding file could not be copied: " + ec.message());
    }

  // The old layout: header, record length and count; the file must hold every record it counts.
  oldFd = ::open(dbf.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat oldInfo {};
  unsigned char head[32];
  // Reads the 32-byte dBASE header at offset 0.
  if (oldFd < 0 || ::fstat(oldFd, &oldInfo) != 0 || !ReadAll(oldFd, head, sizeof head, 0))
    fail("its attribute file could not be read: " + std::string(std::strerror(errno)));
  // dBASE keeps the record count little-endian at byte 4, the header length at byte 8 and the
  // record length at byte 10.
  const std::size_t count = Little32(head + 4);
  const std::size_t headerLength = Little16(head + 8);
  const std::size_t recordLength = Little16(head + 10);
  // 33 is the 32-byte header plus its terminator byte with no fields. With count 1000, record
  // length 50 and header 97, the file must hold at least 50097 bytes; bytes beyond that (an end
  // marker) are allowed.
  if (headerLength < 33 || recordLength < 1 ||
      static_cast<std::size_t>(oldInfo.st_size) < headerLength + count * recordLength)
    fail("its attribute file " + dbf + " is damaged: it is shorter than its header says");

  // The copy of the header and the first record, with a count of at most one.
  const std::size_t firstRecords = std::min<std::size_t>(count, 1);
  // The header plus at most one record: all that the driver will rewrite when it adds fields.
  std::vector<unsigned char> start(headerLength + firstRecords * recordLength);
  if (!ReadAll(oldFd, start.data(), start.size(), 0))
    fail("its attribute file could not be read: " + std::string(std::strerror(errno)));
  // The copy's count, in bytes 4–7, becomes 0 or 1, so the driver rewrites at most one record per
  // field.
  start[4] = static_cast<unsigned char>(firstRecords);
  start[5] = start[6] = start[7] = 0;
  // Created with owner-only rights and then given the .dbf's permission bits, so the file renamed
  // over the .dbf keeps them.
  newFd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool written = newFd >= 0 && ::fchmod(newFd, oldInfo.st_mode & 07777) == 0 &&
                       WriteAll(newFd, start.data(), start.size(), 0);
  const int writeError = errno;
  const bool closed = newFd >= 0 && ::close(newFd) == 0;
  newFd = -1;
  if (!written || !closed)
    fail("a copy of its attribute file could not be written beside it: " +
         std::string(std::strerror(written ? errno : writeError)));

  // The driver adds the fields to that copy.
  {
    ReadOptions options;
    ErrorCapture capture;
    // Opened for update through the dBASE driver only.
    GdalDatasetPtr ds = OpenVector(copy, true, kDbaseDrivers);
    OGRLayer* layer = ds ? ds->GetLayer(0) : nullptr;
    if (layer == nullptr) fail(capture.Text());
    for (std::size_t i = 0; i < defns.size(); ++i) {
      // The same checks as AddGeodatabaseField, on the copy. A field refused, with data loss
      // warned, not added as exactly one field, or stored under another name fails all of them.
      const int countBefore = layer->GetLayerDefn()->GetFieldCount();
      const OGRErr created = layer->CreateField(defns[i].get(), FALSE);
      const OGRFeatureDefn* after = layer->GetLayerDefn();
      const bool oneMore = after->GetFieldCount() == countBefore + 1;
      const std::string storedName =
          oneMore ? after->GetFieldDefn(countBefore)->GetNameRef() : std::string();
      const bool refused = created != OGRERR_NONE || capture.HasFailure() || capture.HasDataLoss();
      if (refused || !oneMore || storedName != names[i]) {
        std::string problem = capture.Text();
        if (!refused && oneMore) problem = "the format stored it as '" + storedName + "'";
        if (!refused && !oneMore) problem = "the format did not add exactly one field";
        // The driver closes the copy before fail removes it.
        ds.reset();
        fail(problem, names[i]);
      }
    }
    // Writes the driver's header and first record to the copy before they are read back raw.
    if (layer->SyncToDisk() != OGRERR_NONE || capture.HasFailure()) fail(capture.Text());
    ds.reset();
  }

  // The new layout, and the bytes the driver gave the new cells of the first record.
  newFd = ::open(copy.c_str(), O_RDWR | O_CLOEXEC);
  struct stat newInfo {};
  if (newFd < 0 || ::fstat(newFd, &newInfo) != 0 || !ReadAll(newFd, head, sizeof head, 0))
    fail("the new attribute file could not be read: " + std::string(std::strerror(errno)));
  const std::size_t newHeaderLength = Little16(head + 8);
  const std::size_t newRecordLength = Little16(head + 10);
  // The end of the records the driver wrote; whatever follows (an end marker) is the trailer,
  // moved after the last record below. With a new header of 129, records of 60 and one record,
  // newStart is 189.
  const std::size_t newStart = newHeaderLength + firstRecords * newRecordLength;
  // The count must still be 0 or 1, and records must not have shrunk; otherwise the old records
  // would not fit the new layout.
  if (Little32(head + 4) != firstRecords || newRecordLength < recordLength ||
      static_cast<std::size_t>(newInfo.st_size) < newStart)
    fail("the driver did not add the fields as expected");
  std::vector<char> trailer(static_cast<std::size_t>(newInfo.st_size) - newStart);
  std::vector<char> first(firstRecords * newRecordLength);
  if (!ReadAll(newFd, first.data(), first.size(), static_cast<off_t>(newHeaderLength)) ||
      !ReadAll(newFd, trailer.data(), trailer.size(), static_cast<off_t>(newStart)))
    fail("the new attribute file could not be read: " + std::string(std::strerror(errno)));
  // The driver must have left the old cells of the first record byte for byte as they were. The
  // bytes after them, fill, are how the driver began the new cells, and every other record gets
  // them too. With no records fill is empty and nothing is built.
  if (firstRecords > 0 &&
      !std::equal(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(recordLength),
                  start.begin() + static_cast<std::ptrdiff_t>(headerLength)))
    fail("the driver changed the cells a record had");
  const std::string fill =
      firstRecords > 0
          ? std::string(first.begin() + static_cast<std::ptrdiff_t>(recordLength), first.end())
          : std::string();

  // Every further record: the old record, then the new cells as the driver began them.
  if (count > 1) {
    // Records per block, for about 4 MiB of new records and at least one: with records of 100
    // bytes, 41943 records per block.
    const std::size_t perBlock = std::max<std::size_t>(1, (4u << 20) / newRecordLength);
    std::vector<char> in(perBlock * recordLength);
    std::vector<char> out(perBlock * newRecordLength);
    // done starts at 1 because record 0 is already in the copy. Each block reads n old records at
    // headerLength + done·recordLength and writes them at newHeaderLength + done·newRecordLength.
    for (std::size_t done = 1; done < count;) {
      const std::size_t n = std::min(perBlock, count - done);
      if (!ReadAll(oldFd, in.data(), n * recordLength,
                   static_cast<off_t>(headerLength + done * recordLength)))
        fail("its attribute file could not be read: " + std::string(std::strerror(errno)));
      for (std::size_t r = 0; r < n; ++r) {
        char* to = out.data() + r * newRecordLength;
        std::memcpy(to, in.data() + r * recordLength, recordLength);
        // fill is newRecordLength − recordLength bytes, so each new record is filled exactly.
        std::memcpy(to + recordLength, fill.data(), fill.size());
      }
      if (!WriteAll(newFd, out.data(), n * newRecordLength,
                    static_cast<off_t>(newHeaderLength + done * newRecordLength)))
        fail("the new attribute file could not be written: " + std::string(std::strerror(errno)));
      done += n;
    }
    // The full count, little-endian, goes into bytes 4–7 once every record and the trailer are in
    // place.
    unsigned char total[4];
    for (int k = 0; k < 4; ++k) total[k] = static_cast<unsigned char>(count >> (8 * k));
    if (!WriteAll(newFd, trailer.data(), trailer.size(),
                  static_cast<off_t>(newHeaderLength + count * newRecordLength)) ||
        !WriteAll(newFd, total, sizeof total, 4))
      fail("the new attribute file could not be written: " + std::string(std::strerror(errno)));
  }
  // The copy's data reaches disk before the rename, so the name never points at a file that is
  // still partly written.
  if (::fsync(newFd) != 0) fail("the new attribute file could not be flushed to disk");
  closeFiles();
  // The rename replaces the .dbf in one step because the copy is in the same folder. When it fails
  // the old .dbf stays and fail removes the copy.
  if (::rename(copy.c_str(), dbf.c_str()) != 0)
    fail("the new attribute file could not replace " + dbf + ": " + std::strerror(errno));
  (void)SyncPath(folder.string(), true);
  if (!copyCpg.empty()) fs::remove(copyCpg, ec);

  // The class reads and writes the new file from here on.
  e.ReopenShapefile(subject + (names.size() == 1 ? " was" : " were") + " added to " + e.Describe() +
                    ", but the class could not be opened again; open it anew");
  e.BuildSchema();
}

// Adds one field to a geodatabase class (see Table::AddField).
void AddGeodatabaseField(ClassEntry& e, OGRFieldDefn& defn, const std::string& name) {
  // A field is added under exactly its name or not at all: when the format refuses it, warns
  // that something was not stored as given, or stores it under another (laundered, truncated,
  // recoded) name, a field the call left behind is deleted again before the failure is raised.
  const int countBefore = e.layer->GetLayerDefn()->GetFieldCount();
  // Collects the driver's errors and warnings; HasDataLoss catches values or names the driver
  // changed without failing.
  ErrorCapture capture;
  const OGRErr created = e.layer->CreateField(&defn, FALSE);
  const OGRFeatureDefn* after = e.layer->GetLayerDefn();
  const int countAfter = after->GetFieldCount();
  const bool oneMore = countAfter == countBefore + 1;
  const std::string storedName =
      oneMore ? after->GetFieldDefn(countBefore)->GetNameRef() : std::string();
  const bool refused = created != OGRERR_NONE || capture.HasFailure() || capture.HasDataLoss();
  if (refused || !oneMore || storedName != name) {
    std::string problem = capture.Text();
    if (!refused && oneMore) problem = "the format stored it as '" + storedName + "'";
    if (!refused && !oneMore) problem = "the format did not add exactly one field";
    // Deletes from the highest new index down so that the lower indexes stay valid; a field that
    // cannot be removed is named in the message.
    for (int i = countAfter - 1; i >= countBefore; --i) {
      ErrorCapture quiet;
      if (e.layer->DeleteField(i) != OGRERR_NONE)
        problem +=
            (problem.empty() ? "" : "; ") + std::string("the field it left under the name '") +
            e.layer->GetLayerDefn()->GetFieldDefn(i)->GetNameRef() + "' could not be removed";
    }
    // Syncs only when a field was added and then removed again, and rebuilds the schema either
    // way, so the host view matches the layer before raising.
    if (countAfter > countBefore) (void)e.layer->SyncToDisk();
    e.BuildSchema();
    Raise(ErrorNumber::Automation, "The field '" + name + "' could not be added to " +
                                       e.Describe() +
                                       (problem.empty() ? std::string() : " (" + problem + ")"));
  }
  (void)e.layer->SyncToDisk();
  e.BuildSchema();
}

// After a reopen the new layer has no filters, so the remembered ones are reset to match. An
// empty, valid where clause corresponds to no attribute filter, and with no owner no cursor's read
// position is assumed.
void ClassEntry::ForgetLayerState() {
  iterationOwner = nullptr;
  appliedWhere.clear();
  whereValid = true;
  spatialApplied = false;
}

// Closes the class's dataset, runs whileClosed with nothing open, and opens the file again. Open
// cursors' rows still point at the old layer definition, so a reference is taken and kept in
// retiredDefinitions to outlive the closed dataset.
void ClassEntry::ReopenShapefile(const std::string& failure,
                                 const std::function<void()>& whileClosed) {
  if (openCursors > 0 && layer != nullptr) {
    OGRFeatureDefn* old = layer->GetLayerDefn();
    old->Reference();
    retiredDefinitions.emplace_back(old);
  }
  // The old dataset is released before whileClosed so its files can be replaced.
  layer = nullptr;
  dataset = nullptr;
  ownDataset.reset();
  if (whileClosed) whileClosed();
  ReadOptions options;
  ErrorCapture capture;
  // OGR takes a shape type with M as one without when the first record holds no M values (a
  // null shape, say); a class that has M keeps it, so that OGR goes on writing M arrays.
  const char* const keepM[] = {"ADJUST_GEOM_TYPE=NO", nullptr};
  GdalDatasetPtr ds =
      OpenVector(filePath, !readOnly, kDbaseDrivers, isFeatureClass && hasM ? keepM : nullptr);
  // A file that cannot be opened leaves the entry marked deleted, so later calls raise in
  // RequireAlive.
  if (!ds || ds->GetLayerCount() < 1) {
    deleted = true;
    RaiseGdal(failure, capture);
  }
  dataset = ds.get();
  layer = ds->GetLayer(0);
  ownDataset = std::move(ds);
  dbaseWrittenBehindOgr = false;
  ForgetLayerState();
  // The reopened files may be new files (the .dbf renamed over), so their identities are recorded
  // again.
  RememberOpenFiles();
}

// Rebuilds the host fields and the column map from the layer. The OID is at index 0, the shape at
// 1 on feature classes, then each OGR field in order. A feature class with three OGR fields has
// host indexes 2–4 mapped to ogrIndex 0–2.
void ClassEntry::BuildSchema() {
  fields = Fields();
  columns.clear();
  const bool dbase = workspace->type == WorkspaceType::Shapefile;
  const bool geodatabase = !dbase;
  OGRFeatureDefn* defn = layer->GetLayerDefn();
  ogrFieldCount = defn->GetFieldCount();

  // A shapefile names its OID FID on a feature class and OID on a table; a geodatabase takes the
  // layer's FID column, or OBJECTID when it has none.
  std::string oidName =
      dbase ? (isFeatureClass ? "FID" : "OID") : std::string(layer->GetFIDColumn());
  if (oidName.empty()) oidName = "OBJECTID";
  Field oid(oidName, FieldType::OID);
  oid.SetEditable(false);
  oid.SetIsNullable(false);
  oid.SetLength(4);
  fields.AddField(oid);
  columns.push_back(Column{Column::Kind::Oid});
  oidIndex = 0;

  shapeIndex = -1;
  if (isFeatureClass) {
    std::string shapeName = dbase ? "Shape" : std::string(layer->GetGeometryColumn());
    if (shapeName.empty()) shapeName = "SHAPE";
    Field shape(shapeName, FieldType::Geometry);
    GeometryDef def;
    def.geometryType = shapeType;
    def.hasZ = hasZ;
    def.hasM = hasM;
    def.spatialReference = spatialReference;
    shape.SetGeometryDefinition(def);
    shape.SetEditable(false);
    fields.AddField(shape);
    columns.push_back(Column{Column::Kind::Shape});
    shapeIndex = 1;
  }

  for (int i = 0; i < ogrFieldCount; ++i) {
    const OGRFieldDefn& f = *defn->GetFieldDefn(i);
    Field field(f.GetNameRef(), HostType(f, dbase));
    if (const char* alias = f.GetAlternativeNameRef(); alias != nullptr && *alias != '\0')
      field.SetAliasName(alias);
    field.SetIsNullable(f.IsNullable() != 0);
    const FieldType type = field.Type();
    Column column;
    column.kind = Column::Kind::Attribute;
    column.ogrIndex = i;
    column.ogrType = f.GetType();
    column.dbase = dbase;
    if (type == FieldType::String || type == FieldType::GUID) {
      field.SetLength(f.GetWidth());
      column.width = f.GetWidth();
    } else if (dbase) {
      field.SetPrecision(f.GetWidth());
      field.SetScale(f.GetPrecision());
      // A dBASE number of unknown width is taken as 255 wide; decimals count only for OFTReal.
      column.width = f.GetWidth() > 0 ? f.GetWidth() : 255;
      column.decimals = f.GetType() == OFTReal ? f.GetPrecision() : 0;
      // Width minus decimals, minus one place, minus one more when there are decimals. Width 10
      // with 3 decimals gives 5 digits and fastLimit 99999; an integer of width 10 gives 9 digits
      // and 999999999. A result of 0 or less gives a limit of 0.
      const int integerDigits = column.width - column.decimals - (column.decimals > 0 ? 2 : 1);
      column.fastLimit = integerDigits > 0 ? std::pow(10.0, integerDigits) - 1 : 0;
    } else {
      field.SetPrecision(f.GetWidth());
      field.SetScale(f.GetPrecision());
    }
    // Shape_Length and Shape_Area are read-only on geodatabase classes; on a shapefile they are
    // ordinary fields.
    if (geodatabase && IsLengthOrArea(field.Name())) field.SetEditable(false);
    fields.AddField(field);
    columns.push_back(column);
  }
}

// Sets the attribute filter only when it changed or was invalidated. Two calls with "A > 1" set it
// once. The spatial filter is set on every call that gives one, and cleared only when one was
// applied. owner becomes the layer's iterationOwner.
void ClassEntry::ApplyFilters(const std::string& where, const OGRGeometry* spatial,
                              const void* owner) {
  if (!whereValid || where != appliedWhere) {
    ErrorCapture capture;
    // On an invalid clause the filter is cleared and the state reset before raising, so the layer
    // is left unfiltered and no cursor owns it.
    if (layer->SetAttributeFilter(where.empty() ? nullptr : where.c_str()) != OGRERR_NONE) {
      {
        ErrorCapture quiet;
        (void)layer->SetAttributeFilter(nullptr);
      }
      appliedWhere.clear();
      whereValid = true;
      iterationOwner = nullptr;
      RaiseGdal("The where clause \"" + where + "\" is not valid for " + Describe(), capture,
                ErrorNumber::InvalidArgument);
    }
    appliedWhere = where;
    whereValid = true;
  }
  if (spatial != nullptr) {
    layer->SetSpatialFilter(const_cast<OGRGeometry*>(spatial));
    spatialApplied = true;
  } else if (spatialApplied) {
    layer->SetSpatialFilter(nullptr);
    spatialApplied = false;
  }
  iterationOwner = owner;
}

namespace {

// 0 for an ordinary file-geodatabase table, 1 for a compressed one (its data file is a .cdf in
// place of the .gdbtable); the table's number is its row number in the system catalogue.
std::int32_t DatafileFormat(const ClassEntry& entry) {
  // Finds the class in the system catalogue by name, in any letter case. A missing catalogue or
  // Name field yields 0.
  ErrorCapture quiet;
  OGRLayer* catalog = entry.dataset->GetLayerByName("GDB_SystemCatalog");
  if (catalog == nullptr) return 0;
  const int nameField = catalog->GetLayerDefn()->GetFieldIndex("Name");
  if (nameField < 0) return 0;
  catalog->ResetReading();
  while (OGRFeatureUniquePtr row{catalog->GetNextFeature()}) {
    if (!EqualsIgnoreCase(row->GetFieldAsString(nameField), entry.name)) continue;
    char file[32];
    // The data file is named from the row's FID in eight hex digits: FID 9 gives "/a00000009".
    std::snprintf(file, sizeof file, "/a%08llx", static_cast<unsigned long long>(row->GetFID()));
    const std::string base = entry.workspace->path + file;
    // 1 only when the .gdbtable is absent and the .cdf present; every other case gives 0.
    return !IsFile(base + ".gdbtable") && IsFile(base + ".cdf") ? 1 : 0;
  }
  return 0;
}

// Shapefile with "Table" gives "dBASE Table"; FileGeodatabase with "Feature Class" gives "File
// Geodatabase Feature Class". A type not in the switch gets the bare word.
std::string CategoryText(WorkspaceType type, const char* what) {
  switch (type) {
    case WorkspaceType::Shapefile:
      return std::string(what) == "Feature Class" ? "Shapefile Feature Class" : "dBASE Table";
    case WorkspaceType::FileGeodatabase:
      return std::string("File Geodatabase ") + what;
    case WorkspaceType::PersonalGeodatabase:
      return std::string("Personal Geodatabase ") + what;
  }
  return what;
}

}  // namespace

}  // namespace detail

using detail::ClassEntry;
using detail::ErrorCapture;

// A dataset has no properties unless a subclass supplies them.
KeyedCollection<Variant> Dataset::PropertySet() const { return {}; }

// ---- Table -----------------------------------------------------------------------------------

Table::Table(std::shared_ptr<platform::Workspace> workspace,
             std::shared_ptr<detail::ClassEntry> entry)
    : Dataset(std::move(workspace), entry->name), entry_(std::move(entry)) {}

Table::~Table() = default;

detail::ClassEntry& Table::Entry() const { return *entry_; }

std::string Table::Category() const {
  return detail::CategoryText(Workspace()->Type(),
                              entry_->isFeatureClass ? "Feature Class" : "Table");
}

// Only a file-geodatabase class that has not been deleted reports its Datafile Format.
KeyedCollection<Variant> Table::PropertySet() const {
  KeyedCollection<Variant> properties;
  if (Workspace()->Type() == WorkspaceType::FileGeodatabase && !entry_->deleted)
    properties.Add("Datafile Format", Variant{detail::DatafileFormat(*entry_)});
  return properties;
}

// Checks run in order: the class exists, no cursor is open, and neither the workspace nor the
// class is read-only. A shapefile's dataset is closed and the entry dropped before its files are
// removed.
void Table::Delete() {
  ClassEntry& e = *entry_;
  e.RequireAlive();
  detail::WorkspaceState& s = Workspace()->State();
  if (e.openCursors > 0)
    Raise(ErrorNumber::Automation,
          "The dataset " + e.Describe() + " cannot be deleted while a cursor on it is open");
  if (s.readOnly || e.readOnly)
    Raise(ErrorNumber::Automation,
          "The dataset " + e.Describe() + " cannot be deleted: it is read-only");
  if (s.type == WorkspaceType::Shapefile) {
    if (!detail::CanWrite(s.path))
      Raise(ErrorNumber::Automation,
            "The dataset " + e.Describe() + " cannot be deleted: the folder is read-only");
    e.layer = nullptr;
    e.dataset = nullptr;
    e.ownDataset.reset();
    e.deleted = true;
    s.classes.erase(FoldCase(e.name));
    detail::RemoveShapefileFiles(s.path, e.name, e.isFeatureClass ? "shp" : "dbf");
    return;
  }
  // Pending working copies of the workspace are published before the driver deletes the layer.
  detail::PublishAllWork(s);
  int index = -1;
  // The layer's index is found by comparing pointers, since DeleteLayer takes an index.
  for (int i = 0; i < s.dataset->GetLayerCount(); ++i)
    if (s.dataset->GetLayer(i) == e.layer) index = i;
  if (index < 0)
    Raise(ErrorNumber::Automation,
          "The dataset " + e.Describe() + " is no longer in its workspace");
  ErrorCapture capture;
  if (s.dataset->DeleteLayer(index) != OGRERR_NONE)
    detail::RaiseGdal("The dataset " + e.Describe() + " could not be deleted", capture);
  s.dataset->FlushCache();
  e.layer = nullptr;
  e.dataset = nullptr;
  e.deleted = true;
  s.classes.erase(FoldCase(e.name));
  // The driver may have destroyed layer objects that it (and the other classes of this
  // workspace) still point at: every layer is looked up again in a freshly opened dataset.
  s.ReopenDataset();
}

const platform::Fields& Table::Fields() const { return entry_->fields; }

std::int32_t Table::FindField(std::string_view name) const {
  return entry_->fields.FindField(name);
}

bool Table::HasOID() const { return entry_->oidIndex >= 0; }

std::string Table::OIDFieldName() const {
  return entry_->oidIndex >= 0 ? entry_->fields.Field(entry_->oidIndex).Name() : std::string();
}

void Table::AddField(const Field& field) { AddFields({field}); }

void Table::AddFields(const std::vector<Field>& fields) {
  // An empty list does nothing, not even the checks.
  if (fields.empty()) return;
  ClassEntry& e = *entry_;
  e.RequireWritable();
  e.RequireSameFiles();
  detail::WorkspaceState& s = Workspace()->State();
  std::vector<std::unique_ptr<OGRFieldDefn>> defns;
  std::vector<std::string> names;
  // Every field is checked before any is added, so a bad field adds none. OID and geometry types
  // are refused, as are a name already in the class and a name given twice in the list, in any
  // letter case.
  for (const Field& field : fields) {
    if (field.Type() == FieldType::OID || field.Type() == FieldType::Geometry)
      Raise(ErrorNumber::InvalidArgument,
            "The field '" + field.Name() + "' cannot be added to " + e.Describe() +
                ": a class has one OID field and at most one shape field");
    if (e.fields.FindField(field.Name()) >= 0)
      Raise(ErrorNumber::InvalidArgument,
            "The field '" + field.Name() + "' already exists in " + e.Describe());
    for (const std::string& earlier : names)
      if (EqualsIgnoreCase(earlier, field.Name()))
        Raise(ErrorNumber::InvalidArgument, "The field '" + field.Name() +
                                                "' is named twice among the fields to add to " +
                                                e.Describe());
    defns.push_back(detail::MakeOgrField(field, s.type));
    names.push_back(field.Name());
  }
  if (s.type == WorkspaceType::Shapefile) {
    detail::AddShapefileFields(e, defns, names);
    return;
  }
  // The fields go into a working copy of the class, published whole when all are in: a kill, a
  // full disk or a field refused leaves the class as it was (GeodatabaseWrites.h).
  detail::PublishAllWork(s);
  try {
    detail::WorkOn(e).DefinitionChanged();
  } catch (const Error& error) {
    Raise(ErrorNumber::Automation, detail::FieldsSubject(names) + " could not be added to " +
                                       e.Describe() + ": " + error.Description());
  }
  // When any field fails, the working copy is dropped and the class keeps its published
  // definition.
  try {
    for (std::size_t i = 0; i < defns.size(); ++i)
      detail::AddGeodatabaseField(e, *defns[i], names[i]);
  } catch (const Error&) {
    detail::AbandonWork(e);
    throw;
  }
  // A failed publish rebuilds the schema from the layer before raising.
  try {
    detail::PublishWork(e);
  } catch (const Error& error) {
    e.BuildSchema();
    Raise(ErrorNumber::Automation, detail::FieldsSubject(names) + " could not be added to " +
                                       e.Describe() + ": " + error.Description());
  }
  e.BuildSchema();
}

// Counts through the same filters a search would apply. Passing a null owner leaves no cursor
// marked as owning the layer's read position.
std::int32_t Table::RowCount(const QueryFilter* filter) const {
  ClassEntry& e = *entry_;
  e.RequireAlive();
  detail::RefreshShapefileDataset(e);
  detail::ReadOptions options;
  const auto* spatialFilter = dynamic_cast<const SpatialFilter*>(filter);
  OGRGeometryUniquePtr spatial = detail::SpatialFilterGeometry(
      spatialFilter ? spatialFilter->geometry.get() : nullptr, e.spatialReference);
  e.ApplyFilters(filter ? filter->whereClause : std::string(), spatial.get(), nullptr);
  ErrorCapture capture;
  const GIntBig count = e.layer->GetFeatureCount(TRUE);
  if (count < 0 || capture.HasFailure())
    detail::RaiseGdal("The rows of " + e.Describe() + " could not be counted", capture);
  return static_cast<std::int32_t>(count);
}

// Search skips RequireSameFiles; only Update and Insert, which write, check that the files are
// still the ones opened.
CursorPtr Table::Search(const QueryFilter* filter, bool recycling) {
  return detail::MakeCursor(shared_from_this(), detail::CursorState::Kind::Search, filter,
                            recycling, nullptr, false);
}

CursorPtr Table::Update(const QueryFilter* filter, bool recycling) {
  entry_->RequireSameFiles();
  return detail::MakeCursor(shared_from_this(), detail::CursorState::Kind::Update, filter,
                            recycling, nullptr, false);
}

CursorPtr Table::Insert(bool useBuffering) {
  entry_->RequireSameFiles();
  return detail::MakeCursor(shared_from_this(), detail::CursorState::Kind::Insert, nullptr, false,
                            nullptr, useBuffering);
}

RowPtr Table::CreateRowBuffer() {
  entry_->RequireAlive();
  // A fresh OGR feature on the layer's current definition, handed to MakeRow.
  return detail::MakeRow(shared_from_this(), new OGRFeature(entry_->layer->GetLayerDefn()));
}

RowPtr Table::GetRow(std::int32_t oid) {
  ClassEntry& e = *entry_;
  e.RequireAlive();
  detail::RefreshShapefileDataset(e);
  detail::ReadOptions options;
  ErrorCapture capture;
  // A missing OID raises rather than returning null.
  OGRFeature* raw = e.layer->GetFeature(oid);
  if (raw == nullptr)
    Raise(ErrorNumber::Automation,
          "There is no row with OID " + std::to_string(oid) + " in " + e.Describe());
  return detail::MakeRow(shared_from_this(), raw);
}

// ---- FeatureClass ----------------------------------------------------------------------------

GeometryType FeatureClass::ShapeType() const { return Entry().shapeType; }

bool FeatureClass::HasZ() const { return Entry().hasZ; }

bool FeatureClass::HasM() const { return Entry().hasM; }

std::string FeatureClass::ShapeFieldName() const {
  const ClassEntry& e = Entry();
  return e.shapeIndex >= 0 ? e.fields.Field(e.shapeIndex).Name() : std::string();
}

Envelope FeatureClass::Extent() const {
  ClassEntry& e = Entry();
  e.RequireAlive();
  detail::RefreshShapefileDataset(e);
  detail::ReadOptions options;
  // Filters are cleared first, so the extent covers every row. An empty class or a non-finite box
  // leaves the default envelope, which still gets the spatial reference.
  e.ApplyFilters(std::string(), nullptr, nullptr);
  ErrorCapture capture;
  Envelope result;
  OGREnvelope box;
  if (e.layer->GetFeatureCount(TRUE) > 0 && e.layer->GetExtent(&box, TRUE) == OGRERR_NONE &&
      std::isfinite(box.MinX) && std::isfinite(box.MaxX) && box.MinX <= box.MaxX)
    result = Envelope(box.MinX, box.MinY, box.MaxX, box.MaxY);
  result.SetSpatialReference(e.spatialReference);
  return result;
}

SpatialReferencePtr FeatureClass::SpatialReference() const {
  // A class without a spatial reference reports SpatialReference::Unknown(), which XYTolerance and
  // XYResolution then read.
  return Entry().spatialReference ? Entry().spatialReference : SpatialReference::Unknown();
}

double FeatureClass::XYTolerance() const { return SpatialReference()->XYTolerance(); }
double FeatureClass::XYResolution() const { return SpatialReference()->XYResolution(); }

std::string FeatureClass::FeatureDatasetName() const { return Entry().featureDataset; }

// Editing outside an edit session is allowed exactly when the class is not read-only.
bool FeatureClass::CanEditWithoutEditSession() const { return !Entry().readOnly; }

FeaturePtr FeatureClass::GetFeature(std::int32_t oid) {
  return std::static_pointer_cast<Feature>(GetRow(oid));
}

FeaturePtr FeatureClass::CreateFeatureBuffer() {
  return std::static_pointer_cast<Feature>(CreateRowBuffer());
}

// ---- FeatureDataset --------------------------------------------------------------------------

FeatureDataset::FeatureDataset(std::shared_ptr<platform::Workspace> workspace, std::string name,
                               SpatialReferencePtr spatialReference)
    : Dataset(std::move(workspace), std::move(name)),
      spatialReference_(std::move(spatialReference)) {}

std::string FeatureDataset::Category() const {
  return detail::CategoryText(Workspace()->Type(), "Feature Dataset");
}

void FeatureDataset::Delete() {
  // Always raises; nothing is removed.
  Raise(ErrorNumber::Automation,
        "The feature dataset '" + Name() + "' in " + Workspace()->PathName() +
            " cannot be deleted: this system's file geodatabase driver cannot remove "
            "feature datasets (nothing was deleted)");
}

// Keeps the workspace's feature classes whose dataset name, looked up by folded class name, equals
// this dataset's name in any letter case.
std::vector<std::string> FeatureDataset::FeatureClassNames() const {
  std::vector<std::string> names;
  const auto datasets = Workspace()->State().ClassDatasets();
  for (const auto& name : Workspace()->FeatureClassNames()) {
    auto it = datasets.find(FoldCase(name));
    if (it != datasets.end() && EqualsIgnoreCase(it->second, Name())) names.push_back(name);
  }
  return names;
}

}  // namespace platform
