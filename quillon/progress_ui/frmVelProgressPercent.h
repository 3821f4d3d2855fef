// frmVelProgressPercent: the progress dialog of the feature conversions (ProgressDialog.h
// holds the common body).
//
// Its own layout: cmdDetails at 2685, Picture1 3885, 30, 1260 x 390 with the clock at 75, 75;
// cmdStop at 4050; lblTimeLeft at top 980, lblIndex 715; lblPercentDone 4395, 1560, 705 x 300;
// lblBeginTime 90, 150, 3645 x 360; the dialogs' font (DialogFont) and the default colours;
// opaque labels.
//
// Stop only clears ShouldContinue, whatever the button reads (after the job has ended nobody
// reads the flag, so the click changes nothing visible). Failures are reported in module
// "progress_single".
#pragma once

#include "quillon/progress_ui/ProgressDialog.h"

namespace quillon {

class frmVelProgressPercent : public ProgressDialog {
 public:
  frmVelProgressPercent();
  void cmdStop_Click() override;
};

}  // namespace quillon
