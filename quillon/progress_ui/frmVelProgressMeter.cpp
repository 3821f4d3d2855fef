/*
 * Gives ProgressDialog the meter layout and a Stop handler whose effect depends on the Stop
 * button's caption.
 */
#include "quillon/progress_ui/frmVelProgressMeter.h"

#include <QPushButton>

#include "quillon/errors/ErrorHandling.h"

namespace quillon {
namespace {

const ProgressDialogLayout kMeterLayout{
    "frmVelProgressMeter",
    /*cmdDetailsLeft*/ 2655, /*picture1Left*/ 3825, /*picture1Width*/ 1305, /*picture1Height*/ 345,
    /*clockLeft*/ 120,       /*clockTop*/ 30,
    /*timeLeftTop*/ 975,     /*indexTop*/ 720,      /*percentLeft*/ 4425,   /*percentWidth*/ 0,
    /*percentHeight*/ 0,
    /*beginTop*/ 90,         /*beginWidth*/ 0,      /*beginHeight*/ 0,
    /*dialogFonts*/ true};

}  // namespace

frmVelProgressMeter::frmVelProgressMeter() : ProgressDialog(kMeterLayout) {
  setObjectName(QStringLiteral("frmVelProgressMeter"));
}

void frmVelProgressMeter::cmdStop_Click() {
  ErrorHandling::RunProcedure({"cmdStop_Click", Module(), ErrorHandling::Role::Top}, [&] {
    if (cmdStop()->text() == QStringLiteral("Stop")) {
      SetShouldContinue(false);
    } else if (const auto frame = Frame()) {
      frame->Close();
    }
  });
}

}  // namespace quillon
