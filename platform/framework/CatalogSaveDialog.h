// The catalog save dialog: the host's modal dialog in which the user picks where a new dataset
// goes (a folder, a geodatabase, or a feature dataset inside one) and types its name.
//
// A caller makes a new dialog for every use (UiServices::NewCatalogSaveDialog), sets its title,
// button caption and multi-selection flag, adds the object filters that decide which locations may
// be chosen (one of them the default), may preset the name and the starting location, and calls
// DoModalSave. It returns true when the user saved
// and false when the user cancelled; after true, FinalLocation() describes the chosen location
// and Name() gives the typed name.
//
// The chosen location (CatalogLocation) is described the way the host's catalog does:
// - fullName: the location's full path (a folder, a ".gdb" folder, or a feature dataset's
//   path "<gdb>/<dataset>");
// - category: one of the category texts below (other texts are possible; callers refuse what
//   they do not know);
// - isDataset: the location is a catalog dataset (a feature dataset, for instance); then
//   datasetWorkspacePath is the PathName of that dataset's workspace, isFeatureDataset says
//   whether the dataset is a feature dataset, and datasetName is the dataset's name.
//
// The application owns the factory (UiServices::CatalogSaveDialogs): the desktop host puts its
// Qt face there, a test the scripted one. Without one, every dialog made cancels at once
// (DoModalSave returns false) after writing its title to standard error: a program without a
// user saves nothing.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Category texts of the locations the catalog offers for a new feature class.
namespace CatalogCategory {
inline constexpr const char* kShapefile = "Shapefile";
inline constexpr const char* kFolder = "Folder";
inline constexpr const char* kFileGdbFeatureClass = "File Geodatabase Feature Class";
inline constexpr const char* kFileGdbRasterCatalog = "File Geodatabase Raster Catalog";
inline constexpr const char* kFileGdb = "File Geodatabase";
inline constexpr const char* kFileGdbFeatureDataset = "File Geodatabase Feature Dataset";
inline constexpr const char* kPersonalGdbFeatureClass = "Personal Geodatabase Feature Class";
inline constexpr const char* kPersonalGdbRasterCatalog = "Personal Geodatabase Raster Catalog";
inline constexpr const char* kPersonalGdb = "Personal Geodatabase";
inline constexpr const char* kPersonalGdbFeatureDataset = "Personal Geodatabase Feature Dataset";
// The locations of a new table (the table filter).
inline constexpr const char* kDbaseTable = "dBASE Table";
inline constexpr const char* kFileGdbTable = "File Geodatabase Table";
inline constexpr const char* kPersonalGdbTable = "Personal Geodatabase Table";
}  // namespace CatalogCategory

// The object filter that lets the user save feature classes (the host's class identity).
inline constexpr const char* kFeatureClassSaveFilterId = "{9E14BC34-19F4-11D3-9F55-00C04F6BC69E}";
// The object filter that lets the user save tables (a dBASE table in a folder, or a table of a
// geodatabase), for a caller whose output is a table rather than a feature class.
inline constexpr const char* kTableSaveFilterId = "{9E14BC35-19F4-11D3-9F55-00C04F6BC69E}";

// The location chosen in the dialog (see the head of this file).
struct CatalogLocation {
  std::string fullName = {};
  std::string category = {};
  bool isDataset = false;
  std::string datasetWorkspacePath = {};
  bool isFeatureDataset = false;
  std::string datasetName = {};
};

class CatalogSaveDialog {
 public:
  virtual ~CatalogSaveDialog() = default;

  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetButtonCaption(const std::string& caption) = 0;
  virtual void SetAllowMultiSelect(bool allow) = 0;
  // Adds an object filter by its identity; isDefault makes it the one selected at first.
  virtual void AddFilter(const std::string& filterId, bool isDefault) = 0;
  // The name the name box holds when the dialog opens (empty: an empty box).
  virtual void SetName(const std::string& name) = 0;
  // Where browsing starts, as a path text: a folder, a geodatabase, a feature dataset
  // ("<gdb>/<dataset>") or a path inside one of them that need not exist yet (the output
  // proposed so far, say). A face opens at the nearest location it can browse; empty: its own
  // starting folder.
  virtual void SetStartingLocation(const std::string& location) = 0;
  // Shows the dialog modally (parentWindow 0: the application's main window). True when the
  // user saved, false when the user cancelled.
  virtual bool DoModalSave(long long parentWindow) = 0;
  // The chosen location; meaningful after DoModalSave returned true.
  virtual CatalogLocation FinalLocation() const = 0;
  // The typed name; meaningful after DoModalSave returned true.
  virtual std::string Name() const = 0;
};

using CatalogSaveDialogFactory = std::function<std::shared_ptr<CatalogSaveDialog>()>;

// Installs the factory (nullptr removes it).
// A dialog that answers every save as a cancel, after writing its title to standard error.
std::shared_ptr<CatalogSaveDialog> NewCancellingCatalogSaveDialog();

// Scripted dialogs for tests: one script answers every dialog its factory makes, in order,
// from a queue of answers (a cancel when the queue is empty), and records every dialog shown
// with what it was given.
class ScriptedCatalogSave : public std::enable_shared_from_this<ScriptedCatalogSave> {
 public:
  struct Filter {
    std::string filterId;
    bool isDefault = false;
  };
  // One DoModalSave call: what the dialog held when it was shown, and how it was answered.
  struct Shown {
    std::string title;
    std::string buttonCaption;
    bool allowMultiSelect = false;
    std::vector<Filter> filters;
    std::string name;              // the preset name
    std::string startingLocation;  // the starting location as given
    bool saved = false;
  };
  struct Answer {
    bool save = false;
    CatalogLocation location;
    std::string name;
  };

  void QueueCancel() { answers_.push_back(Answer{}); }
  void QueueSave(CatalogLocation location, std::string name) {
    answers_.push_back(Answer{true, std::move(location), std::move(name)});
  }
  const std::vector<Shown>& Dialogs() const { return shown_; }
  std::size_t PendingAnswers() const { return answers_.size(); }

  // A factory that makes dialogs answered by this script (the script stays alive with them).
  CatalogSaveDialogFactory Factory();

 private:
  friend class ScriptedCatalogSaveDialog;
  Answer NextAnswer(Shown shown);

  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
};

}  // namespace platform
