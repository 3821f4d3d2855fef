// Writes to file-geodatabase classes through a working copy, published by renames; the clean-up
// of what interrupted writes left (see GeodatabaseWrites.h).
#include "platform/geodatabase/GeodatabaseWrites.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/Containers.h"
#include "platform/geodatabase/Internal.h"

namespace fs = std::filesystem;

namespace platform::detail {

namespace {

const char* const kDrivers[] = {"OpenFileGDB", nullptr};
// Working copies are hidden folders of the geodatabase named by this prefix, the process ID and
// a number; earlier builds named them by the second one.
constexpr std::string_view kWorkPrefixes[] = {".quillon_work_", ".quillon_inserts_"};
// The geodatabase's items table, which holds each class's definition (its fields among them).
constexpr const char* kItemsTable = "a00000004";
// The folder in which GDAL's emulated transactions keep the files they change.
constexpr const char* kTransactionBackup = ".ogrtransaction_backup";

int copiesMade = 0;  // working copies this process made (they number the folders)

// The geodatabase-wide files a working copy needs to open: the "gdb" and "timestamps" files and
// the system tables a00000001 to a00000008 (catalogue, spatial references, items, ...).
bool IsSystemFile(const std::string& file) {
  if (file == "gdb" || file == "timestamps") return true;
  return file.size() > 10 && file.compare(0, 8, "a0000000") == 0 && file[8] >= '1' &&
         file[8] <= '8' && file[9] == '.';
}

// The file name (without extension) of a table: "a" and its ID in the catalogue, 8 hex digits.
std::string TableFileName(std::int64_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "a%08" PRIx64, static_cast<std::uint64_t>(id));
  return text;
}

// The file name of each table of the geodatabase, by folded table name.
std::map<std::string, std::string> TableFileNames(GDALDataset& dataset) {
  std::map<std::string, std::string> names;
  OGRLayer* catalog = dataset.GetLayerByName("GDB_SystemCatalog");
  if (catalog == nullptr) return names;
  const int nameField = catalog->GetLayerDefn()->GetFieldIndex("Name");
  if (nameField < 0) return names;
  catalog->ResetReading();
  while (OGRFeatureUniquePtr row{catalog->GetNextFeature()})
    names[FoldCase(row->GetFieldAsString(nameField))] = TableFileName(row->GetFID());
  return names;
}

// The files of the table in folder ("a0000000a.gdbtable", ".gdbtablx", ".spx", ...).
std::vector<std::string> TableFiles(const std::string& folder, const std::string& table) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(folder, ec)) {
    std::string file = item.path().filename().string();
    if (file.size() > table.size() && file.compare(0, table.size(), table) == 0 &&
        file[table.size()] == '.' && item.is_regular_file(ec))
      files.push_back(std::move(file));
  }
  return files;
}

// Moves the files of the table from one folder to the other, each by one rename, replacing the
// table's files there: the spatial index there is removed first, then the .gdbtable, the
// .gdbtablx and the other files come, and files of the table that `from` does not have are
// removed (see GeodatabaseWrites.h for why this order keeps the table readable throughout).
// Returns what failed ("" when all moved).
std::string MoveTableFiles(const std::string& from, const std::string& to,
                           const std::string& table) {
  std::vector<std::string> files = TableFiles(from, table);
  const auto rank = [&](const std::string& file) {
    if (file == table + ".gdbtable") return 0;
    if (file == table + ".gdbtablx") return 1;
    return 2;
  };
  std::stable_sort(files.begin(), files.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  const std::string index = to + "/" + table + ".spx";
  if (::unlink(index.c_str()) != 0 && errno != ENOENT)
    return "the spatial index " + index + " could not be removed (" + std::strerror(errno) + ")";
  for (const std::string& file : files)
    if (::rename((from + "/" + file).c_str(), (to + "/" + file).c_str()) != 0)
      return "the file " + to + "/" + file + " could not be replaced (" + std::strerror(errno) +
             ")";
  for (const std::string& file : TableFiles(to, table))
    if (std::find(files.begin(), files.end(), file) == files.end())
      (void)::unlink((to + "/" + file).c_str());
  (void)SyncPath(to, true);
  return {};
}

}  // namespace

std::string UnreadableReason(OGRLayer& layer) {
  ErrorCapture capture;
  (void)layer.GetLayerDefn();
  const char* fid = layer.GetFIDColumn();
  if (!capture.HasFailure() && fid != nullptr && *fid != '\0') return {};
  return "its files do not make a readable table" +
         (capture.Text().empty() ? std::string() : " (" + capture.Text() + ")");
}

// ---- the working copy ------------------------------------------------------------------------

WorkingCopy::WorkingCopy(ClassEntry& entry) : entry_(entry) {
  WorkspaceState& s = *entry.workspace;
  ErrorCapture capture;
  if (entry.layer->SyncToDisk() != OGRERR_NONE || capture.HasFailure())
    Fail("the class could not be synced first", &capture);
  const auto tables = TableFileNames(*s.dataset);
  if (auto it = tables.find(FoldCase(entry.name)); it != tables.end()) table_ = it->second;
  if (table_.empty() || !IsFile(s.path + "/" + table_ + ".gdbtable"))
    Fail("the class's table file was not found");
  folder_ = s.path + "/" + std::string(kWorkPrefixes[0]) + std::to_string(::getpid()) + "_" +
            std::to_string(++copiesMade) + ".gdb";
  std::error_code ec;
  fs::remove_all(folder_, ec);
  if (!fs::create_directory(folder_, ec))
    Fail("the working copy " + folder_ + " could not be made (" + ec.message() + ")");
  std::string problem;
  for (const auto& item : fs::directory_iterator(s.path, ec)) {
    const std::string file = item.path().filename().string();
    if (!item.is_regular_file(ec) || !(IsSystemFile(file) || file.starts_with(table_ + ".")))
      continue;
    if (!fs::copy_file(item.path(), folder_ + "/" + file, ec)) {
      problem = "the working copy " + folder_ + " could not be written (" + ec.message() + ")";
      break;
    }
  }
  if (problem.empty()) {
    dataset_ = OpenVector(folder_, true, kDrivers);
    layer_ = dataset_ ? dataset_->GetLayerByName(entry.name.c_str()) : nullptr;
    if (layer_ == nullptr)
      problem = "the working copy " + folder_ + " could not be opened";
    else if (std::string reason = UnreadableReason(*layer_); !reason.empty())
      problem = "the working copy " + folder_ + " cannot be read: " + reason;
  }
  if (!problem.empty()) {
    CloseCopy();
    fs::remove_all(folder_, ec);
    Fail(problem, &capture);
  }
  expected_ = layer_->GetFeatureCount(TRUE);
}

WorkingCopy::~WorkingCopy() {
  CloseCopy();
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void WorkingCopy::CloseCopy() {
  layer_ = nullptr;
  ErrorCapture quiet;
  dataset_.reset();
}

void WorkingCopy::Fail(const std::string& what, const ErrorCapture* capture) const {
  const std::string text = "What was written to " + entry_.Describe() +
                           " since its last flush could not be saved (" + what +
                           "); the class keeps the rows and values it held then";
  if (capture != nullptr) RaiseGdal(text, *capture);
  Raise(ErrorNumber::Automation, text);
}

void WorkingCopy::Inserted(std::int64_t fid) {
  ++expected_;
  lastFid_ = fid;
}

void WorkingCopy::Publish() {
  WorkspaceState& s = *entry_.workspace;
  if (layer_ == nullptr) Fail("its working copy was closed after an earlier failure");
  {
    ErrorCapture capture;
    const OGRErr synced = layer_->SyncToDisk();
    CloseCopy();  // closing writes what GDAL still holds
    if (synced != OGRERR_NONE || capture.HasFailure())
      Fail("GDAL could not finish writing it", &capture);
  }
  {
    // The copy must read whole before it replaces anything: opened afresh, its class holds the
    // rows expected and its last new row reads.
    ErrorCapture capture;
    GdalDatasetPtr check = OpenVector(folder_, false, kDrivers);
    OGRLayer* layer = check ? check->GetLayerByName(entry_.name.c_str()) : nullptr;
    std::string reason = layer == nullptr ? "it does not open" : UnreadableReason(*layer);
    if (reason.empty() && layer->GetFeatureCount(TRUE) != expected_)
      reason = "it holds " + std::to_string(layer->GetFeatureCount(TRUE)) + " rows, not " +
               std::to_string(expected_);
    if (reason.empty() && lastFid_ >= 0 && !OGRFeatureUniquePtr(layer->GetFeature(lastFid_)))
      reason = "its last row cannot be read";
    if (reason.empty() && capture.HasFailure()) reason = "GDAL reported failures reading it";
    if (!reason.empty()) Fail("the written copy is not whole: " + reason, &capture);
  }
  std::vector<std::string> tables = {table_};
  if (definitionChanged_) tables.push_back(kItemsTable);
  for (const std::string& table : tables)
    for (const std::string& file : TableFiles(folder_, table))
      if (!SyncPath(folder_ + "/" + file, false))
        Fail("the file " + file + " could not be flushed to disk (" + std::strerror(errno) + ")");
  // The class first, then its definition: a reader between the two finds the class's fields in
  // its own table, which is what it reads them from.
  for (const std::string& table : tables)
    if (std::string problem = MoveTableFiles(folder_, s.path, table); !problem.empty())
      Fail(problem);
  std::error_code ec;
  fs::remove_all(folder_, ec);
  // The dataset still reads the files that were replaced.
  s.ReopenDataset();
}

namespace {

// Makes the class read its published files again after its working copy ended: the layer of the
// geodatabase's dataset (the class is gone when there is none).
void ReturnToPublished(ClassEntry& entry) {
  entry.work.reset();
  WorkspaceState& s = *entry.workspace;
  entry.layer = s.dataset ? s.FindLayer(entry.name) : nullptr;
  entry.dataset = entry.layer != nullptr ? s.dataset.get() : nullptr;
  if (entry.layer == nullptr) {
    entry.deleted = true;
    return;
  }
  entry.ForgetLayerState();
  entry.BuildSchema();
}

}  // namespace

WorkingCopy& WorkOn(ClassEntry& entry) {
  if (entry.work) return *entry.work;
  entry.work = std::make_shared<WorkingCopy>(entry);
  // Every read of the class goes to the copy from here on; cursors reposition on it.
  entry.layer = &entry.work->Layer();
  entry.ForgetLayerState();
  return *entry.work;
}

void PublishWork(ClassEntry& entry) {
  if (!entry.work) return;
  const std::shared_ptr<WorkingCopy> work = std::move(entry.work);
  try {
    work->Publish();
  } catch (const Error&) {
    ++entry.droppedWrites;
    ReturnToPublished(entry);
    throw;
  }
}

void PublishAllWork(WorkspaceState& workspace) {
  std::vector<std::shared_ptr<ClassEntry>> pending;
  for (const auto& [key, entry] : workspace.classes)
    if (entry->work) pending.push_back(entry);
  std::optional<Error> failure;
  for (const auto& entry : pending) {
    try {
      PublishWork(*entry);
    } catch (const Error& error) {
      if (!failure) failure = error;
    }
  }
  if (failure) throw *failure;
}

void AbandonWork(ClassEntry& entry) {
  if (entry.work) ReturnToPublished(entry);
}

void DropWork(ClassEntry& entry, const std::string& text, const ErrorCapture& capture) {
  const std::string gdal = capture.Text();
  ++entry.droppedWrites;
  AbandonWork(entry);
  Raise(ErrorNumber::Automation,
        text + (gdal.empty() ? std::string() : " (" + gdal + ")") +
            "; the class keeps the rows and values it held at its last flush");
}

bool DroppedSince(const ClassEntry& entry, std::uint64_t& seen) {
  const bool dropped = entry.droppedWrites != seen;
  seen = entry.droppedWrites;
  return dropped;
}

// ---- what interrupted writes left ------------------------------------------------------------

namespace {

// Restores from GDAL's transaction backup folder the classes that cannot be read, then removes
// the folder (see RemoveAbandonedWork).
void ResolveTransactionBackup(const std::string& path) {
  const std::string backup = path + "/" + kTransactionBackup;
  std::error_code ec;
  if (!fs::is_directory(backup, ec)) return;
  std::set<std::string> saved;  // tables the backup holds a .gdbtable and .gdbtablx of
  for (const auto& item : fs::directory_iterator(backup, ec)) {
    const std::string file = item.path().filename().string();
    const std::string table = file.substr(0, file.find('.'));
    if (file == table + ".gdbtable" && fs::exists(backup + "/" + table + ".gdbtablx", ec))
      saved.insert(table);
  }
  std::vector<std::string> restore;
  {
    ErrorCapture quiet;
    GdalDatasetPtr dataset = OpenVector(path, false, kDrivers);
    if (!dataset) return;  // nothing can be judged: everything stays
    for (const auto& [key, table] : TableFileNames(*dataset)) {
      if (!saved.contains(table)) continue;
      OGRLayer* layer = dataset->GetLayerByName(key.c_str());
      if (layer != nullptr && !UnreadableReason(*layer).empty()) restore.push_back(table);
    }
  }
  for (const std::string& table : restore) (void)MoveTableFiles(backup, path, table);
  fs::remove_all(backup, ec);
}

}  // namespace

void RemoveAbandonedWork(const std::string& path) {
  try {
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(path, ec)) {
      const std::string name = item.path().filename().string();
      const auto prefix = std::find_if(std::begin(kWorkPrefixes), std::end(kWorkPrefixes),
                                       [&](std::string_view p) { return name.starts_with(p); });
      if (prefix == std::end(kWorkPrefixes) || !item.is_directory(ec)) continue;
      const long pid = std::strtol(name.c_str() + prefix->size(), nullptr, 10);
      // A copy of this process belongs to a workspace object no longer open (an open one would
      // have been handed out instead of opening the path again); one of another process is left
      // while that process runs.
      const bool abandoned = pid == ::getpid() ||
                             (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
      if (abandoned) fs::remove_all(item.path(), ec);
    }
    ResolveTransactionBackup(path);
  } catch (...) {
    // Clean-up is best effort: what stays is removed on a later open.
  }
}

}  // namespace platform::detail
