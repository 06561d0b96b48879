# The layers of the code base: which folders each layer folder may include, and the
# functions that make a layer's target and check its includes. Used by src/ and by the front
# ends in the top CMakeLists.txt.

# The layers' folders and what each may include: the allowed folders of its quoted includes,
# and which system's API headers it may include (none, posix, qt, windows or any).
set(QUORVEX_LAYER_texts_ALLOW texts)
set(QUORVEX_LAYER_platform_ALLOW platform texts)
set(QUORVEX_LAYER_platform/posix_ALLOW platform/posix platform texts)
set(QUORVEX_LAYER_platform/win32_ALLOW platform/win32 platform texts)
set(QUORVEX_LAYER_settings_ALLOW settings platform texts)
set(QUORVEX_LAYER_domain_ALLOW domain settings platform texts)
set(QUORVEX_LAYER_framework_ALLOW framework res platform texts)
set(QUORVEX_LAYER_res_ALLOW res framework platform texts)
set(QUORVEX_LAYER_ui_ALLOW ui framework res platform texts)
set(QUORVEX_LAYER_protect_ALLOW protect domain settings ui framework res platform texts)
set(QUORVEX_LAYER_hosts_ALLOW hosts protect domain settings ui framework res platform texts)
set(QUORVEX_LAYER_access_ALLOW access protect domain settings ui framework res platform texts)
set(QUORVEX_LAYER_app_ALLOW app access hosts protect domain settings ui framework res platform
                            texts)
set(QUORVEX_LAYER_framework/headless_ALLOW framework/headless framework res platform texts)
set(QUORVEX_LAYER_framework/qt_ALLOW framework/qt framework ui res platform texts)
set(QUORVEX_LAYER_framework/win32_ALLOW framework/win32 framework ui res platform/win32 platform
                                        texts)
set(QUORVEX_LAYER_main/qt_ALLOW main/qt framework/qt app access hosts protect domain settings ui
                                framework res platform texts)
set(QUORVEX_LAYER_main/win32_ALLOW main/win32 framework/win32 platform/win32 app access hosts
                                   protect domain settings ui framework res platform texts)
set(QUORVEX_LAYER_platform/posix_SYSTEM posix)
set(QUORVEX_LAYER_platform/win32_SYSTEM windows)
set(QUORVEX_LAYER_framework/qt_SYSTEM qt)
set(QUORVEX_LAYER_main/qt_SYSTEM qt)
set(QUORVEX_LAYER_framework/win32_SYSTEM windows)
set(QUORVEX_LAYER_main/win32_SYSTEM windows)

# Where a folder's sources are: src/ for all but res/, which is at the project's root.
function(quorvex_folder_path folder out)
    if(folder STREQUAL "res")
        set(${out} ${PROJECT_SOURCE_DIR}/res PARENT_SCOPE)
    else()
        set(${out} ${PROJECT_SOURCE_DIR}/src/${folder} PARENT_SCOPE)
    endif()
endfunction()

# The target sees only the folders its layer folders may use: it gets an include folder of
# its own in the build tree that links to just those source folders, so an include against
# the arrows does not compile. (A folder's subfolders come with it; the check below keeps
# them out where they are not allowed.)
function(quorvex_layer_includes target)
    set(dir ${PROJECT_BINARY_DIR}/layers/${target})
    file(MAKE_DIRECTORY ${dir})
    set(visible)
    foreach(folder ${ARGN})
        list(APPEND visible ${QUORVEX_LAYER_${folder}_ALLOW})
    endforeach()
    list(REMOVE_DUPLICATES visible)
    foreach(folder ${visible})
        string(REGEX REPLACE "/.*" "" top ${folder})
        quorvex_folder_path(${top} path)
        if(EXISTS ${path} AND NOT EXISTS ${dir}/${top})
            file(CREATE_LINK ${path} ${dir}/${top} COPY_ON_ERROR SYMBOLIC)
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${dir})
    else()
        target_include_directories(${target} PUBLIC ${dir})
    endif()
endfunction()

# The sources of each layer folder may include only what its arrows allow (checked on every
# build, as the include folder above does not keep out subfolders or system headers such as
# windows.h or Qt's).
function(quorvex_layer_check target)
    foreach(folder ${ARGN})
        string(REPLACE "/" "_" name ${folder})
        set(stamp ${PROJECT_BINARY_DIR}/layers/${target}-${name}.checked)
        quorvex_folder_path(${folder} path)
        file(GLOB sources CONFIGURE_DEPENDS ${path}/*.h ${path}/*.cpp)
        set(system ${QUORVEX_LAYER_${folder}_SYSTEM})
        if(NOT system)
            set(system none)
        endif()
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DLAYER=${folder} "-DSOURCES=${sources}"
                    "-DALLOW=${QUORVEX_LAYER_${folder}_ALLOW}" -DSYSTEM=${system}
                    -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
            DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake
            COMMENT "Checking the includes of ${folder}" VERBATIM)
        add_custom_target(${target}_${name}_includes DEPENDS ${stamp})
        add_dependencies(${target} ${target}_${name}_includes)
    endforeach()
endfunction()

# A layer target made of the sources of its folders, with its include folder and checks.
function(quorvex_layer target)
    set(sources)
    foreach(folder ${ARGN})
        quorvex_folder_path(${folder} path)
        file(GLOB found CONFIGURE_DEPENDS ${path}/*.cpp)
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${target} STATIC ${sources})
        quorvex_warnings(${target})
    else()
        add_library(${target} INTERFACE)
    endif()
    quorvex_layer_includes(${target} ${ARGN})
    quorvex_layer_check(${target} ${ARGN})
endfunction()

# Layer targets with sources use PUBLIC include folders; INTERFACE ones (no sources) must
# use INTERFACE.
macro(quorvex_link target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(${target} INTERFACE ${ARGN})
    else()
        target_link_libraries(${target} PUBLIC ${ARGN})
    endif()
endmacro()

