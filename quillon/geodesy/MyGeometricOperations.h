// The geodesic and spheroidal geometry library (module MyGeometricOperations): angles and
// shared constants, sphere and spheroid coordinates, Vincenty geodesics, spherical areas and
// centroids, spheroidal polyline measures and polygon perimeters, multipoint centroids and
// polygon outlines, and the densification of true curves.
#pragma once

#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/CentroidsAndOutlines.h"
#include "quillon/geodesy/Coordinates.h"
#include "quillon/geodesy/CurveDensify.h"
#include "quillon/geodesy/PolygonPerimeter.h"
#include "quillon/geodesy/PolylineMeasures.h"
#include "quillon/geodesy/SphericalArea.h"
#include "quillon/geodesy/Vincenty.h"
