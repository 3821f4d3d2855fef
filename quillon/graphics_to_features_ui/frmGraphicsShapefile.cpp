/*
 * Builds the modal Create Shapefile dialog. Its controls are placed in twips and wired in the
 * constructor to handlers that each end by recomputing what is enabled. SetArcApplication must run
 * before the dialog is shown: it stores the application, its document and the extension, gathers
 * the focus map's graphics into collection_ once, and runs Load, which picks the starting mode,
 * fills the list and takes the map's spatial reference. While the user works, FillGraphicsListBox
 * rebuilds the list from the scope chkSelected names, and CheckEnable derives every enabled state
 * from the radio buttons, the list row, conversionUnavailable_ and outputReference_. OK checks the
 * output folder, packs the controls and the OutputLocation state into a GraphicsConversionRequest,
 * records the location on the extension and passes the request to RunGraphicsConversion, whose
 * result decides whether the dialog stays, closes or reports.
 */
#include "quillon/graphics_to_features_ui/frmGraphicsShapefile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/conversion_ui/frmLayerFields.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

// Module name passed with every procedure name to RunProcedure in this file.
constexpr const char* kModule = "frmGraphicsShapefile";

// Bold options are the two mode choices and get the grey background; plain ones are the three kind
// choices inside frmNew_.
QRadioButton* MakeOption(QWidget* parent, const char* name, const char* caption, bool bold) {
  auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
  option->setObjectName(QString::fromLatin1(name));
  option->setFont(DialogFont(kDialogFamily, 8.25, bold));
  if (bold) SetGreyBackground(*option);
  return option;
}

// A null reference and one that reports itself unknown both count as unusable, and OK stays
// disabled while outputReference_ is unusable.
bool UsableReference(const platform::SpatialReferencePtr& reference) {
  return reference && !reference->IsUnknown();
}

}  // namespace

frmGraphicsShapefile::frmGraphicsShapefile(QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(*this, "frmGraphicsShapefile", kGraphicsShapefileCaption, 5400, 5280);

  optNew_ = MakeOption(this, "optNew", "Create empty shapefile", true);
  PlaceInTwips(*optNew_, 120, 120, 5160, 285);
  frmNew_ = new QFrame(this);
  frmNew_->setObjectName(QStringLiteral("frmNew"));
  PlaceInTwips(*frmNew_, 360, 450, 4920, 300);
  // The kind buttons are children of frmNew_ rather than of the dialog, so Qt's auto-exclusivity
  // among sibling radio buttons makes them exclusive among themselves and independent of the mode
  // buttons.
  optPoint_ = MakeOption(frmNew_, "optPoint", "Point Shapefile", false);
  PlaceInTwips(*optPoint_, 0, 0, 1560, 285);
  optPolyline_ = MakeOption(frmNew_, "optPolyline", "Polyline Shapefile", false);
  PlaceInTwips(*optPolyline_, 1620, 0, 1620, 285);
  optPolygon_ = MakeOption(frmNew_, "optPolygon", "Polygon Shapefile", false);
  PlaceInTwips(*optPolygon_, 3270, 0, 1650, 285);
  optConvert_ = MakeOption(this, "optConvert", "Convert graphics to feature class:", true);
  PlaceInTwips(*optConvert_, 120, 870, 5160, 285);
  // The button group makes only the two mode options exclusive with each other; their checked
  // state is what CheckEnable reads as the mode.
  auto* modes = new QButtonGroup(this);
  modes->addButton(optNew_);
  modes->addButton(optConvert_);

  lbxGraphics_ = new QListWidget(this);
  lbxGraphics_->setObjectName(QStringLiteral("lbxGraphics"));
  PlaceInTwips(*lbxGraphics_, 240, 1200, 5040, 1440);
  chkSelected_ = new QCheckBox(QStringLiteral("Only convert selected graphics"), this);
  chkSelected_->setObjectName(QStringLiteral("chkSelected"));
  PlaceInTwips(*chkSelected_, 240, 2700, 5040, 285);

  cmdSpRef_ = MakeButton(this, "cmdSpRef", "Set Spatial Reference");
  PlaceInTwips(*cmdSpRef_, 240, 3090, 2100, 345);
  lblSpRef_ = new QLabel(QString::fromLatin1(kNoSpatialReferenceText), this);
  lblSpRef_->setObjectName(QStringLiteral("lblSpRef"));
  lblSpRef_->setWordWrap(true);
  PlaceInTwips(*lblSpRef_, 240, 3480, 5040, 420);

  lblOutputName_ = new QLabel(QStringLiteral("Output Feature Class or Shapefile:"), this);
  lblOutputName_->setObjectName(QStringLiteral("lblOutputName"));
  PlaceInTwips(*lblOutputName_, 120, 3960, 5160, 240);
  txtOutput_ = new QLineEdit(this);
  txtOutput_->setObjectName(QStringLiteral("txtOutput"));
  PlaceInTwips(*txtOutput_, 120, 4200, 4560, 330);
  cmdGetWorkspace_ = new QToolButton(this);
  cmdGetWorkspace_->setObjectName(QStringLiteral("cmdGetWorkspace"));
  cmdGetWorkspace_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  cmdGetWorkspace_->setToolTip(QStringLiteral("Browse for Output Folder..."));
  PlaceInTwips(*cmdGetWorkspace_, 4740, 4185, 555, 360);

  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel");
  PlaceInTwips(*cmdCancel_, 1080, 4800, 1065, 345);
  cmdHelp_ = MakeButton(this, "cmdHelp", "Manual");
  PlaceInTwips(*cmdHelp_, 2168, 4800, 1065, 345);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  cmdOK_->setDefault(true);
  PlaceInTwips(*cmdOK_, 3256, 4800, 1065, 345);

  // OutputLocation drives the output text box and the browse button, and is given a callback that
  // reruns CheckEnable so OK follows changes it makes.
  output_ = new OutputLocation(*txtOutput_, *cmdGetWorkspace_, kLayerFieldsSaveTitle,
                               [this] { CheckEnable(); });

  connect(optNew_, &QRadioButton::clicked, this, [this] { optNew_Click(); });
  connect(optConvert_, &QRadioButton::clicked, this, [this] { optConvert_Click(); });
  // A kind click only needs OK rechecked; no list content depends on the kind.
  for (QRadioButton* kind : {optPoint_, optPolyline_, optPolygon_})
    connect(kind, &QRadioButton::clicked, this, [this] { CheckEnable(); });
  // Refills block this signal, so it fires only for a row the user picks, and the rerun
  // CheckEnable turns OK on once an entry is chosen in convert mode.
  connect(lbxGraphics_, &QListWidget::currentRowChanged, this, [this] { CheckEnable(); });
  connect(chkSelected_, &QCheckBox::clicked, this, [this] { chkSelected_Click(); });
  connect(cmdSpRef_, &QPushButton::clicked, this, [this] { cmdSpRef_Click(); });
  connect(cmdHelp_, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
}

frmGraphicsShapefile::~frmGraphicsShapefile() = default;

void frmGraphicsShapefile::SetArcApplication(
    std::shared_ptr<platform::Application> theApplication) {
  // The extension is looked up only when none is held yet, and the one found has its
  // ShouldContinue set to false before the output block is given the host.
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    application_ = std::move(theApplication);
    document_ = platform::RequireObject(application_, "the application")->Document();
    platform::RequireObject(document_, "the map document");
    if (!extension_) {
      extension_ = FindQuillonExtension(*application_);
      platform::RequireObject(extension_, "the Quillon Tools extension was not found.")
          ->SetShouldContinue(false);
    }
    output_->SetHost(application_, extension_);
    // The graphics are collected once here; later scope changes only re-read collection_ and never
    // visit the map again.
    collection_ = FillGraphicsArrays(*document_->FocusMap());
  });
  // Load runs after the wrapped block, so it works from whatever the block managed to store.
  Load();
}

// Forces create-empty mode and replaces the list with a single notice line; the flag it sets keeps
// FillGraphicsListBox from overwriting that line and keeps CheckEnable from re-enabling the
// conversion controls.
void frmGraphicsShapefile::ShowUnavailable(const char* line) {
  conversionUnavailable_ = true;
  chkSelected_->setChecked(false);
  optNew_->setChecked(true);
  optConvert_->setEnabled(false);
  chkSelected_->setEnabled(false);
  lbxGraphics_->setEnabled(false);
  lbxGraphics_->clear();
  lbxGraphics_->addItem(QString::fromLatin1(line));
}

void frmGraphicsShapefile::Load() {
  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    // Two thirds of the way across the free width; its top at two thirds of the screen's
    // height less a third of its own.
    PlaceOnScreenByShares(*this, {2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0});
    optNew_->setChecked(true);
    optPolygon_->setChecked(true);
    lbxGraphics_->clear();
    // The layout-view check comes first, so in the layout view its notice shows even when the map
    // has graphics.
    if (document_->IsLayoutViewActive()) {
      ShowUnavailable("Conversion Unavailable in Layout View...");
    } else if (collection_.All.Empty()) {
      ShowUnavailable("No graphics available...");
    } else {
      // Example: 3 of 10 graphics selected gives convert mode with chkSelected ticked and the
      // selected scope's entries; none selected gives create-empty mode with the all scope's
      // entries in a list that CheckEnable then disables.
      const bool selection = !collection_.Selected.Empty();
      chkSelected_->setChecked(selection);
      (selection ? optConvert_ : optNew_)->setChecked(true);
      // The fill comes after chkSelected is set, because it picks the scope from that box.
      FillGraphicsListBox();
    }
    // A usable map reference becomes the output reference; otherwise outputReference_ is cleared
    // so OK stays off until cmdSpRef_Click supplies one.
    const platform::SpatialReferencePtr& mapReference = document_->FocusMap()->SpatialReference();
    if (UsableReference(mapReference)) {
      outputReference_ = mapReference;
      lblSpRef_->setText(QString::fromStdString("Spatial Reference = " + mapReference->Name()));
    } else {
      outputReference_ = nullptr;
      lblSpRef_->setText(QString::fromLatin1(kNoSpatialReferenceText));
    }
    output_->ProposeDefaultOutput("NewShape");
    // Runs last, once the mode, list, reference and default output are all in place.
    CheckEnable();
  });
}

void frmGraphicsShapefile::FillGraphicsListBox() {
  // After ShowUnavailable, the notice line is left in the list.
  if (conversionUnavailable_) return;  // the notice line stays
  const GraphicScope& scope =
      chkSelected_->isChecked() ? collection_.Selected : collection_.All;
  // Signals are blocked so that clearing, adding and resetting the row do not fire
  // currentRowChanged into CheckEnable mid-refill; every caller runs CheckEnable itself
  // afterwards.
  const QSignalBlocker quiet(lbxGraphics_);
  lbxGraphics_->clear();
  for (const std::string& entry : scope.OptionEntries)
    lbxGraphics_->addItem(QString::fromStdString(entry));
  // Row -1 means no entry is chosen, so after any refill convert mode needs a fresh pick before OK
  // is enabled.
  lbxGraphics_->setCurrentRow(-1);
}

void frmGraphicsShapefile::CheckEnable() {
  const bool newMode = optNew_->isChecked();
  const bool convertMode = optConvert_->isChecked();
  // The list type is spelled out because a braced list mixing QRadioButton* and QFrame* cannot
  // deduce one element type on its own.
  for (QWidget* control : std::initializer_list<QWidget*>{optPoint_, optPolyline_, optPolygon_, frmNew_})
    control->setEnabled(newMode);
  lbxGraphics_->setEnabled(convertMode && !conversionUnavailable_);
  chkSelected_->setEnabled(convertMode && !conversionUnavailable_);
  const bool kindChosen =
      optPoint_->isChecked() || optPolyline_->isChecked() || optPolygon_->isChecked();
  // A notice line never counts as a chosen entry, even if it is somehow the current row.
  const bool entryChosen = lbxGraphics_->currentRow() >= 0 && !conversionUnavailable_;
  // Example: after Load in create-empty mode, Polygon is checked, so OK depends only on the
  // reference; in convert mode with row -1, OK is off whatever the reference.
  cmdOK_->setEnabled(((newMode && kindChosen) || (convertMode && entryChosen)) &&
                     UsableReference(outputReference_));
}

// The list is refilled even when create-empty mode greys it out, so its contents keep matching
// chkSelected for a later switch to convert mode.
void frmGraphicsShapefile::optNew_Click() {
  RunProcedure({"optNew_Click", kModule, Role::Top}, [&] {
    FillGraphicsListBox();
    CheckEnable();
  });
}

void frmGraphicsShapefile::optConvert_Click() {
  RunProcedure({"optConvert_Click", kModule, Role::Top}, [&] {
    FillGraphicsListBox();
    CheckEnable();
  });
}

void frmGraphicsShapefile::chkSelected_Click() {
  RunProcedure({"chkSelected_Click", kModule, Role::Top}, [&] {
    FillGraphicsListBox();
    CheckEnable();
  });
}

void frmGraphicsShapefile::cmdSpRef_Click() {
  RunProcedure({"cmdSpRef_Click", kModule, Role::Top}, [&] {
    // The current reference is offered as the starting point; a null result leaves both the
    // reference and its label unchanged.
    const platform::SpatialReferencePtr chosen =
        platform::ServicesOf(application_).ChooseSpatialReference("Spatial Reference Properties",
                                                                  outputReference_);
    if (chosen) {
      outputReference_ = chosen;
      lblSpRef_->setText(QString::fromStdString("Spatial Reference = " + chosen->Name()));
    }
    CheckEnable();
  });
}

void frmGraphicsShapefile::cmdHelp_Click() {
  RunProcedure({"cmdHelp_Click", kModule, Role::Top}, [&] {
    // Opens the manual file found in the extension's library folder through the application's
    // services.
    MyGeneralOperations::OpenDoc(platform::ServicesOf(application_), kManualFileName,
                                 ExtensionLibraryFolder(application_));
  });
}

// Closes without writing any location to the extension.
void frmGraphicsShapefile::cmdCancel_Click() { reject(); }

void frmGraphicsShapefile::cmdOK_Click() {
  // A place that does not exist or cannot be written: said once, and the dialog stays open.
  if (!output_->CheckOutputFolder()) return;
  const OutputState& state = output_->State();
  GraphicsConversionRequest request;
  request.CreateEmpty = optNew_->isChecked();
  // Polygon is the fallback when neither Point nor Polyline is checked.
  request.EmptyKind = optPoint_->isChecked()      ? EmptyClassKind::Point
                      : optPolyline_->isChecked() ? EmptyClassKind::Polyline
                                                  : EmptyClassKind::Polygon;
  request.SelectedOnly = chkSelected_->isChecked();
  // The list row is passed as it stands, -1 when no entry is chosen.
  request.Option = lbxGraphics_->currentRow();
  request.Folder = state.Folder;
  request.Name = state.Name;
  request.Kind = state.Kind;
  request.InFeatureDataset = state.InFeatureDataset;
  request.DatasetName = state.Dataset;
  request.OutputSpatialReference = outputReference_;
  // The location is remembered whatever the rest of the click does.
  if (extension_) {
    extension_->SetDirectoryPath(state.Folder);
    extension_->SetIsFeatureDataset(state.InFeatureDataset);
    extension_->SetFeatDatasetName(state.Dataset);
    extension_->SetDirectoryType(OutputKindText(state.Kind));
  }

  const GraphicsConversionResult result =
      RunGraphicsConversion(request, collection_, application_);
  // StayOpen leaves the dialog as it is for another try, Close rejects it, and Created carries on
  // to the report.
  switch (result.End) {
    case GraphicsRunEnd::StayOpen:
      return;
    case GraphicsRunEnd::Close:
      reject();
      return;
    case GraphicsRunEnd::Created:
      break;
  }
  // When the result names an output, its workspace and dataset replace the values written from the
  // output block before the run.
  if (extension_ && result.Output) {
    extension_->SetDirectoryPath(result.Output->WorkspacePath);
    extension_->SetIsFeatureDataset(result.Output->IsFeatureDataset);
    extension_->SetFeatDatasetName(result.Output->FeatureDatasetName);
    extension_->SetDirectoryType(result.Output->DirectoryType);
  }
  // The dialog is hidden while the report is shown and is accepted only after ShowReport returns.
  hide();
  ShowReport(platform::ServicesOf(application_), result.Report);
  accept();
}

}  // namespace quillon
