# What keeps the build inside CI's budget (CONTRIBUTING.md, "Build budget"): ccache when it is
# installed, precompiled headers and unity builds. None of it changes what is built.

# ccache feeds one warm build to the next; CI has none and builds the same without it.
# -DCMAKE_CXX_COMPILER_LAUNCHER= (empty) turns it off, any other value replaces it.
if(NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ORVEK_CCACHE ccache)
  if(ORVEK_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ORVEK_CCACHE})
  endif()
endif()
# A precompiled header is built just before the sources that use it, and it hides the
# macros those sources see: ccache reuses such results only with these sloppiness settings.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  list(GET CMAKE_CXX_COMPILER_LAUNCHER 0 orvek_launcher)
  get_filename_component(orvek_launcher ${orvek_launcher} NAME)
  if(orvek_launcher STREQUAL "ccache")
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endif()

# Headers nearly every source of a target includes, parsed once per target instead of once
# per source. A source still includes what it uses: the build without them
# (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON) must keep working.
set(ORVEK_PCH_CORE
  <algorithm> <chrono> <functional> <map> <memory> <optional> <stdexcept> <string> <vector>
  <QByteArray> <QDateTime> <QDebug> <QFile> <QList> <QLoggingCategory> <QObject> <QPointer>
  <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QVariantMap>
  "${PROJECT_SOURCE_DIR}/src/json/ordered_json.h")
set(ORVEK_PCH_ASYNC <QCoroTask> <QCoroTimer> <QCoroSignal>)
set(ORVEK_PCH_QML <QGuiApplication> <QQmlEngine> <QtQml/qqmlregistration.h>)
set(ORVEK_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# orvek_precompile_headers(<target> <layer>...) with layers CORE, ASYNC, QML, TEST.
function(orvek_precompile_headers target)
  set(headers)
  foreach(layer IN LISTS ARGN)
    list(APPEND headers ${ORVEK_PCH_${layer}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Unity builds: the sources of a target are compiled in batches, one translation unit per batch,
# so the headers and templates they share are compiled once per batch. Helpers in anonymous
# namespaces share a batch with those of other files: give them names that say whose they are.
# -DORVEK_UNITY_BUILD=OFF compiles one source at a time (for a change that ccache should
# rebuild alone, or to find which file a clash comes from); both ways must build and pass.
option(ORVEK_UNITY_BUILD "Compile the large targets in batches of sources" ON)
# Each batch pays about five CPU seconds before its first line (loading the precompiled header
# and instantiating what it declares), so batches are large; 16 keeps a batch under a minute.
set(ORVEK_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")

function(orvek_unity_build target)
  if(ORVEK_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVEK_UNITY_BATCH_SIZE})
    # GCC warns about a class (a coroutine's frame, say) holding a file-local type unless it
    # is defined in the main source file; in a batch no source is the main file.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
