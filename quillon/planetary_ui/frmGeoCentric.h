// frmGeoCentric: the dialog of the two latitude commands (planetographic to planetocentric and
// back). The user picks a layer whose coordinate system is geographic, the spheroid's two radii
// (the layer's own, typed, or loaded from the spheroid catalogue), a longitude shift, a wrap
// option and the output (OutputLocation, proposing "Output" in the remembered location).
//
// The command makes a new dialog, hands it a PlanetaryDialogParams (SetArcApplication: caption
// and instructions included) and shows it modally. The dialog answers only through the
// extension: filling sets ShouldContinue False and frmGeoCentricReturn to none; a valid OK
// writes LongitudeShift and LongitudeWrapOption, checks the output folder, builds the
// OutputParameterBlock, records the location (DirectoryPath, IsFeatureDataset, FeatDatasetName,
// DirectoryType), sets ShouldContinue True, stores a copy of its return record in
// frmGeoCentricReturn and closes. Cancel sets ShouldContinue False and the return to none.
//
// Radii: a text set by the dialog (a layer's spheroid, a loaded one) never makes the spheroid
// custom; a user's edit does ("<-- Custom Spheroid -->"). A radius whose text does not read as
// a number counts as invalid: OK marks it yellow with "Invalid Spheroid Parameter:", as for a
// radius that is not greater than 0 and for a semi-minor radius larger than the semi-major
// one (the shared SpheroidAxes check, which names the box to correct). The shift keeps its last
// numeric value while its box does not read as a number. OK is enabled exactly while a layer is
// chosen. Numbers show with "." whatever the locale.
//
// Every handler is a top procedure of module "frmGeoCentric".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "quillon/planetary_ui/PlanetaryDialogs.h"
#include "quillon/records/frmGeoCentricReturn.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillon {

inline constexpr const char* kCustomSpheroid = "<-- Custom Spheroid -->";

class frmGeoCentric : public PlanetaryDialog {
 public:
  explicit frmGeoCentric(QWidget* parent = nullptr);

  void SetArcApplication(const PlanetaryDialogParams& params);
  std::shared_ptr<frmGeoCentricReturn> ReturnArray() const { return returnArray_; }

  void lbxLayers_Click();
  void cmdGetSpheroid_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  const std::string& SpheroidName() const { return spheroidName_; }
 private:
  void UpdateSpheroidText();
  void CheckEnable();
  void RadiusEdited(QLineEdit& box, std::optional<double>& radius);

  std::string spheroidName_ = "WGS 1984";
  std::optional<double> semiMajor_ = 6378137.0;
  std::optional<double> semiMinor_ = 6356752.31424518;
  std::shared_ptr<frmGeoCentricReturn> returnArray_;

  QFrame *imgBackTop_, *imgBackSpheroid_, *imgLongitudeBack_, *imgBackBottom_;
  QLabel *lblEllipsoidOptions_, *lblDashes_, *lblCurrent_, *lblMajor_, *lblM1_, *lblMinor_,
      *lblM2_, *lblLonShiftOptions_, *lblDashes2_, *lblLongitudeShift_, *lblM3_;
  QLineEdit *txtMajor_, *txtMinor_, *txtLongShift_;
  QPushButton* cmdGetSpheroid_;
  QRadioButton *optNoWrap_, *optWrap180_, *optWrap360_;
};

}  // namespace quillon
