// clsConvertGeometry: the command "C&alculate Geometry", first item of the shapes submenu. Its
// click runs the whole Calculate Geometry road: the dialog frmGeometry (modal), and when the user
// confirmed it, the calculation (CalcGeometry) on the GeometryOptions record the dialog stored in
// the extension, the report in the report viewer, the record cleared and the map document marked
// as changed (also after a refused or stopped run, whose report says so).
//
// Cancel or the dialog's close box: nothing is calculated, no report, the document unchanged.
// A failure ends the click at the failing step and is reported under "ICommand_OnClick" in the
// module "clsConvertGeometry"; the steps after it do not happen.
#pragma once

#include "quillon/extension/QuillonCommand.h"

namespace quillon {

class clsConvertGeometry : public QuillonCommand {
 public:
  clsConvertGeometry();

 protected:
  void Click() override;
};

}  // namespace quillon
