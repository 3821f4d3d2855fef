/*
 * Collects the Build Polygons inputs in a modal dialog and writes them to the extension.
 * SetArcApplication must be called first: it takes the application, document and extension, runs
 * Load once, fills the label-layer combo and the polyline list, and proposes an output. Every
 * control handler keeps the dependent controls in step and reruns CheckOK, which decides whether
 * OK can be pressed. cmdOK_Click checks the output folder and the tolerance, stores each value on
 * the extension and sets ShouldContinue last. Whichever button closes the dialog, done runs
 * Unload, which releases every held object and list.
 */
#include "quillon/build_polygons_ui/frmBuildParams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/spatialref/SpatialReference.h"
#include "platform/ui/QtTextBox.h"
#include "platform/ui/Twips.h"
#include "quillon/build_polygons/mod_92_functions.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/LayerChoice.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

constexpr const char* kModule = "frmBuildParams";

// Left, top and width are in twips and the height is always 255 twips. Parenting the buttons to a
// frame makes each frame's buttons exclusive among themselves only.
QRadioButton* MakeOption(QWidget* parent, const char* name, const char* caption, int left, int top,
                         int width) {
  auto* option = new QRadioButton(QString::fromLatin1(caption), parent);
  option->setObjectName(QString::fromLatin1(name));
  PlaceInTwips(*option, left, top, width, 255);
  return option;
}

// A plain frame positioned in twips, used here to group radio buttons.
QFrame* MakePanel(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  PlaceInTwips(*panel, left, top, width, height);
  return panel;
}

}  // namespace

// Lays every control out at fixed twip positions in a resizable dialog; the anchors set in Load
// decide how each control moves or stretches when the dialog is resized.
frmBuildParams::frmBuildParams(QWidget* parent) : QDialog(parent) {
  SetUpResizableDialog(*this, "frmBuildParams", " Build Polygons Input Parameters:", 6450, 6765);

  // Made back to front: the frames lie behind the controls drawn over them.
  imgBackTop_ = MakeBoxFrame(this, "imgBackTop");
  PlaceInTwips(*imgBackTop_, 15, 945, 6435, 1995);
  imgBackMiddle_ = MakeBoxFrame(this, "imgBackMiddle");
  PlaceInTwips(*imgBackMiddle_, 15, 2955, 6435, 2685);
  imgBackBottom_ = MakeBoxFrame(this, "imgBackBottom");
  PlaceInTwips(*imgBackBottom_, 15, 5655, 6435, 720);

  txtMessage_ = new QTextEdit(this);
  txtMessage_->setObjectName(QStringLiteral("txtMessage"));
  txtMessage_->setReadOnly(true);
  txtMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PlaceInTwips(*txtMessage_, 15, 15, 6435, 915);

  lblLayer_ = MakePlacedLabel(this, "lblLayer", "Select Polyline Layer to Convert:", 1830, 1005,
                              DialogFont(kDialogFamily, 8.25, true));
  lbxLayers_ = new QListWidget(this);
  lbxLayers_->setObjectName(QStringLiteral("lbxLayers"));
  lbxLayers_->setSelectionMode(QAbstractItemView::SingleSelection);
  PlaceInTwips(*lbxLayers_, 75, 1230, 3330, 1620);

  framePolylines_ = MakePanel(this, "framePolylines", 3555, 1290, 2820, 720);
  optAll_ = MakeOption(framePolylines_, "optAll", "Use All Polylines", 60, 75, 2745);
  optSel_ = MakeOption(framePolylines_, "optSel", "Selected Polylines", 60, 375, 2745);
  lblTolerance_ = MakePlacedLabel(this, "lblTolerance", "Cluster Tolerance:", 3555, 2085);
  txtCluster_ = new QLineEdit(this);
  txtCluster_->setObjectName(QStringLiteral("txtCluster"));
  PlaceInTwips(*txtCluster_, 3555, 2325, 2760, 285);
  // Routes the tolerance box's key presses through eventFilter so refused characters can be
  // dropped before they are typed.
  txtCluster_->installEventFilter(this);
  lblUnits_ = MakePlacedLabel(this, "lblUnits", "Units:", 3555, 2655);
  // Keeps the units label at least as wide as the 2760-twip tolerance box above it.
  lblUnits_->setMinimumWidth(platform::TwipsToPixels(2760));

  lblLabelPoints_ = MakePlacedLabel(this, "lblLabelPoints", "Label Point Attributes:", 2280, 3000,
                                    DialogFont(kDialogFamily, 8.25, true));
  chkUseLabelPoints_ = new QCheckBox(QStringLiteral("Transfer Label Point Attributes"), this);
  chkUseLabelPoints_->setObjectName(QStringLiteral("chkUseLabelPoints"));
  PlaceInTwips(*chkUseLabelPoints_, 345, 3225, 2730, 255);
  lblFields_ =
      MakePlacedLabel(this, "lblFields", "Layer and Attribute Fields to Include:", 3090, 3255);
  cbxPointLayers_ = new QComboBox(this);
  cbxPointLayers_->setObjectName(QStringLiteral("cbxPointLayers"));
  cbxPointLayers_->setToolTip(QStringLiteral("Select Label Point Layer"));
  PlaceInTwips(*cbxPointLayers_, 3495, 3495, 2835, 315);
  frameLabelPoints_ = MakePanel(this, "frameLabelPoints", 120, 3570, 3300, 810);
  optAllLabelPoints_ = MakeOption(frameLabelPoints_, "optAllLabelPoints",
                                  "Consider All Label Points", 45, 135, 3240);
  optSelLabelPoints_ =
      MakeOption(frameLabelPoints_, "optSelLabelPoints", "Only Selected Points", 45, 465, 3240);
  lbxFields_ = new QListWidget(this);
  lbxFields_->setObjectName(QStringLiteral("lbxFields"));
  lbxFields_->setToolTip(QStringLiteral("Select Label Point Attribute Fields"));
  PlaceInTwips(*lbxFields_, 3495, 3840, 2835, 1410);
  frameWhichPoint_ = MakePanel(this, "frameWhichPoint", 120, 4395, 3300, 1110);
  QFont underlined = DialogFont();
  underlined.setUnderline(true);
  lblChooseLabelPoint_ =
      MakePlacedLabel(frameWhichPoint_, "lblChooseLabelPoint",
                      "If multiple label points in polygon, choose: ", 90, 135, underlined);
  optFirstLabelPoint_ =
      MakeOption(frameWhichPoint_, "optFirstLabelPoint", "First Label Point", 90, 450, 3120);
  optCentroidLabelPoint_ = MakeOption(frameWhichPoint_, "optCentroidLabelPoint",
                                      "Point Closest to Polygon Centroid", 90, 765, 3120);
  cmdSelFields_ = MakeButton(this, "cmdSelFields", "Select All Fields");
  PlaceInTwips(*cmdSelFields_, 4035, 5295, 1800, 300);

  lblOutputName_ = MakePlacedLabel(this, "lblOutputName", "Output Polygon Feature Class:", 90, 5745);
  lblOutputName_->setAttribute(Qt::WA_TranslucentBackground);
  txtOutput_ = new QLineEdit(this);
  txtOutput_->setObjectName(QStringLiteral("txtOutput"));
  PlaceInTwips(*txtOutput_, 105, 5955, 5640, 330);
  cmdGetWorkspace_ = new QToolButton(this);
  cmdGetWorkspace_->setObjectName(QStringLiteral("cmdGetWorkspace"));
  cmdGetWorkspace_->setToolTip(QStringLiteral("Browse for Output Folder..."));
  cmdGetWorkspace_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  PlaceInTwips(*cmdGetWorkspace_, 5805, 5940, 555, 360);

  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel");
  PlaceInTwips(*cmdCancel_, 1615, 6420, 1065, 345);
  cmdManual_ = MakeButton(this, "cmdManual", "Manual");
  PlaceInTwips(*cmdManual_, 2698, 6420, 1065, 345);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  cmdOK_->setDefault(true);
  PlaceInTwips(*cmdOK_, 3771, 6420, 1065, 345);
  imgCornerBars_ = MakeCornerBars(this);
  PlaceInTwips(*imgCornerBars_, 6225, 6540, 225, 225);

  // The output text box and browse button are driven by OutputLocation, which is given CheckOK as
  // its callback so the OK button follows the output as well.
  output_ = new OutputLocation(*txtOutput_, *cmdGetWorkspace_, kBuildSaveTitle, [this] { CheckOK(); });

  // clear() moves the current row to -1, which is ignored here; a real row refreshes the record
  // options, tolerance and units.
  connect(lbxLayers_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lbxLayers_Click();
  });
  // clicked comes from the user, not from setCheckState, so SetArcApplication's own state changes
  // do not run this handler.
  connect(chkUseLabelPoints_, &QCheckBox::clicked, this, [this] { chkUseLabelPoints_Click(); });
  // activated comes only from a user's choice, which is why the code calls cbxPointLayers_Click
  // itself after each setCurrentIndex.
  connect(cbxPointLayers_, &QComboBox::activated, this, [this] { cbxPointLayers_Click(); });
  // itemChanged fires on any change to a field item, a tick included, so OK is rechecked on every
  // tick.
  connect(lbxFields_, &QListWidget::itemChanged, this, [this] { lbxFields_Click(); });
  connect(cmdSelFields_, &QPushButton::clicked, this, [this] { cmdSelFields_Click(); });
  connect(txtCluster_, &QLineEdit::textChanged, this, [this] { txtCluster_Change(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
}

// Detaches the anchors so they no longer act on a form that is being destroyed.
frmBuildParams::~frmBuildParams() { anchors_.SetForm(nullptr); }

// ---- Opening ----------------------------------------------------------------------------------

void frmBuildParams::FindExtension() { extension_ = FindInputDialogExtension(application_); }

// Must run before the dialog is shown: the layer lists, the label choice and the proposed output
// all come from the application given here.
void frmBuildParams::SetArcApplication(std::shared_ptr<platform::Application> theApplication) {
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    application_ = std::move(theApplication);
    document_ = platform::RequireObject(application_, "the application")->Document();
    platform::RequireObject(document_, "the map document");
    tocLayerName_ = TocFeatureLayerName(*document_);
    // The extension is found before the output control gets its host, because SetHost is handed
    // both.
    if (!extension_) FindExtension();
    output_->SetHost(application_, extension_);
    // Load runs only on the first call; later calls just refill the lists.
    if (!loaded_) Load();
    const platform::Map& map = *platform::RequireObject(document_->FocusMap(), "the focus map");

    // The label-point part.
    pointLayers_ = MyGeneralOperations::ReturnLayersByType(map, 8);
    // The label-point controls are emptied first, so no layer or field from an earlier call
    // lingers.
    cbxPointLayers_->clear();
    lbxFields_->clear();
    listedFields_.clear();
    // With label layers, the box becomes a two-state box starting unticked and the first layer's
    // fields are listed. Without any, the box is grayed and SetLabelPointParams shows the
    // placeholder instead.
    if (!pointLayers_.empty()) {
      chkUseLabelPoints_->setTristate(false);
      chkUseLabelPoints_->setCheckState(Qt::Unchecked);
      for (int i = 0; i < static_cast<int>(pointLayers_.size()); ++i)
        cbxPointLayers_->addItem(QString::fromStdString(FeatureLayerAt(pointLayers_, i)->Name()));
      cbxPointLayers_->setCurrentIndex(0);
      // Called directly because setCurrentIndex does not emit activated.
      cbxPointLayers_Click();
    } else {
      chkUseLabelPoints_->setTristate(true);
      chkUseLabelPoints_->setCheckState(Qt::PartiallyChecked);
    }
    // Runs after the combo is filled so the label controls end disabled for an unticked or grayed
    // box.
    SetLabelPointParams();
    allFieldsSelected_ = false;
    UpdateSelName();

    // The polyline part.
    lbxLayers_->clear();
    setWindowTitle(QStringLiteral(" Build Polygons:"));
    listedLayers_ = MyGeneralOperations::ReturnLayersByType(map, 16);
    // FillLayerList gives the row to select (tocLayerName_ compared with letter case) or a
    // negative value for none. Selecting the row emits currentRowChanged because the cleared list
    // sits at -1.
    const int chosen = FillLayerList(*lbxLayers_, listedLayers_, tocLayerName_, Qt::CaseSensitive);
    if (chosen >= 0) lbxLayers_->setCurrentRow(chosen);  // runs lbxLayers_Click
    txtMessage_->setPlainText(QStringLiteral(
        "This function will build a polygon shapefile from a set of polylines by identifying the "
        "regions formed by intersecting polylines.  Attribute fields for the polygons will include "
        "a unique ID field and an area field.  No attributes from the polylines themselves will be "
        "transferred to the polygons.  Optionally, attributes from a point feature class may be "
        "transferred to the polygons."));
    // The which-point choice starts from the value last stored on the extension.
    const bool first = platform::RequireObject(extension_, "the extension")->BuildUseFirstLabelPoint();
    optFirstLabelPoint_->setChecked(first);
    optCentroidLabelPoint_->setChecked(!first);
    // Proposes "Polygons"; the builder later makes the name unique on disk, so an existing
    // Polygons.shp gives Polygons_2.shp.
    output_->ProposeDefaultOutput("Polygons");
    // Without a polyline layer nothing can be built, so OK and the tolerance box are disabled and
    // the units label says why.
    if (listedLayers_.empty()) {
      optAll_->setChecked(true);
      cmdOK_->setEnabled(false);
      txtCluster_->setEnabled(false);
      lblUnits_->setText(QStringLiteral("Units:  [No Polyline Layer Selected]"));
    }
    // With no row chosen, CheckOK keeps OK disabled whatever the other controls hold.
    CheckOK();
  });
}

void frmBuildParams::Load() {
  // Set before the work runs, so a load that fails is not repeated by the next SetArcApplication.
  loaded_ = true;
  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    // A third of the screen's width less two thirds of the window's, centred vertically; moved
    // onto the screen where that puts part of the window off it.
    PlaceOnScreenByShares(*this, {1.0 / 3.0, 2.0 / 3.0, 1.0 / 2.0, 1.0 / 2.0});
    if (!extension_) FindExtension();

    using enum AnchorTypes;
    // Each entry gives a control's horizontal and vertical anchor type; a control missing from
    // this table does not follow a resize.
    const struct {
      QWidget* control;
      AnchorTypes x, y;
    } anchored[] = {
        {cbxPointLayers_, enumStartEnd, enumSizeEnd},   {imgBackBottom_, enumStartEnd, enumSizeEnd},
        {imgBackMiddle_, enumStartEnd, enumSizeEnd},    {lbxFields_, enumStartEnd, enumSizeEnd},
        {txtOutput_, enumStartEnd, enumSizeEnd},        {chkUseLabelPoints_, enumStartSize, enumSizeEnd},
        {cmdCancel_, enumStartSize, enumSizeEnd},       {cmdManual_, enumStartSize, enumSizeEnd},
        {cmdOK_, enumStartSize, enumSizeEnd},           {frameLabelPoints_, enumStartSize, enumSizeEnd},
        {frameWhichPoint_, enumStartSize, enumSizeEnd}, {lblOutputName_, enumStartSize, enumSizeEnd},
        {cmdGetWorkspace_, enumSizeEnd, enumSizeEnd},   {cmdSelFields_, enumSizeEnd, enumSizeEnd},
        {imgCornerBars_, enumSizeEnd, enumSizeEnd},     {lblFields_, enumSizeEnd, enumSizeEnd},
        {framePolylines_, enumSizeEnd, enumStartSize},  {lblTolerance_, enumSizeEnd, enumStartSize},
        {lblUnits_, enumSizeEnd, enumStartSize},        {txtCluster_, enumSizeEnd, enumStartSize},
        {imgBackTop_, enumStartEnd, enumStartEnd},      {lbxLayers_, enumStartEnd, enumStartEnd},
        {lblLabelPoints_, enumSize, enumSizeEnd},       {lblLayer_, enumSize, enumStartSize},
        {txtMessage_, enumStartEnd, enumStartSize},
    };
    for (const auto& entry : anchored) anchors_.Item(entry.control).SetAnchors(entry.x, entry.y);
    // Attached only after every listed control has its anchors.
    anchors_.SetForm(this);
  });
}

// ---- Polyline layer and tolerance -------------------------------------------------------------

void frmBuildParams::lbxLayers_Click() {
  RunProcedure({"lbxLayers_Click", kModule, Role::Top}, [&] {
    // Row indices of lbxLayers_ line up with listedLayers_, as filled by FillLayerList.
    const std::shared_ptr<platform::FeatureLayer> layer =
        FeatureLayerAt(listedLayers_, lbxLayers_->currentRow());
    ShowRecordOptions(*optAll_, *optSel_, *layer, {"Use All Polylines", "Selected Polylines"});
    const platform::FeatureClassPtr lines =
        platform::RequireObject(layer->FeatureClass(), "the chosen layer's feature class");
    const platform::SpatialReferencePtr reference = lines->SpatialReference();
    // The proposed tolerance is the class's XY tolerance when its spatial reference reports it
    // valid; with no reference or an invalid tolerance, 0.0001 is used and written as "0.0001" (at
    // most 13 decimals).
    const double tolerance =
        reference && reference->XYToleranceValid() == platform::SpatialReference::kToleranceValid
            ? reference->XYTolerance()
            : 0.0001;
    // Choosing another layer replaces any tolerance typed before.
    txtCluster_->setText(QString::fromStdString(ToleranceText(tolerance, 13)));
    lblUnits_->setText(QStringLiteral("Units: ") +
                       QString::fromStdString(ToleranceUnitText(reference)));
    CheckOK();
  });
}

void frmBuildParams::txtCluster_Change() {
  // Every edit rechecks OK, so emptying the box disables it at once.
  RunProcedure({"txtCluster_Change", kModule, Role::Top}, [&] { CheckOK(); });
}

void frmBuildParams::txtCluster_KeyPress(std::int16_t& keyAscii) {
  // keyAscii is passed by reference to CheckNumericRealPositive; eventFilter drops the key when it
  // comes back as 0.
  RunProcedure({"txtCluster_KeyPress", kModule, Role::Top}, [&] {
    platform::QtTextBox textBox(*txtCluster_);
    MyGeneralOperations::CheckNumericRealPositive(keyAscii, textBox);
  });
}

bool frmBuildParams::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == txtCluster_) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Only keys that type one character are key presses for the filter.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() != 127) {
      const char16_t code = text[0].unicode();
      // Characters beyond ASCII become 0 and are dropped without reaching the check. For example,
      // "é" is refused, while "5" goes on to txtCluster_KeyPress.
      std::int16_t keyAscii = code < 128 ? static_cast<std::int16_t>(code) : 0;
      if (keyAscii != 0) txtCluster_KeyPress(keyAscii);
      if (keyAscii == 0) return true;  // dropped
    }
  }
  // Everything else goes on to the box as usual: Backspace carries a code below 32 and arrow keys
  // carry no text.
  return QDialog::eventFilter(watched, event);
}

// ---- Label points -----------------------------------------------------------------------------

void frmBuildParams::SetLabelPointParams() {
  // Derives the enabled state of the label controls from the box's three states. Checked enables
  // them; Unchecked and grayed disable them. Grayed also replaces the combo's contents with the
  // placeholder and empties the field list and listedFields_.
  RunProcedure({"SetLabelPointParams", kModule, Role::Inner}, [&] {
    const Qt::CheckState state = chkUseLabelPoints_->checkState();
    if (state == Qt::PartiallyChecked) {
      cbxPointLayers_->clear();
      cbxPointLayers_->addItem(QString::fromLatin1(kNoPointLayers));
      cbxPointLayers_->setCurrentIndex(0);
      lbxFields_->clear();
      listedFields_.clear();
    }
    const bool on = state == Qt::Checked;
    for (QWidget* control :
         std::initializer_list<QWidget*>{frameLabelPoints_, optAllLabelPoints_, frameWhichPoint_,
                                         lblChooseLabelPoint_, optFirstLabelPoint_,
                                         optCentroidLabelPoint_, lblFields_, cbxPointLayers_,
                                         lbxFields_, cmdSelFields_})
      control->setEnabled(on);
    // The selected-points option also needs a selection in the chosen label layer, as recorded in
    // pointsSelected_ by cbxPointLayers_Click.
    optSelLabelPoints_->setEnabled(on && pointsSelected_);
    // Ticking the box while no layer is current picks the first one and lists its fields; for
    // example, a two-layer combo at index -1 moves to index 0.
    if (on && cbxPointLayers_->currentIndex() < 0 && cbxPointLayers_->count() > 0) {
      cbxPointLayers_->setCurrentIndex(0);
      cbxPointLayers_Click();
    }
  });
}

void frmBuildParams::chkUseLabelPoints_Click() {
  RunProcedure({"chkUseLabelPoints_Click", kModule, Role::Top}, [&] {
    // A click makes the box ticked or unticked, never grayed.
    if (chkUseLabelPoints_->checkState() == Qt::PartiallyChecked)
      chkUseLabelPoints_->setCheckState(Qt::Checked);
    // Turned off after the click so later clicks only toggle between ticked and unticked.
    chkUseLabelPoints_->setTristate(false);
    SetLabelPointParams();
    CheckOK();
  });
}

void frmBuildParams::cbxPointLayers_Click() {
  RunProcedure({"cbxPointLayers_Click", kModule, Role::Top}, [&] {
    // The placeholder, or an index outside pointLayers_, only rechecks OK; otherwise combo rows
    // are taken to line up with pointLayers_.
    if (cbxPointLayers_->currentText() == QString::fromLatin1(kNoPointLayers) ||
        cbxPointLayers_->currentIndex() < 0 ||
        cbxPointLayers_->currentIndex() >= static_cast<int>(pointLayers_.size())) {
      CheckOK();
      return;
    }
    const std::shared_ptr<platform::FeatureLayer> layer =
        FeatureLayerAt(pointLayers_, cbxPointLayers_->currentIndex());
    // listedFields_ keeps the fields in list-row order, and cmdOK_Click reads the ticked rows by
    // the same index.
    listedFields_ = FillFieldList(*lbxFields_, *layer, &HoldsAttributeValues);
    // A new field list resets the select-all flag, and UpdateSelName recaptions the button to
    // match.
    allFieldsSelected_ = false;
    UpdateSelName();
    ShowRecordOptions(*optAllLabelPoints_, *optSelLabelPoints_, *layer,
                      {"Consider All Label Points", "Only Selected Points"});
    const auto selection = layer->SelectionSet();
    // A layer without a selection set counts as having nothing selected.
    pointsSelected_ = selection && selection->Count() > 0;
    optSelLabelPoints_->setEnabled(pointsSelected_ && chkUseLabelPoints_->isChecked() &&
                                   chkUseLabelPoints_->checkState() == Qt::Checked);
    optAllLabelPoints_->setEnabled(chkUseLabelPoints_->checkState() == Qt::Checked);
    CheckOK();
  });
}

void frmBuildParams::lbxFields_Click() {
  RunProcedure({"lbxFields_Click", kModule, Role::Top}, [&] { CheckOK(); });
}

void frmBuildParams::cmdSelFields_Click() {
  RunProcedure({"cmdSelFields_Click", kModule, Role::Top}, [&] {
    // The ticks change through ToggleAllFields, so OK is rechecked afterwards.
    ToggleAllFields(*lbxFields_, allFieldsSelected_, *cmdSelFields_);
    CheckOK();
  });
}

void frmBuildParams::UpdateSelName() {
  RunProcedure({"UpdateSelName", kModule, Role::Inner}, [&] {
    CaptionFieldToggle(*cmdSelFields_, allFieldsSelected_);
  });
}

void frmBuildParams::CheckOK() {
  RunProcedure({"CheckOK", kModule, Role::Inner}, [&] {
    // OK needs a non-empty tolerance text and a chosen polyline row. When the transfer box is
    // ticked, it also needs at least one ticked field; unticked or grayed needs none. For example,
    // a ticked box with no ticked field keeps OK disabled. The tolerance text is only tested for
    // emptiness here, and cmdOK_Click parses it.
    bool fieldTicked = false;
    for (int i = 0; i < lbxFields_->count(); ++i)
      fieldTicked |= lbxFields_->item(i)->checkState() == Qt::Checked;
    cmdOK_->setEnabled(!txtCluster_->text().isEmpty() && lbxLayers_->currentRow() >= 0 &&
                       (fieldTicked || chkUseLabelPoints_->checkState() != Qt::Checked));
  });
}

// ---- Closing ----------------------------------------------------------------------------------

void frmBuildParams::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] {
    // A refused output folder leaves the dialog open with nothing stored.
    if (!output_->CheckOutputFolder()) return;
    // The tolerance is checked whole before anything is written.
    const std::string toleranceText = txtCluster_->text().toStdString();
    const std::optional<double> tolerance = platform::ParseStrictNumber(toleranceText);
    // Refused when the text does not parse or the number is not above 0; the negated comparison
    // also refuses a NaN. For example, "0" and "-1" are refused and "0.5" passes.
    if (!tolerance || !(*tolerance > 0)) {
      platform::ServicesOf(application_)
          .ShowMessage("The cluster tolerance must be a number above 0:\r\n" + toleranceText,
                       "Invalid Cluster Tolerance:", platform::MessageBoxButtons::Ok,
                       platform::MessageBoxIcon::None);
      txtCluster_->setFocus();
      return;
    }
    clsExtension& extension =
        *platform::RequireObject(extension_, "the Quillon Tools extension was not found.");
    const std::shared_ptr<platform::FeatureLayer> layer =
        FeatureLayerAt(listedLayers_, lbxLayers_->currentRow());
    const bool transfer = chkUseLabelPoints_->checkState() == Qt::Checked;
    std::shared_ptr<platform::FeatureLayer> pointLayer;
    // Looked up by combo index, and only when the transfer is on.
    if (transfer) pointLayer = FeatureLayerAt(pointLayers_, cbxPointLayers_->currentIndex());

    output_->StoreOutputText(extension);
    output_->StoreOutputPlace(extension);
    extension.SetSelectedLayer(layer);
    const bool allRecords = optAll_->isChecked();
    const platform::FeatureClassPtr lines =
        platform::RequireObject(layer->FeatureClass(), "the chosen layer's feature class");
    // The number of features the build will read: the whole class, or the layer's selection, which
    // must exist when the selected option is chosen.
    extension.SetAnalysisRecordCount(
        allRecords
            ? lines->FeatureCount()
            : platform::RequireObject(layer->SelectionSet(), "the layer's selection")->Count());
    extension.SetDoAllRecords(allRecords);
    extension.SetBuildClusterTolerance(*tolerance);
    extension.SetBuildShouldTransferLabels(transfer);
    // Both label choices are stored even without the transfer; clsBuildPolygon::Click reads them
    // only when the transfer is on.
    extension.SetBuildUseAllLabelPoints(optAllLabelPoints_->isChecked());
    extension.SetBuildUseFirstLabelPoint(optFirstLabelPoint_->isChecked());
    if (transfer) {
      extension.SetSelectedPointLayer(pointLayer);
      auto chosen = std::make_shared<SelectedFields>();
      for (int i = 0; i < lbxFields_->count(); ++i)
        if (lbxFields_->item(i)->checkState() == Qt::Checked)
          chosen->Fields.push_back(listedFields_.at(static_cast<std::size_t>(i)));
      extension.SetSelectedFields(std::move(chosen));
    } else {
      // Without the transfer, the fields and point layer are cleared so that nothing from an
      // earlier run is carried.
      extension.SetSelectedFields(nullptr);
      extension.SetSelectedPointLayer(nullptr);
    }
    // Set last: clsBuildPolygon::Click cleared it before opening the dialog and builds only when
    // it is true, so a failure in any earlier step builds nothing.
    extension.SetShouldContinue(true);
    // accept() reaches done(), which runs Unload and releases the extension, layers and fields
    // held here.
    accept();
  });
}

void frmBuildParams::cmdCancel_Click() {
  RunProcedure({"cmdCancel_Click", kModule, Role::Top}, [&] {
    CancelInputDialog(extension_);
    // reject() also goes through done(), so Unload runs on this path too.
    reject();
  });
}

void frmBuildParams::cmdManual_Click() {
  RunProcedure({"cmdManual_Click", kModule, Role::Top}, [&] { OpenManual(application_); });
}

// Escape is handled by IgnoreEscape; every other key goes on to QDialog.
void frmBuildParams::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Escape does nothing.
  if (IgnoreEscape(event)) return;
  QDialog::keyPressEvent(event);
}

// Every close passes through here, whether by OK or by Cancel, so Unload runs before the result is
// set.
void frmBuildParams::done(int result) {
  Unload();
  QDialog::done(result);
}

// Drops the output host and every held document, application, extension, layer and field. Another
// use of the dialog needs SetArcApplication again before it is shown.
void frmBuildParams::Unload() {
  RunProcedure({"Form_Unload", kModule, Role::Top}, [&] {
    anchors_.SetForm(nullptr);
    output_->SetHost(nullptr, nullptr);
    document_.reset();
    application_.reset();
    extension_.reset();
    listedLayers_.clear();
    pointLayers_.clear();
    listedFields_.clear();
  });
}

}  // namespace quillon
