// frmSpheroidOptionsExt: the modal dialog " Advanced Geometry Parameters:" of the Calculate
// Geometry dialog: the spheroid dialog of frmSpheroidOptions.h with a top area in which the
// user says whether the data's latitudes are planetographic (optGraphic, selected at every
// hand-over) or planetocentric (optCentric), and a help button (cmdHelp) that shows the
// explanation of the two terms (SpheroidCentricHelpRtf, five paragraphs in Arial 10 points)
// in a modal report window captioned "Planetocentric vs. Planetographic:". OK also writes
// clsExtension::CurrentSpheroidGeocentric (True when optCentric is selected). Failures are
// reported under the module "frmSpheroidOptionsExt".
#pragma once

#include <string>

#include "quillon/calc_geometry_ui/frmSpheroidOptions.h"

namespace quillon {

inline constexpr const char* kSpheroidOptionsExtCaption = " Advanced Geometry Parameters:";
inline constexpr const char* kCentricHelpCaption = "Planetocentric vs. Planetographic:";

// The help text: fourteen RTF lines, each followed by CR LF.
std::string SpheroidCentricHelpRtf();

class frmSpheroidOptionsExt : public frmSpheroidOptions {
 public:
  explicit frmSpheroidOptionsExt(QWidget* parent = nullptr);

  // Shows the help text modally; the dialog stays as it was.
  void cmdHelp_Click();
};

}  // namespace quillon
