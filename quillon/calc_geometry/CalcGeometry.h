// CalcGeometry: the Calculate Geometry driver (module "modCalcGeometry"). The Calculate Geometry
// command calls it once per run with the request the dialog stored, and shows the text it
// returns in the report viewer.
//
// A run first refuses, before anything is changed: a layer whose class lies in a compressed
// file geodatabase (an RTF refusal, even while the editor is editing), a host whose editor is
// editing, a class that cannot be written outside an edit session (CanEditWOEditSession: a
// read-only dataset, or one registered as versioned), semi-axes that make no sound spheroid
// when a requested measure is taken on the spheroid or its sphere (SpheroidAxesProblem: "FUNCTION
// FAILED:  " <problem> "  Nothing was changed."); the last three return plain text. Then it
// prepares the result fields (PrepareResultFields), which may end the run with its own text.
// The progress dialog is shown for more than 1000 records, or more than 10 when a spherical
// area or centroid, a spheroidal length, perimeter or midpoint or a multipoint's spheroidal
// centroid is requested (the spheroidal azimuths do not lower the threshold). The shape loop
// of the class's shape type writes the values (CalcGeometryPoint, CalcGeometryMultipoint,
// CalcGeometryPolyline, CalcGeometryPolygon), an open attribute table of the layer is
// refreshed, and the RTF report is returned: title "Geometry Calculation Successful:", the
// layer, "Contains <n> <shape word>", all or selected features with the run's record count,
// the spatial reference, the numbered field report, the spheroid block (always), the loop's
// problems text (stop line, empty features, failed calculations) and the time block. Names
// from data and users are RTF-escaped.
//
// Any other failure is reported by the error convention as a top procedure ("CalcGeometry
// modCalcGeometry"); fields added and values written before it stay (there is no undo). A
// failure before the record loop returns empty text; one in the loop (a value its field cannot
// hold, a feature that cannot be stored) returns the report titled "!!!  Geometry Calculation
// Failed  !!!" whose "Run Stopped" note says how many features were written and in which
// fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/Dataset.h"
#include "quillon/calc_geometry/CalcGeometryLoop.h"
#include "quillon/calc_geometry/GeometryOptions.h"

namespace platform {
class Application;
struct UiServices;
}  // namespace platform

namespace quillon {

// The run (see the head of this file). The record's requests are renamed where fields were
// substituted. The shape loop reports its progress to a sink made by `progress`.
std::string CalcGeometry(GeometryOptions& options,
                         const std::shared_ptr<platform::Application>& application,
                         const ProgressSinkFactory& progress);

// True when the class may be written outside an edit session and is not registered as
// versioned. A table that is not a feature class offers no such information: a failure,
// reported as an inner procedure.
bool CanEditWOEditSession(const platform::TablePtr& table);

// The requested result names in request order, duplicates kept: per request its first name when
// that field box is in use, then its second name when that one is; boxes outside 1 to 11 give
// nothing.
std::vector<std::string> RequestedFieldNames(const GeometryOptions& options);

// What kind of field `name` is ("text", "date", "blob", ...) when the class has it as an editable
// field of a type that is not a number: such a field never takes a measure. Empty text when the
// class lacks the field, when it is numeric, and when it cannot be edited (PrepareResultFields
// gives that one a substitute). Names are compared without regard to letter case.
std::string NonNumericFieldKind(const platform::FeatureClass& featureClass,
                                const std::string& name);

// The result fields of a run on the class. The requested names are the requests' first names, and
// second names, whose field boxes are in use (FieldBoxInUse), in request order. A name the class
// lacks is added as a double field (precision 16, scale 12). A field is created with exactly its
// requested name or not at all: when the format refuses a name (a shapefile name of more than 10
// characters, a character the format cannot hold, a reserved word), the message box "Failed to add
// field '<name>' to Feature Layer <layer>!  Bailing out..." (with the format's reason on a
// following line) is shown and "Failed to add field '<name>' to Feature Layer <layer>!" is returned
// before any feature is touched; fields added for earlier names stay. A name whose field cannot be
// edited (an OID or shape field, a geodatabase's Shape_Length or Shape_Area) gets one substitute
// field per distinct name (names compared without regard to letter case): the last 10 characters of
// the name followed by a counter that starts at 2 and goes on through the run until a free name is
// found (Plan_Area -> Plan_Area2, then Sph_Area -> Sph_Area3; Elevation1 -> levation12). An
// information box names both, and every request naming the field (letter case ignored) is renamed
// to the substitute in the record. resultFieldIndex then maps every result name (letter case
// ignored) to its field's position. Returns empty text unless a field could not be made; other
// failures raise.
//
// Before all that, a name whose field exists as an editable field that holds no number
// (NonNumericFieldKind) stops the run before anything is changed: the message box "Field
// '<name>' of Feature Layer <layer> is a <kind> field and cannot hold a measure!  Bailing
// out..." ("an XML field") is shown and the same text without "  Bailing out..." is returned.
std::string PrepareResultFields(const platform::UiServices& services, GeometryOptions& options,
                                platform::FeatureClass& featureClass, const std::string& layerName,
                                ResultFieldIndex& resultFieldIndex);

}  // namespace quillon
