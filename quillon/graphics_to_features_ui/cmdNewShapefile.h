// cmdNewShapefile: "&Graphic Elements to Shapes", the first entry of the graphics submenu. A
// click opens a new frmGraphicsShapefile with the application (which collects the focus map's
// graphics afresh) and shows it modally; the dialog does the whole job. The command reads no
// setting, runs no engine and marks nothing itself.
#pragma once

#include "quillon/extension/QuillonCommand.h"

namespace quillon {

class cmdNewShapefile : public QuillonCommand {
 public:
  cmdNewShapefile();

 protected:
  void Click() override;
};

}  // namespace quillon
