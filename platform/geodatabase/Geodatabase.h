// The data layer of the host: workspaces, datasets, fields, rows, cursors and selection sets
// over GDAL/OGR. Include this one header.
#pragma once

#include "platform/geodatabase/Cursor.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/Field.h"
#include "platform/geodatabase/Row.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/geodatabase/Workspace.h"
