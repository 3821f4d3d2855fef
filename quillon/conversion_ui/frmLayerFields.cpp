/*
 * Builds and runs the input dialog shared by the conversion commands, with controls placed in
 * twips and wired to their handlers in the constructor. SetArcApplication must come first: it
 * stores the application, document and extension and loads the anchors. SetConversionOption then
 * fills the layer list from the option's table entry, and choosing a row refills the field list
 * and record captions. OK copies the chosen layer, ticked fields, record choice and output into
 * the extension. Every close passes through done, which runs Unload to drop the held references.
 */
#include "quillon/conversion_ui/frmLayerFields.h"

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
#include "platform/framework/Application.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/ui/Twips.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/LayerChoice.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/resources/Resources.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

// Every RunProcedure call in this file reports under this module name.
constexpr const char* kModule = "frmLayerFields";
// Twips from the record options' left edge to the middle frame's right margin.
constexpr int kRecordOptionWidth = 4110;

// Whether a field is listed for carrying: not of a kind that holds no attribute value, and not
// one of the measures a geodatabase keeps by itself.
bool IsCarriedField(const platform::Field& field) {
  // Fields that HoldsAttributeValues rejects are dropped before any name is compared.
  if (!HoldsAttributeValues(field)) return false;
  const QString name = QString::fromStdString(field.Name());
  // Only whole names match, in any letter case: "SHAPE_AREA" and "shape_length" are dropped, while
  // "Shape_Area2" is still listed.
  return name.compare(QStringLiteral("Shape_Area"), Qt::CaseInsensitive) != 0 &&
         name.compare(QStringLiteral("Shape_Length"), Qt::CaseInsensitive) != 0;
}

}  // namespace

// The table is built once, on the first call, as a function-local static. Its entries are in
// ascending option order and each option is a distinct power of two. layerMask is handed unchanged
// to ReturnLayersByType. Only kCombine sets combine, which switches the record captions to
// "Combine ...".
const std::vector<ConversionOptionTexts>& AllConversionOptions() {
  static const std::vector<ConversionOptionTexts> options = {
      {ConversionOptions::kVertices, " Shapes to Vertices:", 112, "vertex",
       "This function will convert polyline, polygon and multipoint features to a point shapefile "
       "of the "
       "feature vertices.  The new point shapefile will contain fields for X- and Y-coordinates in "
       "the "
       "projection of the original feature class.  You may transfer any of the original feature "
       "attribute data "
       "to the point shapefile by selecting the respective attribute fields.",
       false},
      {ConversionOptions::kLabelPoints, " Polygons to Label Points:", 32, "Label_Points",
       "This function will generate a shapefile of points that represent the label points within "
       "each polygon. "
       "The new point shapefile will contain fields for X- and Y-coordinates in the "
       "projection of the original feature class.  You may transfer any of the original polygon "
       "attribute data "
       "to the label point shapefile by selecting the respective attribute fields.",
       false},
      {ConversionOptions::kCentroids, " Shapes to Centroids:", 112, "Centroids",
       "This function will generate a shapefile of points that represent either the planimetric "
       "center of mass (centroid) of polygons or multipoints, or the midpoint of polylines.  "
       "The new point shapefile will contain fields for X- and Y-coordinates in the "
       "projection of the original feature class.  You may transfer any of the original feature "
       "attribute data "
       "to the centroid shapefile by selecting the respective attribute fields.",
       false},
      {ConversionOptions::kSphericalCentroids, " Shapes to Spherical Centroids:", 112,
       "Spherical_Centroids",
       "This function will generate a shapefile of points that represent the spherical center of "
       "mass (centroid) "
       "of polygons (assuming a sphere containing the same volume as the data spatial reference "
       "spheroid) or spheroidal centerpoint of polylines (see manual for details).  "
       "For polygons and multipoints, the new point shapefile will contain fields for latitude and "
       "longitude coordinates in the "
       "geographic datum of the original feature class projection (i.e. polygons projected into "
       "UTM NAD27 coordinates will "
       "produce geographic centroids based on the NAD27 datum, while polygons projected into UTM "
       "NAD83 coordinates will "
       "produce geographic centroids based on the NAD83 datum).  "
       "You may transfer any of the original feature attribute data "
       "to the centroid shapefile by selecting the respective attribute fields.",
       false},
      {ConversionOptions::kPolylinesToPolygons, " Polylines to Polygons:", 16, "Polygons",
       "This function will convert polyline features to a polygon shapefile by connecting the "
       "start and endpoints of the original polylines.  Multipart polylines will be maintained as "
       "multipart polygons. "
       "The new polygon shapefile will contain a field for the area of the polygon in the "
       "projection of the original polyline feature class.  You may transfer any of the original "
       "polyline attribute data "
       "to the polygon shapefile by selecting the respective attribute fields.",
       false},
      {ConversionOptions::kPolygonsToPolylines, " Polygons to Polylines:", 32, "Polylines",
       "This function will convert polygon features to a polyline shapefile, where the polylines "
       "represent the boundaries of the original polygon.  Multipart polygons will be maintained "
       "as multipart polylines. "
       "The new polyline shapefile will contain a field for the length of the polyline in the "
       "projection of the original polygon feature class.  You may transfer any of the original "
       "polygon attribute data "
       "to the polyline shapefile by selecting the respective attribute fields.",
       false},
      {ConversionOptions::kSplitMultipart, " Split Multipart Features:", 1, "Split_Shapes",
       "This function will split any multipart features found in the selected feature class."
       "The new shapefile will contain fields describing the geometry of the new feature (X- and "
       "Y-Coordinates "
       "if points, Length if polylines, or Area if polygons) in the "
       "projection of the original feature class.  You may transfer any of the original feature "
       "attribute data "
       "to the polygon shapefile by selecting the respective attribute fields.",
       false},
      {ConversionOptions::kCombine, " Combine Features:", 1, "Combined_Shapes",
       "This function will combine all specified features into a single geometry.  The new "
       "geometry "
       "will be of the same type as the original geometry, with the exception of Points which will "
       "be combined "
       "into a Multipoint object.  Overlapping features will be dissolved into each other. "
       "You may transfer the original feature attribute data of the first original feature into "
       "the "
       "new feature shapefile by selecting the respective attribute fields.",
       true},
  };
  // The reference is to the static table, so pointers that FindConversionOption returns stay valid
  // after the call.
  return options;
}

// A linear search for an exact match, not a bit test. For example, 3 (kVertices | kLabelPoints) or
// 0 finds no entry and gives nullptr.
const ConversionOptionTexts* FindConversionOption(std::int32_t option) {
  for (const ConversionOptionTexts& texts : AllConversionOptions())
    if (texts.option == option) return &texts;
  return nullptr;
}

frmLayerFields::frmLayerFields(QWidget* parent) : QDialog(parent) {
  // Sets the design size to 5250 x 5250 twips; every placement below uses that grid.
  SetUpResizableDialog(*this, "frmLayerFields", " Input Parameters:", 5250, 5250);

  // Made back to front: the frames lie behind the controls drawn over them.
  imgBackTop_ = MakeBoxFrame(this, "imgBackTop");
  // The three frames stack down the dialog with 15-twip gaps. Top runs from 15 to 3405, middle
  // from 3420 to 4125 and bottom from 4140 to 4860, which leaves 4905 free for the button row.
  PlaceInTwips(*imgBackTop_, 15, 15, 5220, 3390);
  imgBackMiddle_ = MakeBoxFrame(this, "imgBackMiddle");
  PlaceInTwips(*imgBackMiddle_, 15, 3420, 5220, 705);
  imgBackBottom_ = MakeBoxFrame(this, "imgBackBottom");
  PlaceInTwips(*imgBackBottom_, 15, 4140, 5220, 720);

  txtMessage_ = new QTextEdit(this);
  txtMessage_->setObjectName(QStringLiteral("txtMessage"));
  txtMessage_->setReadOnly(true);
  txtMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The instructions box sits inside the top frame and is read-only, so SetConversionOption's text
  // can only be scrolled.
  PlaceInTwips(*txtMessage_, 75, 75, 5055, 960);

  lblLayer_ = MakePlacedLabel(this, "lblLayer", "Select Layer to Convert:", 420, 1095);
  lbxLayers_ = new QListWidget(this);
  lbxLayers_->setObjectName(QStringLiteral("lbxLayers"));
  // Single selection means currentRow names at most one layer, and both lbxLayers_Click and
  // cmdOK_Click read the layer from that row.
  lbxLayers_->setSelectionMode(QAbstractItemView::SingleSelection);
  PlaceInTwips(*lbxLayers_, 75, 1305, 2400, 2010);

  lblFields_ = MakePlacedLabel(this, "lblFields", "Select Fields to Include:", 3015, 1095);
  lbxFields_ = new QListWidget(this);
  lbxFields_->setObjectName(QStringLiteral("lbxFields"));
  // No selection mode is set here: cmdOK_Click reads the fields from each item's check state, not
  // from the selection.
  PlaceInTwips(*lbxFields_, 2595, 1305, 2535, 1635);

  cmdSelFields_ = MakeButton(this, "cmdSelFields", "Select All Fields");
  PlaceInTwips(*cmdSelFields_, 2962, 3030, 1800, 300);

  // Both record options share this parent, so Qt's default auto-exclusivity lets only one be
  // checked.
  optAll_ = new QRadioButton(QStringLiteral("Convert All Records"), this);
  optAll_->setObjectName(QStringLiteral("optAll"));
  // The record options reach to the frame's right margin: their captions grow with the counts
  // ("Combine Selected Records (n = 100000)"), and a cut caption hides the count.
  PlaceInTwips(*optAll_, 1080, 3525, kRecordOptionWidth, 240);
  optSel_ = new QRadioButton(QStringLiteral("Convert Selected Records"), this);
  optSel_->setObjectName(QStringLiteral("optSel"));
  PlaceInTwips(*optSel_, 1080, 3810, kRecordOptionWidth, 240);

  lblOutputName_ = MakePlacedLabel(this, "lblOutputName", "Output Feature Class:", 90, 4230);
  lblOutputName_->setAttribute(Qt::WA_TranslucentBackground);
  txtOutput_ = new QLineEdit(this);
  txtOutput_->setObjectName(QStringLiteral("txtOutput"));
  PlaceInTwips(*txtOutput_, 105, 4440, 4425, 330);
  cmdGetWorkspace_ = new QToolButton(this);
  cmdGetWorkspace_->setObjectName(QStringLiteral("cmdGetWorkspace"));
  // The button carries only the style's open-folder icon and no caption.
  cmdGetWorkspace_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  PlaceInTwips(*cmdGetWorkspace_, 4590, 4425, 555, 360);

  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel");
  PlaceInTwips(*cmdCancel_, 1015, 4905, 1065, 345);
  cmdManual_ = MakeButton(this, "cmdManual", "Manual");
  PlaceInTwips(*cmdManual_, 2098, 4905, 1065, 345);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  cmdOK_->setDefault(true);
  // The three buttons are spaced about 1080 twips apart, starting at 1015, 2098 and 3171.
  PlaceInTwips(*cmdOK_, 3171, 4905, 1065, 345);

  imgCornerBars_ = MakeCornerBars(this);
  // 5025 = 5250 - 225, which places the grip exactly in the bottom-right corner of the design
  // size.
  PlaceInTwips(*imgCornerBars_, 5025, 5025, 225, 225);

  // Built after txtOutput_ and cmdGetWorkspace_ because it takes references to both. Its callback
  // calls CheckOK, which needs lbxLayers_ and cmdOK_ to exist already.
  output_ = new OutputLocation(*txtOutput_, *cmdGetWorkspace_, kLayerFieldsSaveTitle,
                               [this] { CheckOK(); });

  // QListWidget::clear emits row -1. The guard keeps lbxLayers_Click from asking FeatureLayerAt
  // for that row.
  connect(lbxLayers_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lbxLayers_Click();
  });
  connect(cmdSelFields_, &QPushButton::clicked, this, [this] { cmdSelFields_Click(); });
  // Only optAll_ is wired; optSel_ has no handler of its own.
  connect(optAll_, &QRadioButton::clicked, this, [this] { optAll_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
}

// Detaches the anchor list from this dialog so it no longer filters the dialog's events during
// teardown.
frmLayerFields::~frmLayerFields() { anchors_.SetForm(nullptr); }

// ---- Opening ----------------------------------------------------------------------------------

void frmLayerFields::FindExtension() { extension_ = FindInputDialogExtension(application_); }

// Must run before SetConversionOption, which reads document_ and tocLayerName_.
void frmLayerFields::SetArcApplication(std::shared_ptr<platform::Application> theApplication) {
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    application_ = std::move(theApplication);
    // RequireObject raises if the application is missing, before Document is called on it.
    document_ = platform::RequireObject(application_, "the application")->Document();
    platform::RequireObject(document_, "the map document");
    tocLayerName_ = TocFeatureLayerName(*document_);
    // The extension is looked up only when none is held yet, so later calls reuse the one found
    // first.
    if (!extension_) FindExtension();
    output_->SetHost(application_, extension_);
    // Load runs only on the first call; the field toggle is still reset on every call.
    if (!loaded_) Load();
    allFieldsSelected_ = false;
    UpdateSelName();
  });
}

// loaded_ is set before the procedure runs, so a Load that fails part way is not retried by a
// later SetArcApplication.
void frmLayerFields::Load() {
  loaded_ = true;
  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    PlaceOnScreen(*this, 1.0 / 3.0);
    if (!extension_) FindExtension();

    using enum AnchorTypes;
    // Each control's horizontal and vertical anchor kinds. They are recorded against the
    // constructor's geometry.
    const struct {
      QWidget* control;
      AnchorTypes x, y;
    } anchored[] = {
        {txtMessage_, enumStartEnd, enumStartSize},
        {lblLayer_, enumSize, enumStartSize},
        {lbxLayers_, enumNone, enumStartEnd},
        {lblFields_, enumSize, enumStartSize},
        {lbxFields_, enumNone, enumStartEnd},
        {cmdSelFields_, enumSizeEnd, enumSizeEnd},
        {optAll_, enumSize, enumSizeEnd},
        {optSel_, enumSize, enumSizeEnd},
        {lblOutputName_, enumStartSize, enumSizeEnd},
        {txtOutput_, enumStartEnd, enumSizeEnd},
        {cmdGetWorkspace_, enumSizeEnd, enumSizeEnd},
        {cmdCancel_, enumStartSize, enumSizeEnd},
        {cmdManual_, enumStartSize, enumSizeEnd},
        {cmdOK_, enumStartSize, enumSizeEnd},
        {imgBackTop_, enumStartEnd, enumStartEnd},
        {imgBackMiddle_, enumStartEnd, enumSizeEnd},
        {imgBackBottom_, enumStartEnd, enumSizeEnd},
        {imgCornerBars_, enumSizeEnd, enumSizeEnd},
    };
    // Item adds an entry for a new control, and SetAnchors records its current position relative
    // to the dialog. This must happen before SetForm installs the resize filter, or a resize could
    // apply empty records.
    for (const auto& entry : anchored) anchors_.Item(entry.control).SetAnchors(entry.x, entry.y);
    anchors_.SetForm(this);
  });
}

void frmLayerFields::SetConversionOption(std::int32_t option) {
  RunProcedure({"ConversionOption", kModule, Role::Top}, [&] {
    conversionOption_ = option;
    // Clearing emits row -1, which the constructor's guard ignores. Without the clear, lists from
    // an earlier option would pile up.
    lbxLayers_->clear();
    const ConversionOptionTexts* texts = FindConversionOption(option);
    if (texts == nullptr)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "There is no conversion option " + std::to_string(option) + ".");
    // The table's captions are narrow strings, read here as Latin-1.
    setWindowTitle(QString::fromLatin1(texts->caption));
    // Raises when SetArcApplication has not stored a document.
    platform::RequireObject(document_, "the map document");
    listedLayers_ = MyGeneralOperations::ReturnLayersByType(
        *platform::RequireObject(document_->FocusMap(), "the focus map"), texts->layerMask);
    // FillLayerList returns the row to preselect, matched case-sensitively against the noted TOC
    // layer name; a negative value leaves no row chosen.
    const int chosen = FillLayerList(*lbxLayers_, listedLayers_, tocLayerName_, Qt::CaseSensitive);
    if (chosen >= 0) lbxLayers_->setCurrentRow(chosen);  // shows its fields (lbxLayers_Click)
    txtMessage_->setPlainText(QString::fromStdString(texts->instructions));
    // The table's baseName is the proposed output name.
    output_->ProposeDefaultOutput(texts->baseName);
    // With no layers there is no current row, so OK is disabled and the records default to all.
    if (listedLayers_.empty()) {
      optAll_->setChecked(true);
      cmdOK_->setEnabled(false);
    }
  });
}

// ---- Layer, fields and records ----------------------------------------------------------------

void frmLayerFields::lbxLayers_Click() {
  // Runs synchronously from setCurrentRow, so on the preselected layer the fields are filled
  // before SetConversionOption continues.
  RunProcedure({"lbxLayers_Click", kModule, Role::Top}, [&] {
    const std::shared_ptr<platform::FeatureLayer> layer =
        FeatureLayerAt(listedLayers_, lbxLayers_->currentRow());
    // listedFields_ is kept parallel to the list rows; cmdOK_Click relies on row i matching
    // listedFields_[i].
    listedFields_ = FillFieldList(*lbxFields_, *layer, &IsCarriedField);
    allFieldsSelected_ = false;
    UpdateSelName();

    const ConversionOptionTexts* texts = FindConversionOption(conversionOption_);
    // An unknown option falls back to the "Convert ..." captions instead of dereferencing null.
    const bool combine = texts != nullptr && texts->combine;
    ShowRecordOptions(*optAll_, *optSel_, *layer,
                      combine ? RecordCaptions{"Combine All Records", "Combine Selected Records"}
                              : RecordCaptions{"Convert All Records", "Convert Selected Records"});
    CheckOK();
  });
}

// The shared flag and the button are passed together, so the button caption stays in step with the
// ticks.
void frmLayerFields::cmdSelFields_Click() {
  RunProcedure({"cmdSelFields_Click", kModule, Role::Top}, [&] {
    ToggleAllFields(*lbxFields_, allFieldsSelected_, *cmdSelFields_);
    CheckOK();
  });
}

// Runs as an inner procedure, so a failure is handled by the top procedure that called it.
void frmLayerFields::UpdateSelName() {
  RunProcedure({"UpdateSelName", kModule, Role::Inner}, [&] {
    CaptionFieldToggle(*cmdSelFields_, allFieldsSelected_);
    CheckOK();
  });
}

// Depends only on a layer being chosen; zero ticked fields still allows OK.
void frmLayerFields::CheckOK() { cmdOK_->setEnabled(lbxLayers_->currentRow() >= 0); }

void frmLayerFields::optAll_Click() {
  // The record options are read at OK only.
  RunProcedure({"optAll_Click", kModule, Role::Top}, [] {});
}

// ---- Closing ----------------------------------------------------------------------------------

void frmLayerFields::cmdOK_Click() {
  // Each value is written to the extension before ShouldContinue, so a raise midway leaves
  // ShouldContinue as opening set it.
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] {
    // A rejected output folder returns early, and the dialog stays open with nothing more written.
    if (!output_->CheckOutputFolder()) return;
    clsExtension& extension =
        *platform::RequireObject(extension_, "the Quillon Tools extension was not found.");
    output_->StoreOutputText(extension);

    const std::shared_ptr<platform::FeatureLayer> layer =
        FeatureLayerAt(listedLayers_, lbxLayers_->currentRow());
    extension.SetSelectedLayer(layer);

    // Row indices map straight to listedFields_. For example, with rows 0 and 2 of 3 ticked,
    // fields 0 and 2 are stored in list order.
    auto chosen = std::make_shared<SelectedFields>();
    for (int i = 0; i < lbxFields_->count(); ++i)
      if (lbxFields_->item(i)->checkState() == Qt::Checked)
        chosen->Fields.push_back(listedFields_.at(static_cast<std::size_t>(i)));
    extension.SetSelectedFields(std::move(chosen));

    output_->StoreOutputPlace(extension);
    const bool allRecords = optAll_->isChecked();
    extension.SetDoAllRecords(allRecords);
    const platform::FeatureClassPtr featureClass =
        platform::RequireObject(layer->FeatureClass(), "the chosen layer's feature class");
    // All records count the feature class's features; otherwise the layer's selection set is
    // counted, which raises if there is none.
    extension.SetAnalysisRecordCount(
        allRecords
            ? featureClass->FeatureCount()
            : platform::RequireObject(layer->SelectionSet(), "the layer's selection")->Count());
    extension.SetShouldContinue(true);
    // accept reaches done, which unloads the dialog.
    accept();
  });
}

void frmLayerFields::cmdCancel_Click() {
  RunProcedure({"cmdCancel_Click", kModule, Role::Top}, [&] {
    // The extension is notified before reject closes the dialog through done.
    CancelInputDialog(extension_);
    reject();
  });
}

void frmLayerFields::cmdManual_Click() {
  RunProcedure({"cmdManual_Click", kModule, Role::Top}, [&] { OpenManual(application_); });
}

void frmLayerFields::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Escape does nothing.
  if (IgnoreEscape(event)) return;
  // Every key except the ignored Escape goes to QDialog, so Enter still presses the default OK
  // button.
  QDialog::keyPressEvent(event);
}

// accept, reject and the close box (QDialog turns it into reject) all come here, so Unload runs
// before Qt hides the dialog.
void frmLayerFields::done(int result) {
  Unload();
  QDialog::done(result);
}

void frmLayerFields::Unload() {
  RunProcedure({"Form_Unload", kModule, Role::Top}, [&] {
    // Detached first, so no resize during teardown applies anchors.
    anchors_.SetForm(nullptr);
    // The output block and this dialog drop their shared references, and the layer and field lists
    // are emptied. A second SetArcApplication would have to rebuild them.
    output_->SetHost(nullptr, nullptr);
    document_.reset();
    application_.reset();
    extension_.reset();
    listedLayers_.clear();
    listedFields_.clear();
  });
}

}  // namespace quillon
