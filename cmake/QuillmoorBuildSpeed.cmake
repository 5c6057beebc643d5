# Most of a compilation here is reading Qt's, the standard library's and nlohmann/json's
# headers: some 8 CPU seconds a file, precompiled or not. Every target reads them from a
# precompiled header of its kind, built once and shared, and compiles its sources in
# large batches (unity builds), so that these headers, the project's own and the
# templates they instantiate are handled once a batch.

option(QUILLMOOR_UNITY_BUILD "Compile each target's sources in batches" ON)
option(QUILLMOOR_PRECOMPILED_HEADERS "Share precompiled system headers between targets" ON)
set(CMAKE_UNITY_BUILD ${QUILLMOOR_UNITY_BUILD})
# Counted in files, moc's output included: about one for each source with a header.
set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
# moc runs through quillmoor_moc below; AUTOMOC only where a source file declares a
# meta-object, and then without waiting for the dependencies.
set(CMAKE_AUTOMOC OFF)
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

# clang records the time of every header in a precompiled header, and ccache will not
# serve one whose headers (cmake_pch.hxx, written anew in every build tree) have a new
# time, nor anything compiled with it: without this a fresh clone compiled all again.
if(QUILLMOOR_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

set(QM_PCH_CORE
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional> <limits> <map>
  <memory> <mutex> <optional> <string> <string_view> <utility> <variant> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject> <QSet> <QString>
  <QStringList> <QStringView> <QUuid> <nlohmann/json.hpp>)
set(QM_PCH_WIDGETS ${QM_PCH_CORE}
  <QAbstractButton> <QApplication> <QColor> <QElapsedTimer> <QHBoxLayout> <QImage> <QKeyEvent> <QLabel>
  <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath> <QPointer> <QScrollArea> <QTimer> <QVBoxLayout>
  <QWidget>)
set(QM_PCH_TESTS ${QM_PCH_WIDGETS} <QSignalSpy> <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>)

# quillmoor_precompiled_headers(<target> <kind>): the target precompiles the headers of
# <kind> (CORE, WIDGETS, TESTS) itself; later targets take them over with
# quillmoor_shared_headers when their compile options differ at most by macros those
# headers never read (QT_DBUS_LIB). Each GCC copy is some 190 MB on disk.
function(quillmoor_precompiled_headers target kind)
  if(QUILLMOOR_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${QM_PCH_${kind}})
  endif()
endfunction()

function(quillmoor_shared_headers target from)
  if(QUILLMOOR_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# quillmoor_header_owner(<name> <kind> <libraries>...): a target that only precompiles the
# headers of <kind> for programs that link exactly <libraries>, which then reuse them.
function(quillmoor_header_owner name kind)
  set(_source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_source})
    file(WRITE ${_source} "")
  endif()
  add_library(${name} OBJECT ${_source})
  target_link_libraries(${name} PRIVATE ${ARGN})
  quillmoor_precompiled_headers(${name} ${kind})
endfunction()

# moc is run on each header of a target by a rule of our own rather than by AUTOMOC, for
# two reasons. Without include paths moc reads only the header itself (with them it read
# most of Qt for every header, 1-2 s each); the class declarations it needs are all there.
# And its output is an ordinary source placed right after the header's own source, so it
# shares that file's unity batch instead of being a file of its own that loads the
# precompiled headers once more. In a unity build every header is run, so a class that
# gains Q_OBJECT needs no new configure (moc leaves the others empty, which costs nothing
# in a batch); without one, only headers that declare a meta-object when configured.
function(quillmoor_moc target)
  get_target_property(_sources ${target} SOURCES)
  foreach(_source IN LISTS _sources)
    if(_source MATCHES "\\.cpp$")
      file(STRINGS ${_source} _meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \".*moc")
      if(_meta)
        # A meta-object in a source file: AUTOMOC knows what that file includes.
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        return()
      endif()
    endif()
  endforeach()
  get_target_property(_source_dir ${target} SOURCE_DIR)
  get_target_property(_unity ${target} UNITY_BUILD)
  set(_ordered "")
  foreach(_source IN LISTS _sources)
    list(APPEND _ordered ${_source})
    if(NOT _source MATCHES "\\.hpp$")
      continue()
    endif()
    if(NOT _unity)
      file(STRINGS ${_source} _meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(NOT _meta)
        continue()
      endif()
    endif()
    get_filename_component(_header ${_source} ABSOLUTE BASE_DIR ${_source_dir})
    file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_header})
    get_filename_component(_rel_dir ${_rel} DIRECTORY)
    get_filename_component(_name ${_rel} NAME_WE)
    set(_out ${CMAKE_CURRENT_BINARY_DIR}/moc/${target}/${_rel_dir}/moc_${_name}.cpp)
    add_custom_command(OUTPUT ${_out} COMMAND Qt6::moc -nn ${_header} -o ${_out} DEPENDS ${_header} Qt6::moc
      COMMENT "moc ${_rel}" VERBATIM)
    list(APPEND _ordered ${_out})
  endforeach()
  set_target_properties(${target} PROPERTIES SOURCES "${_ordered}")
endfunction()

# Test code is compiled at -O1: -O2 took a third longer to compile it, and it runs only
# once a build. The code under test keeps its own optimisation.
function(quillmoor_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O1>)
endfunction()
