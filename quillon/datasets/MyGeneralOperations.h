// Module MyGeneralOperations: the general operations the dialogs and engines share. Include
// this header for all of them; each group has its own header.
#pragma once

#include "quillon/datasets/MyGeneralOperations_Create.h"
#include "quillon/datasets/MyGeneralOperations_Layers.h"
#include "quillon/datasets/MyGeneralOperations_Module.h"
#include "quillon/datasets/MyGeneralOperations_Names.h"
#include "quillon/datasets/MyGeneralOperations_Numbers.h"
#include "quillon/datasets/MyGeneralOperations_Time.h"
#include "quillon/datasets/MyGeneralOperations_Utilities.h"
#include "quillon/datasets/MyGeneralOperations_Workspaces.h"
