# Include paths per library. Sources include across layers as "platform/registry/Registry.h" or
# "common/Globals.h". Each library publishes only its own headers under that prefix, through links
# in the build tree, so a layer that includes a header of a library it does not link fails to
# build, also where one folder holds two libraries (its headless part and its windows).

# korrin_publish_headers(<target> <prefix>): <prefix>/X.h names the header X.h of this target.
function(korrin_publish_headers target prefix)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Afresh at every configure: a header the library no longer holds is no longer published.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${prefix})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(header ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${root}/${prefix}/${name} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  korrin_check_headers(${target})
  # Joins its shared bundle once the folder has declared every link (KorrinShared.cmake).
  cmake_language(EVAL CODE "cmake_language(DEFER CALL korrin_join_bundle [[${target}]])")
endfunction()

# korrin_check_headers(<target>): with the tests, every header of the library is compiled on its
# own against what the library links, so none depends on what its includer happened to include.
function(korrin_check_headers target)
  if(NOT KORRIN_TESTS)
    return()
  endif()
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(checks)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.h$")
      get_filename_component(header ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      get_filename_component(name ${source} NAME_WE)
      set(check ${CMAKE_CURRENT_BINARY_DIR}/header_check/${name}.cpp)
      file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${header}\"\n")
      list(APPEND checks ${check})
    endif()
  endforeach()
  if(checks)
    add_library(${target}_header_check OBJECT ${checks})
    set_target_properties(${target}_header_check PROPERTIES AUTOMOC OFF)
    target_link_libraries(${target}_header_check PRIVATE ${target})
  endif()
endfunction()
