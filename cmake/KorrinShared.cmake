# What a running Korrin is made of, in shared libraries split by what they link, so that a road
# loads only the layers it runs:
#   libkorrin_platform.so      the platform layers without a screen (Qt Core and Sql)
#   libkorrin_platform_gui.so  the dialog toolkit, button faces and the desktop's opener (Widgets)
#   libKR11ENT_headless.so     the add-in's layers without windows and the headless commands
#   libKR11ENT.so              the add-in as the host loads it: its windows, pages, dialogs, show
#                              engine and host, over the headless library
#   libkorrin_window.so        the host program's windows, the slide renderer and the media players
# `korrin refresh` loads the headless library and the platform library alone; the host program
# loads its window library at run time when it opens a window, and the add-in through the loader.
# `korrin`, `Install` and the libraries link the platform library; nothing but the host's loader
# and the headless commands reach the add-in. The libraries are built from the objects of the
# static libraries the tests link, so a process that runs the programs holds one copy of each
# layer's state.

set(KORRIN_BIN_DIR ${CMAKE_BINARY_DIR}/bin)

# korrin_runs_from_bin(<target>...): into build/bin, finding its neighbours there at run time,
# wherever the folder is moved.
function(korrin_runs_from_bin)
  set_target_properties(${ARGN} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${KORRIN_BIN_DIR}
    LIBRARY_OUTPUT_DIRECTORY ${KORRIN_BIN_DIR}
    BUILD_RPATH_USE_ORIGIN ON)
endfunction()

add_library(korrin_platform SHARED)
target_link_libraries(korrin_platform PUBLIC korrin_error Qt6::Core Qt6::Sql)
add_library(korrin_platform_gui SHARED)
target_link_libraries(korrin_platform_gui PUBLIC korrin_platform Qt6::Gui Qt6::Widgets)
add_library(KR11ENT_headless SHARED)
target_link_libraries(KR11ENT_headless PRIVATE korrin_platform)
add_library(KR11ENT SHARED)
target_link_libraries(KR11ENT PRIVATE KR11ENT_headless korrin_platform_gui korrin_platform)
add_library(korrin_window SHARED)
target_link_libraries(korrin_window PRIVATE korrin_platform_gui korrin_platform)
set(KORRIN_BUNDLES korrin_platform korrin_platform_gui KR11ENT_headless KR11ENT korrin_window)
foreach(bundle IN LISTS KORRIN_BUNDLES)
  target_link_options(${bundle} PRIVATE "LINKER:--no-undefined")
endforeach()
korrin_runs_from_bin(${KORRIN_BUNDLES})
# The files the add-in looks for in its own folder (the notice slide its saves put first).
configure_file(${PROJECT_SOURCE_DIR}/resources/KRVNeeded.pptx ${KORRIN_BIN_DIR}/KRVNeeded.pptx COPYONLY)
# Made of objects already compiled (and moc'ed) in their own libraries.
set_target_properties(${KORRIN_BUNDLES} PROPERTIES AUTOMOC OFF)

# The bundle a library of this folder belongs to; "" for none. A folder split by what it links
# names its part with windows "<layer>_gui".
function(korrin_bundle_of target out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder STREQUAL "src/platform/render")
    # Only the host program's windows draw slides.
    set(bundle korrin_window)
  elseif(folder MATCHES "^src/platform/" AND target MATCHES "_gui$")
    set(bundle korrin_platform_gui)
  elseif(folder MATCHES "^src/platform/")
    set(bundle korrin_platform)
  elseif(folder MATCHES "^src/(engine|dialogs|pages|host)$" OR target MATCHES "_gui$" OR target STREQUAL "korrin_addin")
    set(bundle KR11ENT)
  elseif(folder MATCHES "^src/")
    set(bundle KR11ENT_headless)
  else()
    set(bundle "")
  endif()
  set(${out} ${bundle} PARENT_SCOPE)
endfunction()

# korrin_join_bundle(<static library>): its objects go into the bundle of its folder, and the
# bundle links what the library links outside Korrin. Runs at the end of the library's folder,
# after all its links are declared, where the imported targets it names are known.
function(korrin_join_bundle target)
  korrin_bundle_of(${target} bundle)
  get_target_property(kind ${target} TYPE)
  if(NOT bundle OR NOT kind STREQUAL "STATIC_LIBRARY")
    return()
  endif()
  target_sources(${bundle} PRIVATE $<TARGET_OBJECTS:${target}>)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(link AND NOT link MATCHES "^korrin_")
      target_link_libraries(${bundle} PRIVATE ${link})
    endif()
  endforeach()
  if(bundle MATCHES "^korrin_platform")
    target_include_directories(${bundle} INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
endfunction()

# Once every folder has joined: the libraries of the headless road link no library that draws.
function(korrin_check_headless_bundles)
  foreach(bundle korrin_platform KR11ENT_headless)
    get_target_property(links ${bundle} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link MATCHES "^Qt6::(Gui|Widgets|OpenGL|Svg|Charts|Multimedia)")
        message(FATAL_ERROR "${bundle} would link ${link}: a library of the headless road links Qt Core "
                            "and Sql only; its part that draws belongs in a <layer>_gui library")
      endif()
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL korrin_check_headless_bundles)
