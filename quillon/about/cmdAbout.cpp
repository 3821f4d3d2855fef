#include "quillon/about/cmdAbout.h"

#include <cstdint>
#include <optional>

#include "quillon/extension/clsExtension.h"
#include "quillon/about/frmAbout.h"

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
