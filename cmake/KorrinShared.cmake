# What a running Korrin is made of: libkorrin_platform.so holds every platform layer, and
# libKR11ENT.so holds the add-in (common, connections, filling, model, host, addin). `korrin`,
# `Install` and the add-in link the platform library; nothing but the host's loader reaches the
# add-in. Both libraries are built from the objects of the static libraries the tests link, so a
# process that runs the programs holds one copy of each layer's state.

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
target_link_libraries(korrin_platform PUBLIC korrin_error Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql)
target_link_options(korrin_platform PRIVATE "LINKER:--no-undefined")

add_library(KR11ENT SHARED)
target_link_libraries(KR11ENT PRIVATE korrin_platform)
target_link_options(KR11ENT PRIVATE "LINKER:--no-undefined")
korrin_runs_from_bin(korrin_platform KR11ENT)
# The files the add-in looks for in its own folder (the notice slide its saves put first).
configure_file(${PROJECT_SOURCE_DIR}/resources/KRVNeeded.pptx ${KORRIN_BIN_DIR}/KRVNeeded.pptx COPYONLY)
# Made of objects already compiled (and moc'ed) in their own libraries.
set_target_properties(korrin_platform KR11ENT PROPERTIES AUTOMOC OFF)

# The bundle a library of this folder belongs to; "" for none.
function(korrin_bundle_of_folder out)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(folder MATCHES "^src/platform/")
    set(${out} korrin_platform PARENT_SCOPE)
  elseif(folder MATCHES "^src/")
    set(${out} KR11ENT PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# korrin_join_bundle(<static library>): its objects go into the bundle of its folder, and the
# bundle links what the library links outside Korrin. Runs at the end of the library's folder,
# after all its links are declared, where the imported targets it names are known.
function(korrin_join_bundle target)
  korrin_bundle_of_folder(bundle)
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
  if(bundle STREQUAL "korrin_platform")
    target_include_directories(korrin_platform INTERFACE $<TARGET_PROPERTY:${target},INTERFACE_INCLUDE_DIRECTORIES>)
  endif()
endfunction()
