/*
 * Turns output path texts into an OutputState and keeps that state in step with the dialog's text
 * box. The free functions parse a text (ReadOutputText), rebuild one (OutputText) and map
 * save-dialog categories to kinds. The OutputLocation members change the text through setText, and
 * each real change re-runs the text rule through txtOutput_Change. The order of assignment
 * therefore decides which value wins: ProposeDefaultOutput sets the text and then the state, so
 * its proposal stands; a browse sets the state and then the text, so the text rule has the final
 * say. CheckOutputFolder re-reads the text itself instead of trusting state_.
 */
#include "quillon/conversion_ui/OutputLocation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <algorithm>
#include <utility>

#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/framework/CatalogSaveDialog.h"
#include "platform/geodatabase/Workspace.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/output_datasets/MyGeneralOperations_Workspaces.h"
#include "quillon/util/MyGeneralOperations_Names.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {
namespace {

using ErrorHandling::kCrLf;
using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// Module name under which RunProcedure reports failures from this file.
constexpr const char* kModule = "OutputLocation";

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The comparison counts letter case, and the size test keeps the offset from wrapping when the
  // suffix is longer than the text.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The path without one final "/" or "\".
std::string WithoutFinalSeparator(std::string path) {
  // Only one separator is removed: "a//" becomes "a/".
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// A text the path routines cannot split: empty, or only separators and blanks.
bool CannotBeSplit(const std::string& text) {
  // An empty text also counts, since all_of over an empty range is true.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '/' || c == '\\' || c == ' '; });
}

// The folder part of an output text without its final separator (empty for a text that cannot
// be split, which the path routines would report as a failure).
std::string FolderOfText(const std::string& text) {
  // Such texts are kept away from ReturnDir, which would fail on them.
  if (CannotBeSplit(text)) return {};
  // Any final separator left by ReturnDir is dropped, so folders compare and join without a
  // doubled "/".
  return WithoutFinalSeparator(aml_func_mod::ReturnDir(text));
}

// The geodatabase kind a location path ends in, None for any other.
OutputKind GeodatabaseKindOf(const std::string& path) {
  // Example: "/d/a.gdb" gives FileGeodatabase, but "/d/a.GDB" gives None.
  if (EndsWith(path, ".gdb")) return OutputKind::FileGeodatabase;
  if (EndsWith(path, ".mdb")) return OutputKind::PersonalGeodatabase;
  return OutputKind::None;
}

std::shared_ptr<platform::Workspace> OpenGeodatabase(const std::string& path, OutputKind kind) {
  // The OutputKind value is passed as the platform's workspace type, so the two enums must agree
  // for the geodatabase kinds.
  return platform::WorkspaceFactory(static_cast<platform::WorkspaceType>(kind)).OpenFromFile(path);
}

// Whether the geodatabase at path holds a feature dataset of exactly that name; False when it
// cannot be opened.
bool HoldsFeatureDataset(const std::string& path, OutputKind kind, const std::string& dataset) {
  // Any failure in opening or listing gives false, so a missing geodatabase and a missing dataset
  // are treated alike.
  try {
    const std::vector<std::string> names = OpenGeodatabase(path, kind)->FeatureDatasetNames();
    return std::find(names.begin(), names.end(), dataset) != names.end();
  } catch (...) {
    return false;
  }
}

// The kind a location chosen in the save dialog gives by its category; None for a category
// that takes no new feature class.
OutputKind KindOfCategory(const std::string& category) {
  namespace c = platform::CatalogCategory;
  // Folder and dBASE table locations also mean a new shapefile.
  for (const char* text : {c::kShapefile, c::kFolder, c::kDbaseTable})
    if (category == text) return OutputKind::Shapefile;
  for (const char* text : {c::kFileGdbFeatureClass, c::kFileGdbRasterCatalog, c::kFileGdb,
                           c::kFileGdbFeatureDataset, c::kFileGdbTable})
    if (category == text) return OutputKind::FileGeodatabase;
  for (const char* text :
       {c::kPersonalGdbFeatureClass, c::kPersonalGdbRasterCatalog, c::kPersonalGdb,
        c::kPersonalGdbFeatureDataset, c::kPersonalGdbTable})
    if (category == text) return OutputKind::PersonalGeodatabase;
  // Any other category (for example a raster one) gives None, which the browse loop treats as an
  // unexpected category.
  return OutputKind::None;
}

std::string UnexpectedCategoryText(const std::string& category) {
  return "Unexpected Feature Class Type (" + category + ")!" + kCrLf +
         "This function will only create shapefiles or feature classes in " + kCrLf +
         "File or Personal GeoDatabases.  Please click 'OK' to select a " + kCrLf +
         "new Feature Class Name, or 'Cancel' to bail out.";
}

}  // namespace

OutputKind RememberedOutputKind(const std::string& directoryType) {
  // An empty type text means nothing geodatabase-specific was remembered, so it falls back to the
  // shapefile kind.
  return directoryType.empty() ? OutputKind::Shapefile : OutputKindOfText(directoryType);
}

OutputState ReadOutputText(const std::string& text) {
  OutputState state;
  state.Kind = OutputKind::Shapefile;
  // Example: "" or "//" gives an empty folder and the name ".shp".
  if (CannotBeSplit(text)) {
    state.Name = ".shp";
    return state;
  }
  // Example: "/d/a.gdb/roads" gives Name "roads", Folder "/d/a.gdb" and Kind FileGeodatabase, and
  // returns here with the name untouched.
  state.Name = aml_func_mod::ReturnFilename(text);
  state.Folder = FolderOfText(text);
  state.Kind = GeodatabaseKindOf(state.Folder);
  if (state.Kind != OutputKind::None) return state;

  // A feature dataset inside a geodatabase: the folder's own folder is the geodatabase.
  if (!CannotBeSplit(state.Folder)) {
    // Example: "/d/a.gdb/ds/roads": the folder "/d/a.gdb/ds" is no geodatabase, but its folder
    // "/d/a.gdb" is, so Dataset becomes "ds" and Folder becomes "/d/a.gdb".
    const std::string geodatabase = FolderOfText(state.Folder);
    if (const OutputKind kind = GeodatabaseKindOf(geodatabase); kind != OutputKind::None) {
      state.Kind = kind;
      state.InFeatureDataset = true;
      state.Dataset = aml_func_mod::ReturnFilename(state.Folder);
      state.Folder = geodatabase;
      return state;
    }
  }
  // Reset because the geodatabase test above left None. Example: "/d/out/roads.txt" ends as the
  // shapefile "roads.shp" in "/d/out".
  state.Kind = OutputKind::Shapefile;
  state.Name = aml_func_mod::SetExtension(state.Name, "shp");
  return state;
}

std::string OutputText(const std::string& folder, bool inFeatureDataset, const std::string& dataset,
                       const std::string& name) {
  // Nothing is normalised here, so callers pass a folder without a trailing separator.
  return inFeatureDataset ? folder + "/" + dataset + "/" + name : folder + "/" + name;
}

void RememberCreatedOutput(clsExtension& extension, const ConversionOutput& output) {
  // The values come from the created output, not from the text box.
  extension.SetNewShapefileLocation(output.FullPath());
  extension.SetDirectoryPath(output.WorkspacePath);
  extension.SetIsFeatureDataset(output.IsFeatureDataset);
  // Outside a feature dataset the name is cleared, so no stale dataset name stays remembered.
  extension.SetFeatDatasetName(output.IsFeatureDataset ? output.FeatureDatasetName : "");
  extension.SetDirectoryType(output.DirectoryType);
}

// The line edit is the QObject parent, so the block is deleted with it; txtOutput_ is a QPointer
// and reads as null once the box is gone.
OutputLocation::OutputLocation(QLineEdit& txtOutput, QAbstractButton& cmdGetWorkspace,
                               std::string saveDialogTitle, std::function<void()> afterBrowse)
    : QObject(&txtOutput),
      txtOutput_(&txtOutput),
      saveDialogTitle_(std::move(saveDialogTitle)),
      afterBrowse_(std::move(afterBrowse)) {
  cmdGetWorkspace.setToolTip(QStringLiteral("Browse for Output Folder..."));
  // Every text change, typed or set by code, re-derives state_.
  connect(&txtOutput, &QLineEdit::textChanged, this, [this] { txtOutput_Change(); });
  connect(&cmdGetWorkspace, &QAbstractButton::clicked, this, [this] { cmdGetWorkspace_Click(); });
}

void OutputLocation::SetHost(std::shared_ptr<platform::Application> application,
                             std::shared_ptr<clsExtension> extension) {
  application_ = std::move(application);
  extension_ = std::move(extension);
}

std::string OutputLocation::Text() const {
  // An empty text once the box has been destroyed.
  return txtOutput_ ? txtOutput_->text().toStdString() : std::string();
}

std::shared_ptr<platform::Application> OutputLocation::RequireApplication() const {
  return platform::RequireObject(application_, "the application");
}

std::string OutputLocation::DocumentFolder() const {
  const std::shared_ptr<platform::Application> application = RequireApplication();
  // A document never saved has no folder of its own: the host names the home folder for it,
  // and the output goes there (not into the home folder's parent).
  if (application->DocumentPath().empty()) return aml_func_mod::GetMxDocPath(application.get());
  // For a saved document the output goes into the folder of the document's full path.
  return aml_func_mod::ReturnDir(
      aml_func_mod::GetFullFileString(aml_func_mod::GetMxDocPath(application.get())));
}

void OutputLocation::ProposeDefaultOutput(const std::string& baseName) {
  RunProcedure({"ProposeDefaultOutput", kModule, Role::Inner}, [&] {
    clsExtension& extension =
        *platform::RequireObject(extension_, "the Quillon Tools extension was not found.");
    std::string path = extension.DirectoryPath();
    OutputKind kind = RememberedOutputKind(extension.DirectoryType());
    bool inDataset = extension.IsFeatureDataset();
    std::string dataset = extension.FeatDatasetName();
    // Falls back to the document folder when the remembered type gives no kind or the remembered
    // path is missing.
    if (kind == OutputKind::None || !aml_func_mod::ExistFileDir(path)) {
      path = DocumentFolder();
      kind = OutputKind::Shapefile;
    }
    // A shapefile cannot sit in a feature dataset, so any remembered dataset is dropped.
    if (kind == OutputKind::Shapefile) {
      inDataset = false;
      dataset.clear();
    }

    OutputState proposed;
    std::string text;
    if (kind == OutputKind::Shapefile) {
      // A separator is added before joining, unless the path already ends in one.
      if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += "/";
      text = MyGeneralOperations::MakeUniqueShapeFilename(path + baseName + ".shp");
      // The state is derived from the unique text, so Name carries any numeric suffix that was
      // added.
      proposed = {FolderOfText(text), aml_func_mod::ReturnFilename(text), kind, false, ""};
    } else {
      path = WithoutFinalSeparator(path);
      // Opened before the dataset check; if it does not open, the procedure fails before the text
      // or the state changes.
      const std::shared_ptr<platform::Workspace> workspace = OpenGeodatabase(path, kind);
      // A feature dataset removed since it was remembered: the geodatabase itself.
      if (inDataset && !HoldsFeatureDataset(path, kind, dataset)) {
        inDataset = false;
        dataset.clear();
      }
      std::string name = baseName;
      // The name is adjusted in place to avoid the names already in the workspace.
      MyGeneralOperations::MakeUniqueGDBFeatureClassName(workspace, name);
      text = OutputText(path, inDataset, dataset, name);
      proposed = {path, name, kind, inDataset, inDataset ? dataset : ""};
    }
    // setText re-runs the text rule through txtOutput_Change; the next assignment then replaces
    // that result with the proposal.
    txtOutput_->setText(QString::fromStdString(text));
    state_ = proposed;
  });
}

void OutputLocation::cmdGetWorkspace_Click() {
  RunProcedure({"cmdGetWorkspace_Click", kModule, Role::Top}, [&] {
    const std::shared_ptr<platform::Application> application = RequireApplication();
    const std::string current = Text();
    // A shapefile start is made unique so that the dialog does not open on an existing file.
    const std::string start = state_.Kind == OutputKind::Shapefile
                                  ? MyGeneralOperations::MakeUniqueShapeFilename(current)
                                  : current;
    // The loop repeats only when the user answers OK to the unexpected-category message.
    while (true) {
      // A new save dialog is made on each pass.
      const std::shared_ptr<platform::CatalogSaveDialog> saveDialog =
          application->Services().NewCatalogSaveDialog();
      saveDialog->AddFilter(platform::kFeatureClassSaveFilterId, true);
      saveDialog->SetAllowMultiSelect(false);
      saveDialog->SetStartingLocation(start);
      saveDialog->SetTitle(saveDialogTitle_);
      saveDialog->SetName(state_.Name);
      // The native handle of the box's window is passed so the save dialog is owned by this
      // dialog.
      const long long owner = static_cast<long long>(txtOutput_->window()->winId());
      // A cancelled save leaves the text and the state as they were.
      if (!saveDialog->DoModalSave(owner)) return;

      const platform::CatalogLocation location = saveDialog->FinalLocation();
      // Folder starts as the chosen location's full name and is replaced by the workspace path for
      // a dataset location.
      OutputState chosen{location.fullName, saveDialog->Name(), OutputKind::None, false, ""};
      if (location.isDataset) {
        chosen.Folder = location.datasetWorkspacePath;
        if (location.isFeatureDataset) {
          chosen.InFeatureDataset = true;
          chosen.Dataset = location.datasetName;
        }
      }
      chosen.Kind = KindOfCategory(location.category);
      if (chosen.Kind == OutputKind::None) {
        if (application->Services().ShowMessage(
                UnexpectedCategoryText(location.category), "Invalid Feature Class Type:",
                platform::MessageBoxButtons::OkCancel) == platform::MessageBoxResult::Ok)
          continue;
        return;
      }
      if (chosen.Kind != OutputKind::Shapefile) {
        // Geodatabase names take no ".shp" and are passed through ReplaceBadChars; shapefile names
        // are kept as typed.
        if (EndsWith(chosen.Name, ".shp")) chosen.Name.resize(chosen.Name.size() - 4);
        chosen.Name = MyGeneralOperations::ReplaceBadChars(chosen.Name, true, true, true, true);
      }
      state_ = chosen;
      // The text rule runs on this change and has the last word.
      txtOutput_->setText(QString::fromStdString(
          OutputText(chosen.Folder, chosen.InFeatureDataset, chosen.Dataset, chosen.Name)));
      // Runs only after a completed choice, not after a cancel.
      if (afterBrowse_) afterBrowse_();
      return;
    }
  });
}

void OutputLocation::txtOutput_Change() {
  if (!txtOutput_) return;
  QPalette palette = txtOutput_->palette();
  // The base colour goes back to the application palette, which clears any highlight set on the
  // box.
  palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
  txtOutput_->setPalette(palette);
  state_ = ReadOutputText(Text());
}

bool OutputLocation::CheckOutputFolder() {
  const std::string text = Text();
  // The folder is read straight from the text; for a feature dataset the check uses the
  // geodatabase in read.Folder instead.
  const std::string folder = FolderOfText(text);
  const OutputState read = ReadOutputText(text);
  // Example: "/d/a.gdb/ds/roads" needs "/d/a.gdb" to exist and to list "ds"; "/d/out/roads.shp"
  // needs only "/d/out".
  const bool exists = read.InFeatureDataset
                          ? aml_func_mod::ExistFileDir(read.Folder) &&
                                HoldsFeatureDataset(read.Folder, read.Kind, read.Dataset)
                          : aml_func_mod::ExistFileDir(folder);
  std::string refusal;
  if (!exists) {
    // The message names the text's folder even for a feature-dataset output.
    refusal = folder + " is not a valid workspace...";
  } else {
    // A personal geodatabase is one file: the run itself says that none can be written here.
    const std::string place = read.InFeatureDataset ? read.Folder : folder;
    // A personal geodatabase skips the write probe and passes as soon as it exists.
    if (read.Kind == OutputKind::PersonalGeodatabase || aml_func_mod::CanCreateFileIn(place))
      return true;
    refusal = place + " cannot be written: no new file can be made in it...";
  }
  RequireApplication()->Services().ShowMessage(
      std::string("Unable to create Feature Class:") + kCrLf + refusal,
      "Failed to Create Feature Class:");
  // Focus goes back to the box so the user can correct the path at once.
  txtOutput_->setFocus();
  return false;
}

void OutputLocation::StoreOutputText(clsExtension& extension) const {
  // The raw text is stored as it is, with no rebuild from the state.
  extension.SetNewShapefileLocation(Text());
}

void OutputLocation::StoreOutputPlace(clsExtension& extension) const {
  extension.SetDirectoryPath(state_.Folder);
  extension.SetIsFeatureDataset(state_.InFeatureDataset);
  extension.SetFeatDatasetName(state_.Dataset);
  // The kind is stored as its text form, which RememberedOutputKind reads back when a default is
  // next proposed.
  extension.SetDirectoryType(OutputKindText(state_.Kind));
}

}  // namespace quillon
