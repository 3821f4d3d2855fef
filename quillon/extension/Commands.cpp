/*
 * Defines the text table of every command as CommandTexts constants. Their fields, in order, are
 * the module name for failure locations, then Name, Caption, Tooltip, Message and the bitmap
 * resource number. QuillonCommand keeps a reference to one of these and returns its fields from
 * Name, Caption, Tooltip, Message and BitmapId, unless a subclass overrides the value methods.
 * Each constant must therefore exist for as long as any command that uses it. Every bitmap number
 * in this table is different.
 */
#include "quillon/extension/Commands.h"

namespace quillon {

namespace CommandTable {
// The class name is the same text as the kShapeItems entry "Quillon.clsConvertGeometry" after its
// "Quillon." prefix. The default CaptionValue passes the & in the caption to the host unchanged.
const CommandTexts clsConvertGeometry{
    "clsConvertGeometry",
    "Quillon_CalcGeometry",
    "C&alculate Geometry",
    "Calculate Geometry",
    "Calculate geometric attributes of data, including spherical area and spheroidal length...",
    117};
// Code referring to this entry must write CommandTable::clsConvertLabelpoint, while failure
// locations and the shape-menu item use the capital-P spelling.
const CommandTexts clsConvertLabelpoint{"clsConvertLabelPoint",  // the module's own spelling
                                        "Quillon_PolygonToLabelPoints",
                                        "Convert Polygons to La&bel Points",
                                        "Polygons to Label Points",
                                        "Extract label points within polygons...",
                                        112};
const CommandTexts clsConvertCentroid{"clsConvertCentroid",
                                      "Quillon_PolygonToCentroid",
                                      "Convert Shapes to &Centroids",
                                      "Shapes to Centroids",
                                      "Identify centroids of Polygons and Polylines...",
                                      113};
// The spherical and plain centroid commands have separate entries with different bitmap numbers,
// 119 and 113.
const CommandTexts clsConvertSphCentroid{"clsConvertSphCentroid",
                                         "Quillon_Spherical_Centroid",
                                         "Convert Features to &Spherical Centroids",
                                         "Features to Spherical Centroids",
                                         "Calculate centroid of feature draped over sphere...",
                                         119};
const CommandTexts clsShapesToVertices{
    "clsShapesToVertices",
    "Quillon_ShapesToVertices",
    "Convert Shapes to &Vertices",
    "Shapes to Vertices",
    "Convert Polylines and Polygons to Vertex Point shapefiles...",
    109};
const CommandTexts clsConvertToPolygon{
    "clsConvertToPolygon",   "Quillon_PolylineToPolygon",        "Convert &Polylines to Polygons",
    "Polylines to Polygons", "Convert Polylines to Polygons...", 111};
const CommandTexts clsConvertToPolyline{
    "clsConvertToPolyline",  "Quillon_PolygonToPolyline",        "Convert Polygons to Poly&lines",
    "Polygons to Polylines", "Convert Polygons to Polylines...", 110};
// These are the texts used when the command is available. kBuildPolygonDisabledCaption and
// kBuildPolygonDisabledTooltip are separate constants, not part of this entry, so returning them
// needs overrides of CaptionValue and TooltipValue rather than a change here.
const CommandTexts clsBuildPolygon{"clsBuildPolygon",
                                   "Quillon_BuildPolygon",
                                   "Buil&d Polygons from Polylines",
                                   "Similar to ArcInfo Build",
                                   "Build polygons based on the regions bounded by polylines...",
                                   121};
// Split has Group true in kShapeItems, so it starts a new group in the shape submenu, as the
// label-point entry does.
const CommandTexts clsConvertSplit{"clsConvertSplit",
                                   "Quillon_SplitMultipart",
                                   "Split &Multipart Features",
                                   "Split Multipart Features",
                                   "Split multipart features into single objects...",
                                   115};
const CommandTexts clsConvertJoin{"clsConvertJoin",
                                  "Quillon_JoinFeatures",
                                  "Combine &Features",
                                  "Combine Features",
                                  "Combine multiple features into a single multipart object...",
                                  116};
// The tooltip is empty, which is also what Tooltip() returns after a failure, so for the three
// geodesic commands the host sees the same answer in both cases.
const CommandTexts OGraphicToOCentric{"OGraphicToOCentric",
                                      "Quillon_OGraphic_OCentric",
                                      "O&Graphic to OCentric",
                                      "",
                                      "Convert a Planetographic (Geographic) Feature Class to a "
                                      "Planetocentric (Geocentric) Feature Class...",
                                      123};
const CommandTexts OCentricToOGraphic{"OCentricToOGraphic",
                                      "Quillon_OCentric_OGraphic",
                                      "O&Centric to OGraphic",
                                      "",
                                      "Convert a Planetocentric (Geocentric) Feature Class to a "
                                      "Planetographic (Geographic) Feature Class...",
                                      122};
// Its tooltip is empty like those of the other two geodesic entries; kGeodesicItems lists it last,
// with Group true.
const CommandTexts clsWrapBoundary{
    "clsWrapBoundary",
    "Quillon_WrapBoundary",
    "&Wrap Boundary",
    "",
    "Wrap a feature class around a particular range of longitude and latitude values...",
    124};
// This is the first item of kGraphicsItems. Its caption speaks of graphic elements while its name
// is "Quillon_MakeShapefile", and the host reads these through different methods, Caption() and
// Name().
const CommandTexts cmdNewShapefile{
    "cmdNewShapefile",
    "Quillon_MakeShapefile",
    "&Graphic Elements to Shapes",
    "Create New Shapefile",
    "Create new shapefile, either empty or by converting graphics...",
    101};
const CommandTexts clsSelGraphics{"clsSelGraphics",
                                  "Quillon_SelectGraphics",
                                  "Select Graphic Elements by &Type",
                                  "Select Graphic Elements by Type",
                                  "Select Graphics by Type or Name...",
                                  106};
// For this and the select, unselect, flip, zoom and name entries, the tooltip has the same words
// as the caption; only the caption carries the & marker.
const CommandTexts clsSelAllElements{
    "clsSelAllElements",           "Quillon_SelectAllGraphics",      "Select All Graphic &Elements",
    "Select All Graphic Elements", "Select All Graphic Elements...", 103};
const CommandTexts clsUnselElements{"clsUnselElements",
                                    "Quillon_UnselectAllGraphics",
                                    "&Unselect All Graphic Elements",
                                    "Unselect All Graphic Elements",
                                    "Unselect All Graphic Elements...",
                                    104};
const CommandTexts clsFlipGraphicSel{"clsFlipGraphicSel",
                                     "Quillon_FlipSelection",
                                     "&Flip Graphic Element Selection",
                                     "Flip Graphic Element Selection",
                                     "Flip Graphic Element Selection...",
                                     107};
const CommandTexts clsZoomToSelected{"clsZoomToSelected",
                                     "Quillon_ZoomSelGraphics",
                                     "&Zoom to Selected Graphic Elements",
                                     "Zoom to Selected Graphic Elements",
                                     "Zoom to Selected Graphic Elements...",
                                     105};
const CommandTexts clsNameGraphics{"clsNameGraphics",          "Quillon_NameGraphics",
                                   "&Name Graphic Elements",   "Name Graphic Elements",
                                   "Name Graphic Elements...", 108};
// The About caption has no & marker; this entry is the last item of kMenuItems, where it starts a
// group.
const CommandTexts cmdAbout{"cmdAbout",
                            "Quillon_About",
                            "About Quillon Tools",
                            "About Quillon Tools",
                            "About Quillon Tools, and Manual",
                            120};
}  // namespace CommandTable

}  // namespace quillon
