// Writes to a file-geodatabase class, made aside and published whole (internal; not part of
// Geodatabase.h).
//
// GDAL's file-geodatabase writer changes a class's files in place: a new row, or a row that
// grew, is appended to the .gdbtable and its offset written into the .gdbtablx (over the trailer
// a reader needs); each sync rewrites the .gdbtablx, the .gdbtable header and the spatial index
// (.spx); a field added writes its description at the end of the .gdbtable and the class's
// definition into the geodatabase's items table. A process killed, or a disk that fills up, in
// the middle of that leaves a class (or a geodatabase) that plain OGR lists but cannot read, or
// a row lost. So no write goes into the class's own files:
// - the first write after a publish (a row inserted, updated or deleted, fields added) makes a
//   working copy, a hidden geodatabase inside the .gdb folder (".quillon_work_<pid>_<n>.gdb")
//   holding the geodatabase's system tables and the class's own files ("a<table id>.*"), in
//   which GDAL opens the class; from then on the class's layer is the copy's, so that every
//   read of the class in this process sees what was written, and every write goes there;
// - Publish (a cursor's Flush and end, the end of adding fields, and before anything else
//   changes the geodatabase: a class created or deleted, fields added to another class) syncs
//   and closes the copy, checks that it opens and holds the rows expected, flushes its files to
//   the disk, then moves them over the class's files, each by one atomic rename, in an order
//   that keeps every state between two renames readable: the old spatial index is removed first
//   (a class without one is read by a scan), then the .gdbtable comes (the old rows stay where
//   they were, so the old .gdbtablx still reads the rows of the last publish), then the
//   .gdbtablx, which makes the new rows visible, then the other files; when fields were added,
//   the items table (the class's definition) comes last, the same way. The working copy is
//   removed and the geodatabase's dataset opened anew.
// Whatever instant a kill comes, plain OGR reads the class with the rows and values of its last
// publish, and nothing else of the geodatabase changes. A write that fails (a full disk, a
// file-size limit, a row GDAL refuses) or a publish that fails drops the working copy: the class
// reads its published files again, and the failure raises saying that the class keeps the rows
// and values of its last flush. The cursors that wrote since then learn it at their next Flush
// (DroppedSince). A working copy that a killed process left behind is removed when the
// geodatabase is next opened for writing (RemoveAbandonedWork).
//
// Cost: each publish copies the class's files once (and its system tables, which are small), so
// callers publish in batches that grow with the class (Flush every many thousand rows), not per
// row.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geodatabase/GdalSupport.h"

namespace platform::detail {

struct ClassEntry;
struct WorkspaceState;

class WorkingCopy {
 public:
  // Makes the working copy of the class; raises a clear error (nothing changed) when it cannot.
  explicit WorkingCopy(ClassEntry& entry);
  // Removes the working copy: what was not published is dropped.
  ~WorkingCopy();
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  // The class's layer in the working copy.
  OGRLayer& Layer() { return *layer_; }
  // Counts a row the layer took (its FID), so that Publish can check the copy holds it.
  void Inserted(std::int64_t fid);
  // Counts a row the layer deleted.
  void Deleted() { --expected_; }
  // Fields were added: the geodatabase's items table (which holds the class's definition) is
  // published with the class.
  void DefinitionChanged() { definitionChanged_ = true; }
  // Moves the working copy's files into the class (see the head of this file). The copy is used
  // up either way; raises when the class keeps what it held at its last publish.
  void Publish();

 private:
  // Raises "What was written to ... could not be saved: <what>" naming the class.
  [[noreturn]] void Fail(const std::string& what, const ErrorCapture* capture = nullptr) const;
  void CloseCopy();

  ClassEntry& entry_;
  std::string folder_;  // the working copy
  std::string table_;   // the class's file name without extension ("a0000000a")
  GdalDatasetPtr dataset_;
  OGRLayer* layer_ = nullptr;
  std::int64_t expected_ = 0;  // rows the copy holds
  std::int64_t lastFid_ = -1;  // the last row inserted
  bool definitionChanged_ = false;
};

// The working copy of a file-geodatabase class, made when there is none (the class's layer is
// the copy's from then on); raises when it cannot be made (nothing changed).
WorkingCopy& WorkOn(ClassEntry& entry);
// Publishes what was written to the class since its last publish, if anything, and ends the
// working copy (the class's layer is the published one again); raises when it cannot be
// published (the class keeps what it held at its last publish).
void PublishWork(ClassEntry& entry);
// The same for every class of the workspace.
void PublishAllWork(WorkspaceState& workspace);
// Ends the working copy without publishing it (the class reads its published files again); for
// changes that fail as a whole before any cursor wrote into the copy (fields added).
void AbandonWork(ClassEntry& entry);
// After a write to the working copy that failed: drops the copy (the class reads its published
// files again) and raises `text` followed by what the class keeps, with GDAL's messages.
[[noreturn]] void DropWork(ClassEntry& entry, const std::string& text, const ErrorCapture& capture);
// Whether writes to the class were dropped since the count `seen` was taken (`seen` is brought
// up to date): a cursor's Flush raises then, as what it wrote since its last flush is gone.
bool DroppedSince(const ClassEntry& entry, std::uint64_t& seen);

// Why the file-geodatabase layer cannot be read ("" when it can): its files do not open as a
// table (a class left half written), as GDAL finds when it first reads the class's definition.
std::string UnreadableReason(OGRLayer& layer);

// Cleans up what interrupted writes left in the file geodatabase at path before it is opened
// for writing: working copies of processes that no longer run are removed, and a
// ".ogrtransaction_backup" folder (GDAL's emulated transaction, which earlier builds used and a
// killed process left) is resolved: each class it holds a copy of is restored from that copy
// when the class itself cannot be read (the copy holds it as it was when the interrupted
// transaction began) and left as it is when it can; then the folder is removed. A class that
// still cannot be read is reported as damaged when it is opened. Never raises; a folder that
// cannot be removed stays.
void RemoveAbandonedWork(const std::string& path);

}  // namespace platform::detail
