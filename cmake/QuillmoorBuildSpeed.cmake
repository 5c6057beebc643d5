# Most of a compilation here is reading Qt's, the standard library's and nlohmann/json's
# headers. Every target reads them from a precompiled header of its kind, built once and
# shared, and compiles its sources in batches of a few files (unity builds), so that the
# project's own headers and the templates they instantiate are handled once a batch.

option(QUILLMOOR_UNITY_BUILD "Compile each target's sources in batches" ON)
option(QUILLMOOR_PRECOMPILED_HEADERS "Share precompiled system headers between targets" ON)
set(CMAKE_UNITY_BUILD ${QUILLMOOR_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
# moc needs only the sources, not the dependencies compiled: let it run at once.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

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
# <kind> (CORE, WIDGETS, TESTS) itself; later targets with the same compile options take
# them over with quillmoor_shared_headers.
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
