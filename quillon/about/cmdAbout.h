// cmdAbout: the About command. It follows the pattern of QuillonCommand ("Quillon_About",
// "About Quillon Tools", bitmap 120); its OnClick creates a new about box for the kept
// application, with the save count of the extension (none when the application holds no
// extension), shows it modally and drops it when the user has closed it.
#pragma once

#include "quillon/extension/Commands.h"
#include "quillon/extension/QuillonCommand.h"

namespace quillon {

class cmdAbout : public QuillonCommand {
 public:
  cmdAbout() : QuillonCommand(CommandTable::cmdAbout, false) {}

 protected:
  void Click() override;
};

}  // namespace quillon
