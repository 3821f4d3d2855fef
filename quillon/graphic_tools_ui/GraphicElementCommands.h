// The six graphic element commands of the graphics submenu. Four act at once on the focus map's
// graphics (GraphicElementTools.h): select all, unselect all, flip the selection, zoom to the
// selection. Two open their dialog with the application and show it modally; the dialog does the
// whole job: select by type (frmSelectGraphics) and name graphic elements (frmNameElements).
// Every command is enabled always; a failure ends the click (reported under "ICommand_OnClick"
// in the class's module).
#pragma once

#include "quillon/extension/QuillonCommand.h"

namespace quillon {

#define QUILLON_GRAPHIC_COMMAND(Class) \
  class Class : public QuillonCommand {  \
   public:                               \
    Class();                             \
                                         \
   protected:                            \
    void Click() override;               \
  };

QUILLON_GRAPHIC_COMMAND(clsSelGraphics)
QUILLON_GRAPHIC_COMMAND(clsSelAllElements)
QUILLON_GRAPHIC_COMMAND(clsUnselElements)
QUILLON_GRAPHIC_COMMAND(clsFlipGraphicSel)
QUILLON_GRAPHIC_COMMAND(clsZoomToSelected)
QUILLON_GRAPHIC_COMMAND(clsNameGraphics)

#undef QUILLON_GRAPHIC_COMMAND

}  // namespace quillon
