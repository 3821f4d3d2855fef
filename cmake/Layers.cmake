# The dependency rule of the code, checked when the build is configured.
#
# Every folder of platform/ and quillon/ belongs to one library target. A folder may include
# headers from (a) its own folder and (b) folders listed above it whose target its own target
# may use. The order of the list makes the folders a chain without cycles; the targets make the
# layers: nothing below platform_ui and quillon_ui sees Qt (they do not link it either), and
# nothing below quillon_ui sees a dialog, a window or a command.
# docs/architecture.md shows the same rule for readers.

set(QUILLON_TARGET_USES_platform_core       platform_core)
set(QUILLON_TARGET_USES_platform_data       platform_core platform_data)
set(QUILLON_TARGET_USES_platform_framework  platform_core platform_data platform_framework)
set(QUILLON_TARGET_USES_platform_ui         platform_core platform_data platform_framework platform_ui)
set(QUILLON_TARGET_USES_quillon_errors      platform_core quillon_errors)
set(QUILLON_TARGET_USES_quillon_geodesy     platform_core quillon_errors quillon_geodesy)
set(QUILLON_TARGET_USES_quillon_core        platform_core platform_data platform_framework
                                            quillon_errors quillon_geodesy quillon_core)
set(QUILLON_TARGET_USES_quillon_ui          platform_core platform_data platform_framework platform_ui
                                            quillon_errors quillon_geodesy quillon_core quillon_ui)

# folder, target; lowest first.
set(QUILLON_FOLDERS
  platform/core                platform_core
  platform/geometry            platform_core
  platform/spatialref          platform_core
  platform/geodatabase         platform_data
  platform/carto               platform_data
  platform/document            platform_data
  platform/framework           platform_framework
  platform/ui                  platform_ui
  platform/desktop             platform_ui
  quillon/errors               quillon_errors
  quillon/geodesy              quillon_geodesy
  quillon/util                 quillon_core
  quillon/output_datasets      quillon_core
  quillon/report               quillon_core
  quillon/progress             quillon_core
  quillon/records              quillon_core
  quillon/planetary            quillon_core
  quillon/calc_geometry        quillon_core
  quillon/conversion           quillon_core
  quillon/build_polygons       quillon_core
  quillon/graphics_to_features quillon_core
  quillon/graphic_tools        quillon_core
  quillon/resources            quillon_ui
  quillon/extension            quillon_ui
  quillon/dialogs              quillon_ui
  quillon/progress_ui          quillon_ui
  quillon/calc_geometry_ui     quillon_ui
  quillon/conversion_ui        quillon_ui
  quillon/build_polygons_ui    quillon_ui
  quillon/planetary_ui         quillon_ui
  quillon/graphics_to_features_ui quillon_ui
  quillon/graphic_tools_ui     quillon_ui
  quillon/about                quillon_ui
  quillon/startup              quillon_ui
)

function(quillon_check_layers)
  set(folders)
  set(targets)
  set(pairs ${QUILLON_FOLDERS})
  while(pairs)
    list(POP_FRONT pairs folder target)
    list(APPEND folders ${folder})
    list(APPEND targets ${target})
  endwhile()

  # Every folder that holds code must be in the list.
  foreach(root platform quillon)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${root}/*)
    foreach(child ${children})
      if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${child} AND NOT child IN_LIST folders)
        message(FATAL_ERROR "${child} is not in the folder list of cmake/Layers.cmake: "
                            "add it with its target at its place in the chain")
      endif()
    endforeach()
  endforeach()

  set(failures)
  list(LENGTH folders count)
  math(EXPR last "${count} - 1")
  foreach(index RANGE ${last})
    list(GET folders ${index} folder)
    list(GET targets ${index} target)
    set(uses ${QUILLON_TARGET_USES_${target}})
    file(GLOB sources ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
      file(STRINGS ${source} includes REGEX "^#include [\"<](platform|quillon)/[a-z_]+/")
      foreach(line ${includes})
        string(REGEX MATCH "(platform|quillon)/[a-z_]+" included "${line}")
        if(included STREQUAL folder)
          continue()
        endif()
        list(FIND folders ${included} includedIndex)
        if(includedIndex EQUAL -1)
          list(APPEND failures "${source}: ${included} is no folder of the code")
          continue()
        endif()
        list(GET targets ${includedIndex} includedTarget)
        if(includedIndex GREATER index)
          list(APPEND failures "${source}: ${folder} may not include ${included}, which lies above it")
        elseif(NOT includedTarget IN_LIST uses)
          list(APPEND failures "${source}: ${target} may not use ${includedTarget} (${included})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "Includes that break the layers (cmake/Layers.cmake):\n  ${text}")
  endif()
endfunction()
