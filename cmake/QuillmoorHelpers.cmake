# Every library folder compiles all of its sources; new files need no CMake edit.
function(quillmoor_sources out_var dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.hpp")
  set(${out_var} ${_srcs} PARENT_SCOPE)
endfunction()
