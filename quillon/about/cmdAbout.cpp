/*
 * Runs the About command: reads the save count from the application's Quillon extension when both
 * exist, then shows the about box with it.
 */
#include "quillon/about/cmdAbout.h"

#include <cstdint>
#include <optional>

#include "quillon/about/frmAbout.h"
#include "quillon/extension/clsExtension.h"

namespace quillon {

void cmdAbout::Click() {
  std::optional<std::int32_t> numTimesSaved;
  if (Application()) {
    if (auto extension = FindQuillonExtension(*Application()))
      numTimesSaved = extension->GetNumTimesSaved();
  }
  ShowAboutBox(Application(), numTimesSaved);
}

}  // namespace quillon
