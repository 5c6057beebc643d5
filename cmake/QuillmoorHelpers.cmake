# Every library folder compiles all of its sources; new files need no CMake edit.
function(quillmoor_sources out_var dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.hpp")
  set(${out_var} ${_srcs} PARENT_SCOPE)
endfunction()

# The layers are held by the include paths: each library sees the source tree only
# through a folder of symbolic links to what it may include, so an include of anything
# else fails to compile. quillmoor_layer(<name> <entry>...) makes that folder
# (${CMAKE_BINARY_DIR}/layers/<name>) and returns it in QM_LAYER_<name>. An entry is a
# path relative to the source root: a file, or a folder (linked whole).
function(quillmoor_layer name)
  set(_root "${CMAKE_BINARY_DIR}/layers/${name}")
  set(_wanted "")
  foreach(_entry IN LISTS ARGN)
    set(_link "${_root}/${_entry}")
    list(APPEND _wanted "${_link}")
    get_filename_component(_parent "${_link}" DIRECTORY)
    file(MAKE_DIRECTORY "${_parent}")
    if(NOT IS_SYMLINK "${_link}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${_entry}" "${_link}" SYMBOLIC)
    endif()
  endforeach()
  # Links to files that are gone, or no longer allowed, go.
  file(GLOB_RECURSE _present LIST_DIRECTORIES false "${_root}/*")
  foreach(_link IN LISTS _present)
    # A file reached through a linked folder is not a link of ours.
    if(IS_SYMLINK "${_link}" AND NOT _link IN_LIST _wanted)
      file(REMOVE "${_link}")
    endif()
  endforeach()
  set(QM_LAYER_${name} "${_root}" PARENT_SCOPE)
endfunction()

# Header files directly in `dir` (relative to the source root), minus `EXCLUDE` names,
# as layer entries.
function(quillmoor_headers out_var dir)
  cmake_parse_arguments(_arg "" "" "EXCLUDE" ${ARGN})
  file(GLOB _headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${dir}/*.hpp")
  foreach(_excluded IN LISTS _arg_EXCLUDE)
    list(REMOVE_ITEM _headers "${dir}/${_excluded}")
  endforeach()
  set(${out_var} ${_headers} PARENT_SCOPE)
endfunction()
