// frmVelProgressMeter: the progress dialog of the Calculate Geometry loops and the planetary
// conversions (ProgressDialog.h holds the common body).
//
// Its own layout: cmdDetails at 2655, Picture1 3825, 30, 1305 x 345 with the clock at 120, 30
// in Arial 9.75 pt bold dark green (0, 64, 0); cmdStop at 4005; lblTimeLeft at top 975,
// lblIndex 720; lblPercentDone at 4425, 1560, centred and sized to its text in Arial 11.25 pt;
// lblBeginTime at 90, 90, sized to its text in Arial 11.25 pt; transparent labels.
//
// Stop: while cmdStop reads exactly "Stop" (letter case counts) a click clears ShouldContinue;
// with any other caption (a planetary job sets "Close" when it ends) the click closes the
// dialog. Failures are reported in module "frmVelProgressMeter".
#pragma once

#include "quillon/progress_ui/ProgressDialog.h"

namespace quillon {

class frmVelProgressMeter : public ProgressDialog {
 public:
  frmVelProgressMeter();
  void cmdStop_Click() override;
};

}  // namespace quillon
