// The three planetary commands of the geodesic submenu: OGraphicToOCentric and
// OCentricToOGraphic (frmGeoCentric, then the latitude engines) and clsWrapBoundary
// (frmBoundaryWrap, then WrapToBoundaries). They keep the extension; Tooltip is empty.
//
// A click, in this order:
// - checks the remembered output location (CheckRememberedLocation): an empty DirectoryPath or
//   DirectoryType, a type other than the three known texts, or a path that is not a workspace
//   of its type resets it to the map document's folder ("/" for a document at the root, the
//   home folder for a document never saved), "Shapefile", no feature dataset. A reset stays
//   whatever follows;
// - sets ShouldContinue False and shows the dialog modally with its PlanetaryDialogParams;
// - ends silently unless the dialog was confirmed;
// - runs the engine on the return record with the desktop's progress (the meter dialog),
//   remembers the location of the class actually created, shows the report modally, sets the
//   return record to none and marks the document changed.
// A failure ends the click at the failing step; it is reported under "ICommand_OnClick" in the
// command's module.
#pragma once

#include <memory>
#include <string>

#include "quillon/extension/QuillonCommand.h"
#include "quillon/planetary/PlanetaryEngines.h"

namespace quillon {

// The folder new outputs default to: the open document's folder without its trailing "/"
// ("/" itself for a document at the root), or the home folder for a document never saved.
std::string PlanetaryDefaultFolder(const std::shared_ptr<platform::Application>& application);

// Resets the extension's remembered output location when it is no usable workspace (see the
// head of this file).
void CheckRememberedLocation(const std::shared_ptr<platform::Application>& application,
                             clsExtension& extension);

// The instructions text of the two latitude dialogs.
extern const char* const kLatitudeInstructions;

class LatitudeCommand : public QuillonCommand {
 protected:
  LatitudeCommand(const CommandTexts& texts, bool toCentric);
  void Click() override;

 private:
  bool toCentric_;
};

class OGraphicToOCentric : public LatitudeCommand {
 public:
  OGraphicToOCentric();
};

class OCentricToOGraphic : public LatitudeCommand {
 public:
  OCentricToOGraphic();
};

class clsWrapBoundary : public QuillonCommand {
 public:
  clsWrapBoundary();

 protected:
  void Click() override;
};

}  // namespace quillon
