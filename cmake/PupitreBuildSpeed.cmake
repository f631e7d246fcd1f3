# Build speed: a compiler cache when one is installed, sources compiled in batches, precompiled
# headers for the targets whose sources all parse the same heavy headers (GoogleTest,
# nlohmann/json, Qt) where no cache serves, and lld.

# ccache, unless the build names a launcher of its own. Its cache lives outside the build tree
# (~/.cache/ccache by default), so a fresh clone on the same machine reuses it. Hits across
# precompiled headers need its sloppiness "pch_defines,time_macros" (./run sets it).
option(PUPITRE_CCACHE "compile through ccache when it is installed" ON)
if(PUPITRE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  find_program(PUPITRE_CCACHE_PROGRAM ccache)
  if(PUPITRE_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${PUPITRE_CCACHE_PROGRAM})
  endif()
endif()

# __FILE__ (in every test assertion) names a source relative to the tree: a batch includes its
# sources by absolute path, and a clone's own path in the text would make every batch of another
# clone miss the cache.
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

# Sources compiled in batches of eight, one compiler run each: the headers every source of a
# target parses, and the templates they instantiate alike, are parsed and generated once per
# batch instead of once per source (half the compile time of the test targets). A name that two
# sources of one batch define alike is then a compile error, which keeps file-local names
# distinct across a target.
option(PUPITRE_UNITY "compile each target's sources in batches" ON)
if(PUPITRE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # A class of one source that uses a type of that source's anonymous namespace is no fault
  # when the source is a batch member: GCC cannot tell it from a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-subobject-linkage)
  endif()
endif()

# Precompiled headers, where no compiler cache serves: a precompiled header differs from one clone
# to the next, so every source that uses it would miss a cache that another clone filled, while
# the batches above already parse the heavy headers once per eight sources.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(pupitre_pch_default OFF)
else()
  set(pupitre_pch_default ON)
endif()
option(PUPITRE_PCH "precompiled headers for the test targets and the simulated home" ${pupitre_pch_default})

# lld, where the compiler can use it: the test binaries, large with their line tables and the
# sanitizers, link several times faster than with the default linker.
option(PUPITRE_LLD "link with lld when it is installed" ON)
if(PUPITRE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" PUPITRE_HAS_LLD)
  if(PUPITRE_HAS_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# pupitre_precompile(<target> <header>...): the headers, parsed once for the whole target.
function(pupitre_precompile target)
  if(PUPITRE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    # GCC 12 then reports overflows inside std::string's own copies (its bugs
    # 105651, 107852), as it does for -Wrestrict; later versions do not.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
  endif()
endfunction()

# What every test source parses, one way or another.
set(PUPITRE_TEST_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <pugixml.hpp>
  <algorithm> <chrono> <functional> <map> <memory> <optional> <set> <string> <vector>)
# And what the integration tests add: the Qt platform and the peers' processes.
set(PUPITRE_INTEGRATION_HEADERS ${PUPITRE_TEST_HEADERS}
  <QByteArray> <QCoreApplication> <QDir> <QFile> <QJsonDocument> <QJsonObject> <QProcess>
  <QString> <QStringList> <QTemporaryDir> <QTimer> <QUrl> <QTcpSocket> <QNetworkAccessManager>
  <QNetworkReply> <QImage>)

# Options for the test targets' own code only (./run gives -O0: the tests' code needs no
# optimising, and what they test keeps the tree's flags).
set(PUPITRE_TEST_CODE_OPTIONS "" CACHE STRING "extra compile options of the test targets' own sources")
function(pupitre_test_code target)
  if(PUPITRE_TEST_CODE_OPTIONS)
    target_compile_options(${target} PRIVATE ${PUPITRE_TEST_CODE_OPTIONS})
  endif()
endfunction()
