// frmBoundaryWrap: the dialog of the wrap command. The user picks a layer whose coordinate
// system is geographic, a longitude shift, one of three wrap ranges (-180..180, 0..360, or a
// custom west, north, east and south boundary in four boxes laid out as a cross) and the output
// (OutputLocation, proposing "Output" in the remembered location).
//
// Filling (SetArcApplication) sets ShouldContinue False and frmBoundaryWrapReturn to none,
// shows the remembered shift, wrap option and custom boundary (a stored boundary with west >=
// east or south >= north, the never-stored all-zero one included, shows -180, 90, 180, -90),
// lists the layers and preselects the last one named like the table of contents' selected layer.
//
// OK checks, in order, and stops at the first failure with a message, the offending box or
// boxes yellow and the focus in the first: the output folder ("Failed to Create Feature
// Class:"); for the custom option the four boxes as numbers, north, east, south, west ("Invalid
// Boundary Value:"), then west < east and south < north ("Invalid Boundary Values:"). Then it
// writes the custom boundary (east, north, south, west; the fixed box of options 1 and 2),
// LongitudeWrapOption and LongitudeShift, builds the OutputParameterBlock, records the
// location, sets ShouldContinue True, stores a copy of its return record in
// frmBoundaryWrapReturn and closes. Cancel sets ShouldContinue False and the return to none.
// Numbers are shown and read with "." whatever the locale (13 decimals at most in the boundary
// boxes, 15 in the shift box).
//
// Every handler is a top procedure of module "frmBoundaryWrap".
#pragma once

#include <memory>
#include <string>

#include "quillon/planetary_ui/PlanetaryDialogs.h"
#include "quillon/records/frmBoundaryWrapReturn.h"

class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quillon {

class frmBoundaryWrap : public PlanetaryDialog {
 public:
  explicit frmBoundaryWrap(QWidget* parent = nullptr);

  void SetArcApplication(const PlanetaryDialogParams& params);
  std::shared_ptr<frmBoundaryWrapReturn> ReturnArray() const { return returnArray_; }

  void EnableCustomBoundary();
  void CheckEnable();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  std::shared_ptr<frmBoundaryWrapReturn> returnArray_;

  QFrame *imgBackTop_, *imgWrapOption_, *imgBackBottom_;
  QLabel *lblWrapOptions_, *lblDashes_, *lblLongitudeShift_, *lblM3_;
  QLineEdit *txtLongShift_, *txtNorth_, *txtWest_, *txtEast_, *txtSouth_;
  QRadioButton *optWrap180_, *optWrap360_, *optCustom_;
};

}  // namespace quillon
