/*
 * Registers this command under its command-table entry and, on each click, opens a new
 * frmGraphicsShapefile bound to the application and runs it modally.
 */
#include "quillon/graphics_to_features_ui/cmdNewShapefile.h"

#include "quillon/extension/Commands.h"
#include "quillon/graphics_to_features_ui/frmGraphicsShapefile.h"

namespace quillon {

cmdNewShapefile::cmdNewShapefile() : QuillonCommand(CommandTable::cmdNewShapefile, false) {}

void cmdNewShapefile::Click() {
  frmGraphicsShapefile dialog;
  dialog.SetArcApplication(Application());
  dialog.exec();
}

}  // namespace quillon
