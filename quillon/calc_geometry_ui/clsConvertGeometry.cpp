/*
 * Runs the dialog in an inner scope, so it is destroyed before anything else happens. Then, only
 * if the dialog's OK set the continue flag, it calculates on the stored record, shows the report,
 * clears the record and marks the document changed.
 */
#include "quillon/calc_geometry_ui/clsConvertGeometry.h"

#include <memory>
#include <string>

#include "platform/core/Error.h"
#include "quillon/calc_geometry/CalcGeometry.h"
#include "quillon/calc_geometry_ui/frmGeometry.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/Commands.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/progress_ui/Progress.h"

namespace quillon {

clsConvertGeometry::clsConvertGeometry()
    : QuillonCommand(CommandTable::clsConvertGeometry, false) {}

void clsConvertGeometry::Click() {
  {
    frmGeometry dialog;
    dialog.SetArcApplication(Application());
    dialog.exec();
  }

  const std::shared_ptr<clsExtension> extension = GetExtension(Application());
  platform::RequireObject(extension, "the Quillon extension");
  // The dialog clears this flag when it finds the extension and on Cancel, and sets it only after
  // OK has stored the record.
  if (!extension->ShouldContinue()) return;

  const std::shared_ptr<GeometryOptions> options = extension->GeometryOptions();
  platform::RequireObject(options, "the Calculate Geometry request");
  const std::string report =
      CalcGeometry(*options, Application(), ProgressJob::Factory(Application()));
  ShowReport(Application()->Services(), report);

  extension->SetGeometryOptions(nullptr);
  platform::RequireObject(Document(), "the map document");
  Document()->SetChanged(true);
}

}  // namespace quillon
