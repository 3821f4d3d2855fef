// OutputLocation: the output block at the foot of every dialog that makes a new feature class
// (the conversion layer dialog, Build Polygons, Graphics to Shapes, the planetary dialogs): the
// text box txtOutput that holds the new output's full path, the browse button cmdGetWorkspace
// beside it, and what the block knows of the output (OutputState).
//
// The block
// - proposes a default output when the dialog opens (ProposeDefaultOutput): the dialog's base
//   name in the location the extension remembers, or beside the open map document, made unique
//   there;
// - lets the user pick a location and type a name in the catalog save dialog
//   (cmdGetWorkspace_Click);
// - reads folder, name and kind from the text whenever the text changes, typed or set
//   (txtOutput_Change, see ReadOutputText);
// - refuses, on OK, an output whose folder (or geodatabase and feature dataset) does not exist
//   or cannot be written (CheckOutputFolder);
// - hands the choice to the extension on a valid OK (StoreOutputText, StoreOutputPlace).
//
// Paths use "/" on this platform. A feature dataset is no folder: "<f>/<g>.gdb/<d>/<name>" is
// the output <name> inside the feature dataset <d> of the file geodatabase <f>/<g>.gdb (".mdb"
// likewise for a personal geodatabase), and the flag and the dataset's name always follow the
// text, whoever set it.
//
// The block does not own its controls: the dialog makes them and keeps them for its lifetime.
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "quillon/conversion/ConversionEngines.h"
#include "quillon/output_datasets/OutputKind.h"

class QAbstractButton;
class QLineEdit;

namespace platform {
class Application;
}

namespace quillon {

class clsExtension;

// The kind a remembered DirectoryType text stands for when a default is proposed: "Shapefile"
// and the empty text give Shapefile, the two geodatabase texts their kinds, any other text None.
OutputKind RememberedOutputKind(const std::string& directoryType);

// What the block knows of the output.
struct OutputState {
  std::string Folder = {};  // shapefile folder or geodatabase path, without a trailing "/"
  std::string Name = {};    // the output's name; ends in ".shp" for the shapefile kind
  OutputKind Kind = OutputKind::None;
  bool InFeatureDataset = false;  // the output goes into the feature dataset ...
  std::string Dataset = {};       // ... of this name; empty outside one
  bool operator==(const OutputState&) const = default;
};

// The text rule: what an output text stands for. With name the text's last "/"-part and folder
// the rest without its final "/":
// - a folder ending in ".gdb" (letter case counts): a file geodatabase, the name as it is;
// - one ending in ".mdb": a personal geodatabase, the name as it is;
// - a folder whose own folder ends in ".gdb" or ".mdb": an output inside the feature dataset
//   named by the folder's last part, in that geodatabase (Folder is the geodatabase);
// - anything else: a shapefile, the name's extension replaced by (or given) ".shp".
// A text that cannot be split (empty, or only "/" and blanks) gives an empty folder, the
// shapefile kind and the name ".shp".
OutputState ReadOutputText(const std::string& text);

// The output text of a place: folder "/" name, or folder "/" dataset "/" name inside a feature
// dataset.
std::string OutputText(const std::string& folder, bool inFeatureDataset, const std::string& dataset,
                       const std::string& name);

// After a run: the extension remembers the location of the class actually created (which the
// overwrite question or the save dialog may have moved away from the text first asked for):
// NewShapefileLocation its full path, DirectoryPath its workspace, DirectoryType its kind's
// text, IsFeatureDataset and FeatDatasetName its feature dataset.
void RememberCreatedOutput(clsExtension& extension, const ConversionOutput& output);

class OutputLocation : public QObject {
 public:
  // txtOutput and cmdGetWorkspace are the dialog's controls; saveDialogTitle is the title of the
  // catalog save dialog; afterBrowse runs after a browse that ended with a choice (the dialog's
  // rule for enabling OK). Changes of the text run the text rule from now on.
  OutputLocation(QLineEdit& txtOutput, QAbstractButton& cmdGetWorkspace,
                 std::string saveDialogTitle, std::function<void()> afterBrowse);

  // The application (services, map document) and the extension the block works with; null
  // pointers release them.
  void SetHost(std::shared_ptr<platform::Application> application,
               std::shared_ptr<clsExtension> extension);

  // The default output for baseName (no extension). The remembered DirectoryPath,
  // DirectoryType, IsFeatureDataset and FeatDatasetName stand when the type gives a kind and
  // the path exists (the feature dataset only while the geodatabase still holds it); otherwise
  // the output goes into a shapefile in the map document's folder (the home folder for a
  // document never saved). A shapefile path is made unique on disk (Label_Points_2.shp), a
  // geodatabase name against the classes and tables of the geodatabase. Sets the text, then
  // the state. Inner procedure: a geodatabase that does not open raises, and the text and the
  // state keep what they held.
  void ProposeDefaultOutput(const std::string& baseName);

  // The browse button: the catalog save dialog, started at the current text (made unique for
  // the shapefile kind) with the current name preset. A saved choice sets the state, then the
  // text (the text rule has the last word), then runs afterBrowse. A location of an unexpected
  // category asks "Invalid Feature Class Type:" (OK: the save dialog again; Cancel: nothing
  // changes). Cancel changes nothing. Top procedure.
  void cmdGetWorkspace_Click();

  // The text rule on the current text; clears a highlight of the box (its base colour back to
  // the window's). No failure path of its own.
  void txtOutput_Change();

  // True when the output's folder exists (inside a feature dataset: the geodatabase exists and
  // holds the dataset) and a new file can be made in it (aml_func_mod::CanCreateFileIn; a
  // personal geodatabase, one file, is not probed). Otherwise shows "Unable to create Feature
  // Class:" CRLF and either <folder> " is not a valid workspace..." or <folder> " cannot be
  // written: no new file can be made in it...", titled "Failed to Create Feature Class:", moves
  // the focus to the text box and returns false; the text and the state stay as they were.
  bool CheckOutputFolder();

  // The hand-over on a valid OK, in two parts that the dialog places among its own writes:
  // NewShapefileLocation = the text, character for character; then DirectoryPath,
  // IsFeatureDataset, FeatDatasetName and DirectoryType from the state.
  void StoreOutputText(clsExtension& extension) const;
  void StoreOutputPlace(clsExtension& extension) const;

  const OutputState& State() const { return state_; }
  std::string Text() const;

 private:
  std::shared_ptr<platform::Application> RequireApplication() const;
  std::string DocumentFolder() const;

  QPointer<QLineEdit> txtOutput_;
  std::string saveDialogTitle_;
  std::function<void()> afterBrowse_;
  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<clsExtension> extension_;
  OutputState state_;
};

}  // namespace quillon
