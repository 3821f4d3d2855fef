/*
 * Supplies the extended spheroid dialog's help: a fixed RTF text on planetocentric against
 * planetographic latitudes, and a constructor that builds the base dialog with its top area and
 * wires the help button to show that text. The text is rebuilt on each call. The click runs as a
 * top procedure of the dialog's module, so a failure goes to the error dialog and the dialog stays
 * as it was.
 */
#include "quillon/calc_geometry_ui/frmSpheroidOptionsExt.h"

#include <QPushButton>

#include "platform/framework/Application.h"

#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon {

// The lines are joined in order, each followed by CRLF, the last one (a single space) too, so the
// result always ends with " \r\n".
std::string SpheroidCentricHelpRtf() {
  static const char* const kLines[] = {
      R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fcharset0 Arial;}})",
      R"(\viewkind4\uc1\pard\f0\fs20 For this tool, the terms \b\i Planetocentric \b0\i0 (or \i Geocentric\i0 ) and \b\i Planetographic \b0\i0 (or \i Geographic\i0 , sometimes \i Geodetic\i0 ) refer to the method of defining Latitude values on the surface of the spheroid.)",
      R"(\par )",
      R"(\par Historically, latitude at a point on the earth has been determined by measuring the angle from the horizon at that point to some fixed reference point in space (the North Star, for example).  Technically, this method produces the angle between the Normal of the spheroid (i.e. the vector perpendicular to the surface of the spheroid) at that point.  Latitude coordinates produced by this method are referred to as \i Geographic\i0  (or \i Geodetic\i0 ) coordinates.)",
      R"(\par )",
      R"(\par An alternative method would be to use the center of the spheroid as a reference point, and define "Latitude" as the angle between a line connecting the spheroid center to the point on the surface, and another line connecting the spheroid center to a point on the spheroid equator.  Latitude coordinates produced by this method are referred to as \i Geocentric\i0  coordinates.)",
      R"(\par )",
      R"(\par Because the prefix "Geo" implies Earth-based measures, we have substituted the prefix "Planeto" to create more general terms.  \b\i Note:\b0\i0   Most earth-based projections and datums are Planetographic, while most extra-terrestrial datums are Planetocentric.)",
      R"(\par )",
      R"(\par \b\i Note:\b0\i0   Longitude values are unaffected by whether the data are Planetocentric or Planetographic.  The difference between Planetocentric and Planetographic latitude values depends on the flattening of the spheroid, where greater flattening leads to greater differences.  If the spheroid were a true sphere (with no flattening), then Planetocentric and Planetographic latitudes would be identical.)",
      R"(\par )",
      R"(\par Please refer to the manual for illustrations of these concepts.)",
      R"(\par })",
      " ",
  };
  std::string text;
  for (const char* line : kLines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// Passing true makes the base build the top area and help button and take the Ext module name;
// HelpButton returns that button for the connect.
frmSpheroidOptionsExt::frmSpheroidOptionsExt(QWidget* parent) : frmSpheroidOptions(parent, true) {
  connect(HelpButton(), &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
}

void frmSpheroidOptionsExt::cmdHelp_Click() {
  // Application() is the host handed over by SetArcApplication and nullptr before it; the report
  // gets its services, the help RTF and kCentricHelpCaption.
  ErrorHandling::RunProcedure({"cmdHelp_Click", Module(), ErrorHandling::Role::Top}, [&] {
    ShowReport(platform::ServicesOf(Application()), SpheroidCentricHelpRtf(), kCentricHelpCaption);
  });
}

}  // namespace quillon
