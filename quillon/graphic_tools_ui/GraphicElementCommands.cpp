/*
 * Each of the six commands binds its command-table entry in its constructor and does its work in
 * Click. Four Click handlers pass the command's map document straight to a graphic tool; two build
 * their dialog, hand it the application and run it modally.
 */
#include "quillon/graphic_tools_ui/GraphicElementCommands.h"

#include "platform/core/Error.h"
#include "quillon/extension/Commands.h"
#include "quillon/graphic_tools/GraphicElementTools.h"
#include "quillon/graphic_tools_ui/frmNameElements.h"
#include "quillon/graphic_tools_ui/frmSelectGraphics.h"

namespace quillon {

namespace {

// The tools take the document by reference; the pointer goes through RequireObject with the
// description "the map document" before it is dereferenced.
platform::MapDocument& DocumentOf(const QuillonCommand& command) {
  return *platform::RequireObject(command.Document(), "the map document");
}

// The dialog lives on the stack and exec blocks until it closes, so its work is done before Click
// returns.
template <class Dialog>
void OpenDialog(const QuillonCommand& command) {
  Dialog dialog;
  dialog.SetArcApplication(command.Application());
  dialog.exec();
}

}  // namespace

clsSelGraphics::clsSelGraphics() : QuillonCommand(CommandTable::clsSelGraphics, false) {}
void clsSelGraphics::Click() { OpenDialog<frmSelectGraphics>(*this); }

clsSelAllElements::clsSelAllElements() : QuillonCommand(CommandTable::clsSelAllElements, false) {}
void clsSelAllElements::Click() { SelectAllGraphics(DocumentOf(*this)); }

clsUnselElements::clsUnselElements() : QuillonCommand(CommandTable::clsUnselElements, false) {}
void clsUnselElements::Click() { UnselectAllGraphics(DocumentOf(*this)); }

clsFlipGraphicSel::clsFlipGraphicSel() : QuillonCommand(CommandTable::clsFlipGraphicSel, false) {}
void clsFlipGraphicSel::Click() { FlipGraphicSelection(DocumentOf(*this)); }

clsZoomToSelected::clsZoomToSelected() : QuillonCommand(CommandTable::clsZoomToSelected, false) {}
void clsZoomToSelected::Click() { ZoomToSelectedGraphics(DocumentOf(*this)); }

clsNameGraphics::clsNameGraphics() : QuillonCommand(CommandTable::clsNameGraphics, false) {}
void clsNameGraphics::Click() { OpenDialog<frmNameElements>(*this); }

}  // namespace quillon
