/*
 * Builds the wrap-to-boundary dialog and carries it from filling to OK or Cancel. The constructor
 * stacks three frames, places the shared layer controls, then the shift box, three wrap options
 * and four custom boundary boxes in a cross, then the shared foot; after that it wires key filters
 * and signals, and Form_Load sets the anchors. SetArcApplication must run before the dialog is
 * shown: it loads the remembered shift, wrap option and boundary from the extension and lists the
 * layers. shift_ follows the shift box through its textChanged handler. OK validates, writes the
 * values back to the extension and publishes a return record; Cancel clears it.
 */
#include "quillon/planetary_ui/frmBoundaryWrap.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/LayerChoice.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/util/MyGeneralOperations_Numbers.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {

namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::PlaceInTwips;

constexpr const char* kModule = "frmBoundaryWrap";

// A null tooltip leaves the box without one; position and size are in twips like every placement
// here.
QLineEdit* MakeBox(QWidget* parent, const char* name, const char* tooltip, int left, int top,
                   int width, int height) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  if (tooltip != nullptr) box->setToolTip(QString::fromLatin1(tooltip));
  PlaceInTwips(*box, left, top, width, height);
  return box;
}

// Every option is 240 twips tall; only the width varies.
QRadioButton* MakeOption(QWidget* parent, const char* name, const char* caption, int left, int top,
                         int width) {
  auto* option = new QRadioButton(QString::fromUtf8(caption), parent);
  option->setObjectName(QString::fromLatin1(name));
  PlaceInTwips(*option, left, top, width, 240);
  return option;
}

}  // namespace

// MakeLayerControls and MakeFootControls create lbxLayers_, txtOutput_, cmdOK_ and cmdCancel_, so
// both must run before the connects below, which use those pointers.
frmBoundaryWrap::frmBoundaryWrap(QWidget* parent) : PlanetaryDialog(parent) {
  module_ = kModule;
  SetUpResizableDialog(*this, "frmBoundaryWrap", " Wrap to Boundary:", 5250, 6570);
  imgBackTop_ = MakeBoxFrame(this, "imgBackTop");
  // The three frames tile the height: top 15..3000, wrap options 3015..5430, bottom 5445..6165
  // twips.
  PlaceInTwips(*imgBackTop_, 15, 15, 5220, 2985);
  imgWrapOption_ = MakeBoxFrame(this, "imgWrapOption");
  PlaceInTwips(*imgWrapOption_, 15, 3015, 5220, 2415);
  imgBackBottom_ = MakeBoxFrame(this, "imgBackBottom");
  PlaceInTwips(*imgBackBottom_, 15, 5445, 5220, 720);

  MakeLayerControls();

  lblWrapOptions_ = MakePlacedLabel(this, "lblWrapOptions", "Wrap Options:", 1995, 3090,
                                    DialogFont(kDialogFamily, 8.25, true));
  lblDashes_ = MakePlacedLabel(
      this, "lblDashes",
      "--  --  --  --  --  --  --  --  --  --  --  --  --  --  --  --  --  --  ", 1005, 3255);
  lblLongitudeShift_ =
      MakePlacedLabel(this, "lblLongitudeShift", "Longitudinal Shift =", 150, 3510);
  txtLongShift_ = MakeBox(this, "txtLongShift", nullptr, 2010, 3465, 1590, 315);
  lblM3_ = MakePlacedLabel(this, "lblM3", "Decimal Degrees", 3660, 3510);
  optWrap180_ =
      MakeOption(this, "optWrap180", "Wrap Longitude around -180° to 180° Range", 225, 3870, 4900);
  optWrap360_ =
      MakeOption(this, "optWrap360", "Wrap Longitude around 0° to 360° Range", 225, 4155, 4900);
  optCustom_ = MakeOption(this, "optCustom", "Custom Boundary", 225, 4823, 1935);
  // North (top 4485) and south (top 5040) share left 3210, with west at 2190 and east at 4230
  // between them at 4770, so the boxes read as a compass cross.
  txtNorth_ = MakeBox(this, "txtNorth", "Northern Boundary", 3210, 4485, 825, 300);
  txtWest_ = MakeBox(this, "txtWest", "Western Boundary", 2190, 4770, 825, 300);
  txtEast_ = MakeBox(this, "txtEast", "Eastern Boundary", 4230, 4770, 825, 300);
  txtSouth_ = MakeBox(this, "txtSouth", "Southern Boundary", 3210, 5040, 825, 300);

  // A change to the output box re-runs CheckEnable.
  MakeFootControls(5535, [this] { CheckEnable(); });
  // Boundaries may be negative; typing into a box clears the yellow mark a failed OK left on it.
  for (QLineEdit* box : {txtNorth_, txtWest_, txtEast_, txtSouth_})
    new NumberKeys(*box, true, [box] { MarkBox(*box, false); });
  new NumberKeys(*txtLongShift_, true, {});

  // shift_ changes only when the text reads as a number; while the user types "-" on the way to
  // "-12", shift_ keeps the last readable value.
  connect(txtLongShift_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (const std::optional<double> value = BoxNumber(text)) shift_ = *value;
    CheckEnable();
  });
  // setChecked does not emit clicked, so only user clicks reach this handler; SetArcApplication
  // calls EnableCustomBoundary itself.
  for (QRadioButton* option : {optWrap180_, optWrap360_, optCustom_})
    connect(option, &QRadioButton::clicked, this, [this] { EnableCustomBoundary(); });
  connect(lbxLayers_, &QListWidget::currentRowChanged, this, [this] { CheckEnable(); });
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
        {imgBackTop_, enumStartEnd, enumStartEnd},        {txtMessage_, enumStartEnd, enumStartSize},
        {lblLayer_, enumSize, enumStartSize},             {lbxLayers_, enumNone, enumStartEnd},
        {imgWrapOption_, enumStartEnd, enumSizeEnd},      {lblWrapOptions_, enumSize, enumSizeEnd},
        {lblDashes_, enumSize, enumSizeEnd},              {lblLongitudeShift_, enumStartSize, enumSizeEnd},
        {txtLongShift_, enumStartEnd, enumSizeEnd},       {lblM3_, enumSizeEnd, enumSizeEnd},
        {optWrap180_, enumStartSize, enumSizeEnd},        {optWrap360_, enumStartSize, enumSizeEnd},
        {optCustom_, enumStartSize, enumSizeEnd},         {txtNorth_, enumNone, enumSizeEnd},
        {txtWest_, enumNone, enumSizeEnd},                {txtEast_, enumNone, enumSizeEnd},
        {txtSouth_, enumNone, enumSizeEnd},               {imgBackBottom_, enumStartEnd, enumSizeEnd},
        {lblOutputName_, enumStartSize, enumSizeEnd},     {txtOutput_, enumStartEnd, enumSizeEnd},
        {cmdGetWorkspace_, enumSizeEnd, enumSizeEnd},     {cmdManual_, enumStartSize, enumSizeEnd},
        {cmdCancel_, enumStartSize, enumSizeEnd},         {cmdOK_, enumStartSize, enumSizeEnd},
        {imgCornerBars_, enumSizeEnd, enumSizeEnd},
    };
    for (const auto& entry : anchored) anchors_.Item(entry.control).SetAnchors(entry.x, entry.y);
    anchors_.SetForm(this);
    // The list is still empty here, so OK starts disabled.
    CheckEnable();
  });
}

void frmBoundaryWrap::SetArcApplication(const PlanetaryDialogParams& params) {
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    // Open sets ShouldContinue False and raises when the application, its document or the
    // extension is missing, so nothing below runs without them.
    clsExtension& extension = Open(params);

    shift_ = extension.LongitudeShift();
    // A stored shift that is NaN or infinite shows "0"; the setText fires the textChanged handler,
    // which then sets shift_ to 0 as well.
    txtLongShift_->setText(QString::fromStdString(
        std::isfinite(shift_) ? MyGeneralOperations::TrimZerosAndDecimals(shift_, false) : "0"));
    const std::int32_t option = extension.LongitudeWrapOption();
    double west = extension.CustomBoundaryWest();
    double north = extension.CustomBoundaryNorth();
    double east = extension.CustomBoundaryEast();
    double south = extension.CustomBoundarySouth();
    // The negated comparisons also catch NaN: a stored west 10 with east 5, or any NaN edge, is
    // replaced by the whole globe -180, 90, 180, -90.
    if (!(west < east) || !(south < north)) {
      west = -180;
      north = 90;
      east = 180;
      south = -90;
    }
    txtWest_->setText(BoxNumberText(west));
    txtNorth_->setText(BoxNumberText(north));
    txtEast_->setText(BoxNumberText(east));
    txtSouth_->setText(BoxNumberText(south));
    (option == 1 ? optWrap180_ : option == 2 ? optWrap360_ : optCustom_)->setChecked(true);
    EnableCustomBoundary();

    // setCurrentRow fires currentRowChanged, which runs CheckEnable; the explicit call after it
    // covers the -1 case, where no row changes.
    const int preselect = FillLayersAndOutput(*lbxLayers_);
    if (preselect >= 0) lbxLayers_->setCurrentRow(preselect);
    CheckEnable();
    txtMessage_->setPlainText(QStringLiteral(
        "Select your feature layer to convert from the list below.  If any features extend past "
        "the selected boundary, this tool will clip that feature at the boundary and wrap the "
        "clipped portion to the other side. All clipped portions of a feature will be maintained "
        "in a single record.  NOTE: Only geographically-projected feature layers listed... "));
    // The previous run's return is cleared, so a command reading the extension sees none until OK
    // succeeds.
    extension.SetfrmBoundaryWrapReturn(nullptr);
  });
}

// Boxes of a non-custom option are disabled and painted in the button colour; custom boxes get the
// application's base colour back.
void frmBoundaryWrap::EnableCustomBoundary() {
  RunProcedure({"EnableCustomBoundary", kModule, Role::Top}, [&] {
    const bool custom = optCustom_->isChecked();
    for (QLineEdit* box : {txtNorth_, txtWest_, txtEast_, txtSouth_}) {
      QPalette palette = box->palette();
      palette.setColor(QPalette::Base, QApplication::palette().color(
                                           custom ? QPalette::Base : QPalette::Button));
      box->setPalette(palette);
      box->setEnabled(custom);
    }
  });
}

// currentRow is -1 while no layer is chosen, which keeps OK disabled.
void frmBoundaryWrap::CheckEnable() { cmdOK_->setEnabled(lbxLayers_->currentRow() >= 0); }

void frmBoundaryWrap::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] {
    clsExtension& extension = Extension();
    const auto& services = platform::ServicesOf(params_.Application);
    auto result = std::make_shared<frmBoundaryWrapReturn>();
    result->Layer = FeatureLayerAt(listedLayers_, lbxLayers_->currentRow());
    // The output folder is checked before any boundary; on failure the output box turns yellow and
    // the dialog stays open.
    if (!output_->CheckOutputFolder()) {
      MarkBox(*txtOutput_, true);
      return;
    }
    // Option 1's box is the default; 0..360 replaces only west and east, keeping -90..90.
    double west = -180, north = 90, east = 180, south = -90;
    std::int32_t option = 1;
    if (optWrap360_->isChecked()) {
      west = 0;
      east = 360;
      option = 2;
    } else if (optCustom_->isChecked()) {
      option = 0;
      const struct {
        QLineEdit* box;
        double* value;
        const char* message;
      } boxes[] = {{txtNorth_, &north, "Northern Boundary Value is invalid..."},
                   {txtEast_, &east, "Eastern Boundary Value is invalid..."},
                   {txtSouth_, &south, "Southern Boundary Value is invalid..."},
                   {txtWest_, &west, "Western Boundary Value is invalid..."}};
      // The boxes are read north, east, south, west; the first one that does not read as a number
      // stops OK with its own message and receives the focus.
      for (const auto& entry : boxes) {
        const std::optional<double> value = BoxNumber(entry.box->text());
        if (!value) {
          MarkBox(*entry.box, true);
          services.ShowMessage(entry.message, "Invalid Boundary Value:");
          entry.box->setFocus();
          return;
        }
        *entry.value = *value;
      }
      // The isfinite test rejects spans that overflow: west -1e308 with east 1e308 passes west <
      // east, but east - west becomes infinity.
      if (!(west < east) || !std::isfinite(east - west)) {
        MarkBox(*txtWest_, true);
        MarkBox(*txtEast_, true);
        services.ShowMessage("Western Boundary Value >= Eastern Boundary Value...",
                             "Invalid Boundary Values:");
        txtWest_->setFocus();
        return;
      }
      if (!(south < north) || !std::isfinite(north - south)) {
        MarkBox(*txtNorth_, true);
        MarkBox(*txtSouth_, true);
        services.ShowMessage("Southern Boundary Value >= Northern Boundary Value...",
                             "Invalid Boundary Values:");
        txtNorth_->setFocus();
        return;
      }
    }
    result->West = west;
    result->North = north;
    result->East = east;
    result->South = south;
    result->WrapOption = option;
    // The boundary is written for every option, so after a 0..360 run the next opening shows 0,
    // 90, 360, -90 in the custom boxes.
    extension.SetCustomBoundaryEast(east);
    extension.SetCustomBoundaryNorth(north);
    extension.SetCustomBoundarySouth(south);
    extension.SetCustomBoundaryWest(west);
    extension.SetLongitudeWrapOption(option);
    extension.SetLongitudeShift(shift_);
    // BlockAndRecord also records the output location in the extension.
    result->OutputParameters = BlockAndRecord(*result->Layer, extension);
    result->LongitudeShift = shift_;
    extension.SetShouldContinue(true);
    returnArray_ = result;
    // The extension gets its own copy of the record, separate from returnArray_.
    extension.SetfrmBoundaryWrapReturn(std::make_shared<frmBoundaryWrapReturn>(*result));
    accept();
  });
}

void frmBoundaryWrap::cmdCancel_Click() {
  RunProcedure({"cmdCancel_Click", kModule, Role::Top}, [&] {
    clsExtension& extension = Extension();
    // ShouldContinue False and an empty return tell the command that nothing is to be done.
    extension.SetShouldContinue(false);
    extension.SetfrmBoundaryWrapReturn(nullptr);
    returnArray_.reset();
    reject();
  });
}

}  // namespace quillon
