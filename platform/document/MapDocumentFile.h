// Reading and writing map documents: the ".qmap" file, a JSON text.
//
// The file holds, under "format" ("Quillon map document") and "version" (1): the maps, focus map
// first, each with its name, spatial reference (ESRI WKT; empty for none, so an unknown system
// is read back as none), layers (feature layers with display name, dataset path, workspace
// kind, class name, visibility, selected OIDs and field aliases; group layers with their
// members nested; raster, TIN and extended feature layers with their kind name, data path and
// validity), standalone tables, graphics container and the extent its view shows ("extent":
// [xmin, ymin, xmax, ymax], written only when one was set; a document without it shows its
// full extent); the page layout's graphics container; whether the layout view is active; and
// per extension persistence ID the ordered list of typed values ({"type":"double","value":3.0};
// types double, long, text, boolean, date ([year, month, day, hour, minute, second]) and empty;
// a NaN or infinite double is written as the text "NaN", "Infinity" or "-Infinity").
//
// Graphics: each element with its kinds, name, symbol, text, geometry and, for a group, its
// children; the container's selection as element positions in selection order. Geometry keeps
// true curves: paths and rings are lists of segments, each a line (from, to), a circularArc
// (center, from, to, ccw), an ellipticArc (center, semiMajor, minorMajorRatio, rotation,
// fromAngle, centralAngle) or a bezier (its four points). Coordinates are [x, y], with z and
// m appended when present ([x, y, z], [x, y, null, m]); NaN and infinite values are written as
// null (an empty value). A circular arc is rebuilt from its centre and end points, so its
// radius and angles can differ from the saved ones in the last bits. A path that has only a
// start point and no segment is written empty. Element geometries of a map take the map's
// spatial reference when read; group elements have no geometry of their own in the file.
//
// Members this program does not know are ignored when reading.
//
// Paths of data (workspace paths of feature layers and tables, data paths of the plain layer
// kinds): a path inside the document's folder (the folder itself included) is written relative
// to it ("data/roads.gdb", "."); any other path is written absolute. A relative path is first
// made absolute against the current folder. When reading, relative paths are resolved against
// the document's folder; every path read is absolute and lexically normal. The document's
// folder is that of its file: for a path that is a symbolic link, the folder of the file the
// link leads to.
//
// Validity after reading: a feature layer or table whose data cannot be opened is not Valid
// (nothing raises); a raster, TIN or extended feature layer is Valid when it was saved valid
// and its data path still exists.
#pragma once

#include <memory>
#include <string>

#include "platform/carto/MapDocument.h"

namespace platform {

// Writes the document to path atomically: a temporary file in the same folder is written,
// flushed and synced to disk, then renamed over the target. On any failure (missing folder,
// read-only folder or file, a folder in the way, disk full) raises platform::Error with a
// message naming the file and the reason; the old file is then left as it was and the
// temporary file removed. A path that is a symbolic link (or a chain of them) is followed: the
// file it leads to is replaced that way, in its own folder, and the link stays a link to it (a
// link to nothing creates its file; a link that cannot be read, or links in a loop, raise). The
// document itself is not changed (callers set its file path and clear its changed flag).
void SaveMapDocument(const MapDocument& document, const std::string& path);

// Reads a document. A file that does not exist raises FileNotFound; a malformed document (not
// JSON, a wrong "format" or "version", a missing member, a member of the wrong type or with a
// value out of range, an unknown kind or geometry type) raises InvalidArgument with a message
// naming the file, the JSON path of the bad member ("maps[0].layers[2].workspace") and the
// problem; a number beyond a double's range ("1e400") is such a value, named by its path and
// its text. The document read has its file path set to path and is not changed.
std::shared_ptr<MapDocument> LoadMapDocument(const std::string& path);

}  // namespace platform
