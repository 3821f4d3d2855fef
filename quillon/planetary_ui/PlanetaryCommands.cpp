/*
 * Runs the planetary menu commands. Each click first repairs the extension's remembered output
 * location, then shows the command's dialog. Only when the dialog has set ShouldContinue does it
 * run the matching engine on the return record the dialog stored in the extension. PlanetaryClick
 * holds the shared order and takes the dialog step and the engine step as callables.
 * LatitudeCommand picks one of the two latitude engines by toCentric_, and clsWrapBoundary runs
 * the boundary wrap.
 */
#include "quillon/planetary_ui/PlanetaryCommands.h"

#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Workspace.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/Commands.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/planetary_ui/frmBoundaryWrap.h"
#include "quillon/planetary_ui/frmGeoCentric.h"
#include "quillon/progress_ui/Progress.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {

const char* const kLatitudeInstructions =
    "Select your feature layer to convert from the list below.  If the default spheroid "
    "equatorial and polar radii are incorrect, you may enter the correct values or load "
    "predefined values.  You also have the option to apply a longitudinal shift to your output.  "
    "NOTE: Only geographically-projected feature layers listed... ";

// GetMxDocPath is called before the null check, so its result is what a missing application or an
// unsaved document falls back to.
std::string PlanetaryDefaultFolder(const std::shared_ptr<platform::Application>& application) {
  const std::string document = aml_func_mod::GetMxDocPath(application.get());
  if (!application || application->DocumentPath().empty()) return document;  // the home folder
  // The trailing separator is trimmed so that, for example, "/maps/" becomes "/maps", while a
  // document at the root keeps "/".
  std::string folder = aml_func_mod::ReturnDir(aml_func_mod::GetFullFileString(document));
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "/" stays "/"
  return folder;
}

void CheckRememberedLocation(const std::shared_ptr<platform::Application>& application,
                             clsExtension& extension) {
  std::string folder;
  // A failure here leaves folder empty, so a later reset stores an empty DirectoryPath.
  try {
    folder = PlanetaryDefaultFolder(application);
  } catch (...) {  // a step that fails is skipped; the check goes on
  }
  // Captures folder by reference, so every reset uses the default folder computed above.
  const auto reset = [&] {
    extension.SetDirectoryPath(folder);
    extension.SetDirectoryType("Shapefile");
    extension.SetIsFeatureDataset(false);
    extension.SetFeatDatasetName("");
  };
  const std::string path = extension.DirectoryPath();
  const std::string type = extension.DirectoryType();
  if (path.empty() || type.empty()) {
    reset();
    return;
  }
  // Shapefile is the kind used when type is exactly "Shapefile"; any unknown text has already
  // reset and returned.
  platform::WorkspaceType kind = platform::WorkspaceType::Shapefile;
  if (type == "File Geodatabase") {
    kind = platform::WorkspaceType::FileGeodatabase;
  } else if (type == "Personal Geodatabase") {
    kind = platform::WorkspaceType::PersonalGeodatabase;
  } else if (type != "Shapefile") {
    reset();
    return;
  }
  // The path is checked against the workspace factory of its stored type, so a geodatabase path
  // stored as "Shapefile" is reset as well.
  if (!platform::WorkspaceFactory(kind).IsWorkspace(path)) reset();
}

namespace {

// The click every planetary command shares: the location check, the dialog, the engine, the
// report, the return cleared and the document marked.
template <class ShowDialog, class RunEngine>
void PlanetaryClick(QuillonCommand& command, ShowDialog&& showDialog, RunEngine&& runEngine) {
  const auto& application = command.Application();
  const std::shared_ptr<clsExtension> extension = GetExtension(application);
  clsExtension& ext = *platform::RequireObject(extension, "the Quillon extension");
  CheckRememberedLocation(application, ext);
  // ShouldContinue is cleared before the dialog, so closing the dialog any way other than
  // confirming leaves it false and the click ends at the next line.
  ext.SetShouldContinue(false);
  showDialog(extension);
  if (!ext.ShouldContinue()) return;
  const PlanetaryResult result = runEngine(ext);
  // Only a class that was actually created updates the remembered location. A failure report still
  // reaches ShowReport below.
  if (result.Output) RememberCreatedOutput(ext, *result.Output);
  ShowReport(application->Services(), result.Report);
  platform::RequireObject(command.Document(), "the map document")->SetChanged(true);
}

}  // namespace

LatitudeCommand::LatitudeCommand(const CommandTexts& texts, bool toCentric)
    : QuillonCommand(texts, true), toCentric_(toCentric) {}

void LatitudeCommand::Click() {
  PlanetaryClick(
      *this,
      [this](const std::shared_ptr<clsExtension>& extension) {
        PlanetaryDialogParams params;
        params.Application = Application();
        params.Extension = extension;
        params.Caption = toCentric_ ? " Planetographic to Planetocentric:"
                                    : " Planetocentric to Planetographic:";
        params.Instructions = kLatitudeInstructions;
        frmGeoCentric dialog;
        dialog.SetArcApplication(params);
        dialog.exec();
      },
      [this](clsExtension& extension) {
        // RequireObject fails the click when the confirmed dialog left no return record.
        const auto request = platform::RequireObject(extension.frmGeoCentricReturn(),
                                                     "the dialog's return record");
        const ProgressSinkFactory progress = ProgressJob::Factory(Application());
        PlanetaryResult result =
            toCentric_ ? CalcPlanetoGraphicToPlanetoCentric(Application(), *request, progress, true)
                       : CalcPlanetoCentricToPlanetoGraphic(Application(), *request, progress, true);
        // This is reached only when the engine returns, so the next click needs a fresh record
        // from its dialog.
        extension.SetfrmGeoCentricReturn(nullptr);
        return result;
      });
}

// The bool passed here selects the graphic-to-centric engine; OCentricToOGraphic passes false.
OGraphicToOCentric::OGraphicToOCentric()
    : LatitudeCommand(CommandTable::OGraphicToOCentric, true) {}
OCentricToOGraphic::OCentricToOGraphic()
    : LatitudeCommand(CommandTable::OCentricToOGraphic, false) {}

clsWrapBoundary::clsWrapBoundary() : QuillonCommand(CommandTable::clsWrapBoundary, true) {}

void clsWrapBoundary::Click() {
  PlanetaryClick(
      *this,
      [this](const std::shared_ptr<clsExtension>& extension) {
        PlanetaryDialogParams params;
        params.Application = Application();
        params.Extension = extension;
        frmBoundaryWrap dialog;
        dialog.SetArcApplication(params);
        dialog.exec();
      },
      [this](clsExtension& extension) {
        const auto request = platform::RequireObject(extension.frmBoundaryWrapReturn(),
                                                     "the dialog's return record");
        PlanetaryResult result = WrapToBoundaries(Application(), *request,
                                                  ProgressJob::Factory(Application()), true);
        extension.SetfrmBoundaryWrapReturn(nullptr);
        return result;
      });
}

}  // namespace quillon
