# Runs the build's include check on SOURCES as sources of the layer folder LAYER, with the
# arrows of cmake/Layers.cmake. Called by check-layers with ROOT, LAYER, SOURCES and STAMP.
include(${ROOT}/cmake/Layers.cmake)
set(ALLOW ${QUORVEX_LAYER_${LAYER}_ALLOW})
set(SYSTEM ${QUORVEX_LAYER_${LAYER}_SYSTEM})
if(NOT ALLOW)
    message(FATAL_ERROR "no layer folder ${LAYER} in cmake/Layers.cmake")
endif()
if(NOT SYSTEM)
    set(SYSTEM none)
endif()
include(${ROOT}/cmake/CheckLayerIncludes.cmake)
