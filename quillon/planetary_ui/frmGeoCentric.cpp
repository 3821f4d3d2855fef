/*
 * Builds the dialog of the geocentric latitude commands: a layer list, a spheroid section (the
 * axes in two boxes plus a predefined-spheroid picker) and a longitude shift with three wrap
 * options, over the shared output foot. The spheroid lives in spheroidName_, semiMajor_ and
 * semiMinor_. Choosing a layer loads that layer's spheroid, the picker loads the one it returns
 * through the extension, and the user's own edits turn the spheroid into kCustomSpheroid.
 * SetArcApplication must run before the dialog is shown; it starts from WGS 1984 and then lets the
 * preselected layer override it. OK validates the axes, then the output, and publishes a return
 * record; Cancel clears it.
 */
#include "quillon/planetary_ui/frmGeoCentric.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <limits>

#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/calc_geometry_ui/frmSpheroidOptions.h"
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

constexpr const char* kModule = "frmGeoCentric";
// Twips the window opens wider than its design, for the axes' digits.
constexpr int kAxisRoom = 1200;
// The two literals join into one line of dashes, used for both divider labels.
constexpr const char* kDashes = "--  --  --  --  --  --  --  --  --  --  --  --  --  --  --  --  "
                                "--  --  ";

// Every box here is 315 twips tall.
QLineEdit* MakeBox(QWidget* parent, const char* name, int left, int top, int width) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  PlaceInTwips(*box, left, top, width, 315);
  return box;
}

}  // namespace

// The caption is left empty here; SetArcApplication sets it from the command's Caption.
frmGeoCentric::frmGeoCentric(QWidget* parent) : PlanetaryDialog(parent) {
  module_ = kModule;
  SetUpResizableDialog(*this, "frmGeoCentric", "", 5250, 7560);
  imgBackTop_ = MakeBoxFrame(this, "imgBackTop");
  // Four frames tile the height: top 15..3000, spheroid 3015..4845, longitude 4860..6420, bottom
  // 6435..7155 twips.
  PlaceInTwips(*imgBackTop_, 15, 15, 5220, 2985);
  imgBackSpheroid_ = MakeBoxFrame(this, "imgBackSpheroid");
  PlaceInTwips(*imgBackSpheroid_, 15, 3015, 5220, 1830);
  imgLongitudeBack_ = MakeBoxFrame(this, "imgLongitudeBack");
  PlaceInTwips(*imgLongitudeBack_, 15, 4860, 5220, 1560);
  imgBackBottom_ = MakeBoxFrame(this, "imgBackBottom");
  PlaceInTwips(*imgBackBottom_, 15, 6435, 5220, 720);

  MakeLayerControls();

  lblEllipsoidOptions_ = MakePlacedLabel(this, "lblEllipsoidOptions", "Spheroid Options:", 1900,
                                         3090, DialogFont(kDialogFamily, 8.25, true));
  lblDashes_ = MakePlacedLabel(this, "lblDashes", kDashes, 1005, 3255);
  lblCurrent_ = MakePlacedLabel(this, "lblCurrent", "Current Spheroid = ", 150, 3480,
                                DialogFont(kDialogFamily, 8.25, true));
  lblMajor_ = MakePlacedLabel(this, "lblMajor", "Semi-Major (Equatorial) Radius =", 150, 3780);
  txtMajor_ = MakeBox(this, "txtMajor", 3210, 3735, 790);
  lblM1_ = MakePlacedLabel(this, "lblM1", "Meters", 4080, 3780);
  lblMinor_ = MakePlacedLabel(this, "lblMinor", "Semi-Minor (Polar) Radius =", 150, 4110);
  txtMinor_ = MakeBox(this, "txtMinor", 3210, 4065, 790);
  lblM2_ = MakePlacedLabel(this, "lblM2", "Meters", 4080, 4110);
  cmdGetSpheroid_ = MakeButton(this, "cmdGetSpheroid", "Load Predefined Spheroid");
  PlaceInTwips(*cmdGetSpheroid_, 1575, 4440, 2100, 330);

  lblLonShiftOptions_ =
      MakePlacedLabel(this, "lblLonShiftOptions", "Longitudinal Shift Options:", 1700, 4935,
                      DialogFont(kDialogFamily, 8.25, true));
  lblDashes2_ = MakePlacedLabel(this, "lblDashes2", kDashes, 1005, 5100);
  lblLongitudeShift_ = MakePlacedLabel(this, "lblLongitudeShift", "Longitudinal Shift =", 150, 5355);
  txtLongShift_ = MakeBox(this, "txtLongShift", 2010, 5310, 1590);
  lblM3_ = MakePlacedLabel(this, "lblM3", "Decimal Degrees", 3660, 5355);
  // The wrap options end above the bottom border of imgLongitudeBack (6420 twips).
  optNoWrap_ = new QRadioButton(QStringLiteral("Do not wrap Longitude values"), this);
  optNoWrap_->setObjectName(QStringLiteral("optNoWrap"));
  // The options are 240 twips apart; the last one spans 6150..6390.
  PlaceInTwips(*optNoWrap_, 225, 5670, 4900, 240);
  optWrap180_ = new QRadioButton(QString::fromUtf8("Wrap Longitude around -180° to 180° Range"), this);
  optWrap180_->setObjectName(QStringLiteral("optWrap180"));
  PlaceInTwips(*optWrap180_, 225, 5910, 4900, 240);
  optWrap360_ = new QRadioButton(QString::fromUtf8("Wrap Longitude around 0° to 360° Range"), this);
  optWrap360_->setObjectName(QStringLiteral("optWrap360"));
  PlaceInTwips(*optWrap360_, 225, 6150, 4900, 240);

  // A change to the output box re-runs CheckEnable.
  MakeFootControls(6525, [this] { CheckEnable(); });
  // A radius cannot be negative, so these filters refuse "-"; typing clears the yellow mark a
  // failed OK left.
  new NumberKeys(*txtMajor_, false, [this] { MarkBox(*txtMajor_, false); });
  new NumberKeys(*txtMinor_, false, [this] { MarkBox(*txtMinor_, false); });
  new NumberKeys(*txtLongShift_, true, {});

  // Only the user's edits make the spheroid custom; texts the dialog sets do not.
  connect(txtMajor_, &QLineEdit::textEdited, this, [this] { RadiusEdited(*txtMajor_, semiMajor_); });
  // When the text does not read as a number, the radius becomes empty rather than keeping its old
  // value.
  connect(txtMinor_, &QLineEdit::textEdited, this, [this] { RadiusEdited(*txtMinor_, semiMinor_); });
  // textChanged also fires for texts the dialog sets, so the shift SetArcApplication shows lands
  // in shift_.
  connect(txtLongShift_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (const std::optional<double> value = BoxNumber(text)) shift_ = *value;
    CheckEnable();
  });
  // A row of -1, such as when the list is cleared, leaves the spheroid as it is.
  connect(lbxLayers_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) lbxLayers_Click();
  });
  connect(cmdGetSpheroid_, &QPushButton::clicked, this, [this] { cmdGetSpheroid_Click(); });
  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    PlaceOnScreen(*this, 1.0 / 3.0);
    using enum AnchorTypes;
    const struct {
      QWidget* control;
      AnchorTypes x, y;
    } anchored[] = {
        {cmdManual_, enumStartSize, enumSizeEnd},      {cmdCancel_, enumStartSize, enumSizeEnd},
        {cmdOK_, enumStartSize, enumSizeEnd},          {lblCurrent_, enumStartSize, enumSizeEnd},
        {lblMajor_, enumStartSize, enumSizeEnd},       {lblMinor_, enumStartSize, enumSizeEnd},
        {lblLongitudeShift_, enumStartSize, enumSizeEnd},
        {optNoWrap_, enumStartSize, enumSizeEnd},      {optWrap180_, enumStartSize, enumSizeEnd},
        {optWrap360_, enumStartSize, enumSizeEnd},     {lblOutputName_, enumStartSize, enumSizeEnd},
        {imgBackTop_, enumStartEnd, enumStartEnd},     {imgCornerBars_, enumSizeEnd, enumSizeEnd},
        {lblM1_, enumSizeEnd, enumSizeEnd},            {lblM2_, enumSizeEnd, enumSizeEnd},
        {lblM3_, enumSizeEnd, enumSizeEnd},            {cmdGetWorkspace_, enumSizeEnd, enumSizeEnd},
        {lblLayer_, enumSize, enumStartSize},          {lbxLayers_, enumNone, enumStartEnd},
        {txtMessage_, enumStartEnd, enumStartSize},    {lblEllipsoidOptions_, enumSize, enumSizeEnd},
        {lblDashes_, enumSize, enumSizeEnd},           {cmdGetSpheroid_, enumSize, enumSizeEnd},
        {lblLonShiftOptions_, enumSize, enumSizeEnd},  {lblDashes2_, enumSize, enumSizeEnd},
        {imgBackSpheroid_, enumStartEnd, enumSizeEnd}, {txtMajor_, enumStartEnd, enumSizeEnd},
        {txtMinor_, enumStartEnd, enumSizeEnd},        {txtLongShift_, enumStartEnd, enumSizeEnd},
        {imgLongitudeBack_, enumStartEnd, enumSizeEnd}, {imgBackBottom_, enumStartEnd, enumSizeEnd},
        {txtOutput_, enumStartEnd, enumSizeEnd},
    };
    for (const auto& entry : anchored) anchors_.Item(entry.control).SetAnchors(entry.x, entry.y);
    anchors_.SetForm(this);
    // An axis shows whole in its box (15 significant digits): the window opens wider than its
    // design by kAxisRoom, the anchors stretching the boxes and moving what lies right of them.
    resize(width() + platform::TwipsToPixels(kAxisRoom), height());
    // The window is centred again because the widening changed its width after the first
    // placement.
    PlaceOnScreen(*this, 1.0 / 3.0);
    CheckEnable();
  });
}

void frmGeoCentric::SetArcApplication(const PlanetaryDialogParams& params) {
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    // The caption comes from the command, because the same dialog serves several latitude
    // commands.
    setWindowTitle(QString::fromStdString(params.Caption));
    clsExtension& extension = Open(params);

    // WGS 1984 is the fallback spheroid: it stays when no layer is preselected, and
    // lbxLayers_Click replaces it when one is.
    spheroidName_ = "WGS 1984";
    semiMajor_ = 6378137.0;
    semiMinor_ = 6356752.31424518;
    UpdateSpheroidText();

    const int preselect = FillLayersAndOutput(*lbxLayers_);
    // setCurrentRow fires currentRowChanged, which runs lbxLayers_Click and loads that layer's
    // spheroid.
    if (preselect >= 0) lbxLayers_->setCurrentRow(preselect);  // brings the layer's spheroid
    txtMessage_->setPlainText(QString::fromStdString(params.Instructions));

    shift_ = extension.LongitudeShift();
    // The setText runs the textChanged handler, which parses the text again into shift_.
    txtLongShift_->setText(BoxNumberText(shift_));
    const std::int32_t option = extension.LongitudeWrapOption();
    (option == 1 ? optWrap180_ : option == 2 ? optWrap360_ : optNoWrap_)->setChecked(true);

    // The previous run's return is cleared, so the command sees none until OK succeeds.
    extension.SetfrmGeoCentricReturn(nullptr);
    CheckEnable();
  });
}

// The label resizes to fit the spheroid name; an empty radius shows an empty box.
void frmGeoCentric::UpdateSpheroidText() {
  lblCurrent_->setText(QString::fromStdString("Current Spheroid = " + spheroidName_));
  lblCurrent_->adjustSize();
  // Texts set here are not the user's: the spheroid stays what it is.
  txtMajor_->setText(semiMajor_ ? BoxNumberText(*semiMajor_) : QString());
  txtMinor_->setText(semiMinor_ ? BoxNumberText(*semiMinor_) : QString());
}

// The procedure name follows the box. Any edit marks the spheroid custom, even retyping the value
// that was already there.
void frmGeoCentric::RadiusEdited(QLineEdit& box, std::optional<double>& radius) {
  RunProcedure({&box == txtMajor_ ? "txtMajor_Change" : "txtMinor_Change", kModule, Role::Top},
               [&] {
                 radius = BoxNumber(box.text());  // nothing when the text is not a number
                 spheroidName_ = kCustomSpheroid;
                 lblCurrent_->setText(
                     QString::fromStdString(std::string("Current Spheroid = ") + kCustomSpheroid));
                 lblCurrent_->adjustSize();
               });
}

void frmGeoCentric::CheckEnable() { cmdOK_->setEnabled(lbxLayers_->currentRow() >= 0); }

// The layer's spheroid is used only when its spatial reference is geographic or projected. With no
// layer, class or reference, or another kind of reference, WGS 1984 is restored.
void frmGeoCentric::lbxLayers_Click() {
  RunProcedure({"lbxLayers_Click", kModule, Role::Top}, [&] {
    const auto layer = FeatureLayerAt(listedLayers_, lbxLayers_->currentRow());
    const auto featureClass = layer ? layer->FeatureClass() : nullptr;
    const auto spatialReference = featureClass ? featureClass->SpatialReference() : nullptr;
    if (spatialReference && (spatialReference->IsGeographic() ||
                             spatialReference->Kind() == platform::SpatialReferenceKind::Projected)) {
      spheroidName_ = spatialReference->SpheroidName();
      semiMajor_ = spatialReference->SemiMajorAxis();
      semiMinor_ = spatialReference->SemiMinorAxis();
    } else {
      spheroidName_ = "WGS 1984";
      semiMajor_ = 6378137.0;
      semiMinor_ = 6356752.31424518;
    }
    UpdateSpheroidText();
    CheckEnable();
  });
}

// A missing radius is passed to the picker as 0. The result is read from the extension's
// CurrentSpheroid values, not from the picker; when the picker was cancelled, the spheroid stays
// as it is.
void frmGeoCentric::cmdGetSpheroid_Click() {
  RunProcedure({"cmdGetSpheroid_Click", kModule, Role::Top}, [&] {
    frmSpheroidOptions spheroidDialog(this);
    spheroidDialog.SetArcApplication(SpheroidDialogParams{params_.Application, params_.Extension,
                                                          spheroidName_, semiMajor_.value_or(0),
                                                          semiMinor_.value_or(0)});
    spheroidDialog.exec();
    clsExtension& extension = Extension();
    if (extension.CurrentSpheroidCanceled()) return;
    spheroidName_ = extension.CurrentSpheroidName();
    semiMajor_ = extension.CurrentSpheroidMajorAxis();
    semiMinor_ = extension.CurrentSpheroidMinorAxis();
    UpdateSpheroidText();
  });
}

// The axes are checked before anything else and before the output.
void frmGeoCentric::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] {
    clsExtension& extension = Extension();
    auto result = std::make_shared<frmGeoCentricReturn>();
    result->Layer = FeatureLayerAt(listedLayers_, lbxLayers_->currentRow());
    const auto services = platform::ServicesOf(params_.Application);
    // A box that holds no number counts as NaN: the shared check names it in its order.
    constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
    if (const auto fault = SpheroidAxes::FindAxesFault(semiMajor_.value_or(kNoNumber),
                                                       semiMinor_.value_or(kNoNumber))) {
      const bool major = fault->axis == SpheroidAxes::Axis::SemiMajor;
      QLineEdit* box = major ? txtMajor_ : txtMinor_;
      // A box holding a number that fails the check gets the detailed axes message; an empty or
      // unreadable box gets only the headline for its axis.
      const bool typedNumber = (major ? semiMajor_ : semiMinor_).has_value();
      MarkBox(*box, true);
      services.ShowMessage(
          typedNumber ? SpheroidAxesMessage(*fault) : InvalidAxisHeadline(fault->axis),
          kInvalidSpheroidTitle);
      box->setFocus();
      return;
    }
    result->SpheroidName = spheroidName_;
    // Both radii are set here, because a missing one became NaN and stopped OK above.
    result->SemiMajorAxis = *semiMajor_;
    result->SemiMinorAxis = *semiMinor_;
    // The shift and wrap option are stored before the output check, so they are remembered even
    // when that check keeps the dialog open.
    extension.SetLongitudeShift(shift_);
    result->LongitudeShift = shift_;
    // No wrap gives 0, -180..180 gives 1, and 0..360 gives 2, matching the numbers
    // SetArcApplication reads back.
    const std::int32_t option = optNoWrap_->isChecked() ? 0 : optWrap180_->isChecked() ? 1 : 2;
    result->WrapOption = option;
    extension.SetLongitudeWrapOption(option);
    // A folder that fails the check turns the output box yellow and leaves the dialog open.
    if (!output_->CheckOutputFolder()) {
      MarkBox(*txtOutput_, true);
      return;
    }
    result->OutputParameters = BlockAndRecord(*result->Layer, extension);
    extension.SetShouldContinue(true);
    returnArray_ = result;
    // The extension gets its own copy of the record, separate from returnArray_.
    extension.SetfrmGeoCentricReturn(std::make_shared<frmGeoCentricReturn>(*result));
    accept();
  });
}

void frmGeoCentric::cmdCancel_Click() {
  RunProcedure({"cmdCancel_Click", kModule, Role::Top}, [&] {
    clsExtension& extension = Extension();
    // ShouldContinue False and an empty return tell the command that nothing is to be done.
    extension.SetShouldContinue(false);
    extension.SetfrmGeoCentricReturn(nullptr);
    returnArray_.reset();
    reject();
  });
}

}  // namespace quillon
