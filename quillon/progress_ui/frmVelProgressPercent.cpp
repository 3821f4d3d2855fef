#include "quillon/progress_ui/frmVelProgressPercent.h"

#include "quillon/errors/ErrorHandling.h"

namespace quillon {
namespace {

const ProgressDialogLayout kPercentLayout{
    "progress_single",
    /*cmdDetailsLeft*/ 2685, /*picture1Left*/ 3885, /*picture1Width*/ 1260, /*picture1Height*/ 390,
    /*clockLeft*/ 75,        /*clockTop*/ 75,
    /*timeLeftTop*/ 980,     /*indexTop*/ 715,      /*percentLeft*/ 4395,   /*percentWidth*/ 705,
    /*percentHeight*/ 300,
    /*beginTop*/ 150,        /*beginWidth*/ 3645,   /*beginHeight*/ 360,
    /*dialogFonts*/ false};

}  // namespace

frmVelProgressPercent::frmVelProgressPercent() : ProgressDialog(kPercentLayout) {
  setObjectName(QStringLiteral("frmVelProgressPercent"));
}

void frmVelProgressPercent::cmdStop_Click() {
  ErrorHandling::RunProcedure({"cmdStop_Click", Module(), ErrorHandling::Role::Top},
                              [&] { SetShouldContinue(false); });
}

}  // namespace quillon
