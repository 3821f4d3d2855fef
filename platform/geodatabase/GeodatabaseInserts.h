// Rows inserted into a file-geodatabase class, written aside and published whole (internal; not
// part of Geodatabase.h).
//
// GDAL's file-geodatabase writer changes a class's files in place as rows come: each row is
// appended to the .gdbtable and its offset written into the .gdbtablx (over the trailer a reader
// needs), and each sync rewrites the .gdbtablx, the .gdbtable header and the spatial index
// (.spx). A process killed, or a disk that fills up, between two syncs leaves a class that plain
// OGR lists but cannot read. So inserts never go into the class's own files:
// - the first row after a publish makes a working copy, a hidden geodatabase inside the .gdb
//   folder (".quillon_inserts_<pid>_<n>.gdb") holding the geodatabase's system tables and the
//   class's own files ("a<table id>.*"), in which GDAL opens the class and stores the rows;
// - Publish (the cursor's Flush and end, and before anything else reads or changes the class or
//   its geodatabase) syncs and closes the copy, checks that it opens and holds the rows expected,
//   flushes its files to the disk, then moves them over the class's files, each by one atomic
//   rename, in an order that keeps every state between two renames readable: the old spatial
//   index is removed first (a class without one is read by a scan), then the .gdbtable comes
//   (the old rows stay where they were, so the old .gdbtablx still reads the rows of the last
//   publish), then the .gdbtablx, which makes the new rows visible, then the other files. The
//   working copy is removed and the geodatabase's dataset opened anew.
// Whatever instant a kill comes, plain OGR reads the class with the rows of its last publish,
// and nothing else of the geodatabase changes. A write or publish that fails (a full disk, a
// file-size limit) drops the working copy and raises saying that the class keeps the rows of its
// last publish. A working copy that a killed process left behind is removed when the geodatabase
// is next opened for writing (RemoveAbandonedWork).
#pragma once

#include <cstdint>
#include <string>

#include "platform/geodatabase/GdalSupport.h"

namespace platform::detail {

struct ClassEntry;
struct WorkspaceState;

class GeodatabaseInserts {
 public:
  // Makes the working copy of the class; raises a clear error (nothing changed) when it cannot.
  explicit GeodatabaseInserts(ClassEntry& entry);
  // Removes the working copy: rows not published are dropped.
  ~GeodatabaseInserts();
  GeodatabaseInserts(const GeodatabaseInserts&) = delete;
  GeodatabaseInserts& operator=(const GeodatabaseInserts&) = delete;

  // The class's layer in the working copy, where rows are created.
  OGRLayer& Layer() { return *layer_; }
  // Counts a row the layer took (its FID), so that Publish can check the copy holds it.
  void Inserted(std::int64_t fid);
  // Moves the working copy's rows into the class (see the head of this file). The copy is used
  // up either way; raises when the class keeps the rows of its last publish.
  void Publish();

 private:
  // Raises "The rows ... could not be written: <what>" naming the class.
  [[noreturn]] void Fail(const std::string& what, const ErrorCapture* capture = nullptr) const;
  void CloseCopy();

  ClassEntry& entry_;
  std::string folder_;  // the working copy
  std::string table_;   // the class's file name without extension ("a0000000a")
  GdalDatasetPtr dataset_;
  OGRLayer* layer_ = nullptr;
  std::int64_t expected_ = 0;  // rows the copy holds
  std::int64_t lastFid_ = -1;  // the last row inserted
};

// Publishes the rows inserted into the class since its last publish, if any, and ends the
// working copy; raises when they cannot be published (the class keeps its last published rows).
void PublishInserts(ClassEntry& entry);
// The same for every class of the workspace.
void PublishAllInserts(WorkspaceState& workspace);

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
