# varnell_library(NAME [DEPS lib...] [INCLUDES_ONLY lib/header...]
#                 [PUBLIC_LINK target...] [TEST_LINK target...]
#                 [PRECOMPILE header...] [NO_UNITY] [UNITY_BATCH n]
#                 [TEST_UNITY_BATCH n])
#
# Builds libs/NAME as a static library from every .cpp beside its CMakeLists
# (sub-folders included, tests/ excluded), and libs/NAME/tests/*.cpp as one
# GoogleTest executable NAME_tests, registered with CTest one test per test
# suite (NAME/Suite) carrying the label NAME.
# TEST_LINK targets are linked into the tests only (oracles, fixtures).
# PRECOMPILE names heavy outside headers that most of the library's sources
# include; they are parsed once into a precompiled header.
# Sources are globbed so that adding a file needs no edit here.
# NO_UNITY compiles the library's and its tests' sources one by one (see
# varnell_unity_build below). UNITY_BATCH puts n of the library's sources in
# a batch instead of VARNELL_UNITY_BATCH, for large libraries whose sources
# share a heavy set of headers; TEST_UNITY_BATCH does the same for the
# tests: tests whose helpers all live in a namespace
# named after their file can share larger batches, and each batch repeats
# the parse and the instantiations of GoogleTest and the code under test.
#
# The libraries form a layered graph, checked when the build is configured:
# every library in DEPS must already have been added (the top-level list is
# in dependency order, so no cycle can form), and every `#include "X/..."` of
# a project library X in the sources must name the library itself or one in
# its DEPS, and every library in DEPS must be included somewhere. So a
# library below the engine cannot include an engine header, and the declared
# dependencies always match the includes. INCLUDES_ONLY narrows a dependency
# to some of its headers: once one header of libs/X is listed, the sources
# may include no other header of X (the readers of libs/import share a few
# pieces of the XLSX reader, not its internals).
include(${CMAKE_CURRENT_LIST_DIR}/VarnellIncludeCheck.cmake)
set(VARNELL_DISCOVER_SUITES ${CMAKE_CURRENT_LIST_DIR}/VarnellDiscoverSuites.cmake)

function(varnell_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "UNITY_BATCH;TEST_UNITY_BATCH" "DEPS;INCLUDES_ONLY;PUBLIC_LINK;TEST_LINK;PRECOMPILE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  # A subfolder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE own_lists ${dir}/*/CMakeLists.txt)
  foreach(own ${own_lists})
    get_filename_component(own_dir ${own} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${own_dir}/")
  endforeach()

  foreach(dep ${ARG_DEPS})
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "libs/${name} depends on ${dep}, which is not added before it: "
                          "order the library list in the top-level CMakeLists.txt by dependency")
    endif()
  endforeach()
  varnell_check_includes(${name} "${name};${ARG_DEPS}" "${ARG_INCLUDES_ONLY}" "${sources}")

  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  add_library(${name} STATIC ${cpp_sources})
  add_library(varnell::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/libs)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LINK})
  if(ARG_PRECOMPILE)
    target_precompile_headers(${name} PRIVATE ${ARG_PRECOMPILE})
  endif()
  if(NOT ARG_NO_UNITY)
    varnell_unity_build(${name} ${ARG_UNITY_BATCH})
  endif()
  set_property(GLOBAL APPEND PROPERTY VARNELL_LIBRARIES ${name})

  if(VARNELL_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(tests)
      add_executable(${name}_tests ${tests})
      target_link_libraries(${name}_tests PRIVATE ${name} GTest::gmock GTest::gtest ${ARG_TEST_LINK})
      target_compile_definitions(${name}_tests PRIVATE
        VARNELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VARNELL_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
      varnell_test_speedups(${name}_tests)
      if(NOT ARG_NO_UNITY)
        varnell_unity_build(${name}_tests ${ARG_TEST_UNITY_BATCH})
      endif()
      varnell_discover_tests(${name}_tests PREFIX ${name} PROPERTIES LABELS ${name})
    endif()
  endif()
endfunction()

# varnell_discover_tests(target PREFIX name [PROPERTIES prop value...])
# registers the GoogleTest executable's suites with CTest once it is built,
# one test per suite named PREFIX/Suite (see VarnellDiscoverSuites.cmake),
# each with the given test properties.
function(varnell_discover_tests target)
  cmake_parse_arguments(ARG "" "PREFIX" "PROPERTIES" ${ARGN})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  string(REPLACE ";" "|" properties "${ARG_PROPERTIES}")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D CTEST_FILE=${ctest_file}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D PREFIX=${ARG_PREFIX}
            -D PROPERTIES=${properties} -D TIMEOUT=60 -P ${VARNELL_DISCOVER_SUITES}
    VERBATIM)
  # Until the executable is built there is nothing to list: CTest shows one
  # test that fails and says so.
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Test executables parse GoogleTest and the JSON library once for the whole
# build, from one precompiled header they all reuse (one per test target
# cost a compile and 140 MB each), and their own code is optimised for
# debugging only: the libraries under test keep the build's optimisation,
# and the test bodies (thousands of expanded assertions) compile in about
# half the time. The test targets' own definitions (source and corpus
# folders) appear in none of the precompiled headers, so one header serves;
# every test compiles with -pthread because some link libraries (SDL) add
# it and a header built without its _REENTRANT would not be used there.
function(varnell_test_speedups target)
  if(NOT TARGET varnell_test_pch)
    add_library(varnell_test_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/test_pch.cpp ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
    target_link_libraries(varnell_test_pch PRIVATE GTest::gmock GTest::gtest nlohmann_json::nlohmann_json)
    target_precompile_headers(varnell_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>)
    target_compile_options(varnell_test_pch PRIVATE -Og -pthread)
    # The main points fontconfig at the tests' own fonts (VarnellTestFonts).
    set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/test_main.cpp PROPERTIES
      COMPILE_DEFINITIONS "VARNELL_TEST_FONT_ROOT=\"${VARNELL_TEST_FONT_ROOT}\""
      SKIP_PRECOMPILE_HEADERS ON)
  endif()
  target_precompile_headers(${target} REUSE_FROM varnell_test_pch)
  # The library holds the tests' main too.
  target_link_libraries(${target} PRIVATE varnell_test_pch)
  target_compile_options(${target} PRIVATE -Og -pthread -Winvalid-pch)
endfunction()

# Unity builds: the target's sources are compiled in batches of
# VARNELL_UNITY_BATCH, each batch one translation unit that includes them,
# so the headers every source of a library shares (the model, the engine,
# GoogleTest's templates) are parsed and instantiated once per batch instead
# of once per file; the engine and its tests compile in a third of the CPU
# time they take file by file. The sources of one target then share their file-local names: a
# helper in an anonymous namespace must not repeat the name and signature of
# one in another file of the same library (give it a name that says what it
# does), and a source that cannot be combined sets the source property
# SKIP_UNITY_BUILD_INCLUSION; NO_UNITY on varnell_library() turns it off for a
# whole library. -DVARNELL_UNITY=OFF compiles every source on its own, as an
# incremental build of a single file wants.
option(VARNELL_UNITY "Compile each library's and test executable's sources in batches" ON)
set(VARNELL_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")
function(varnell_unity_build target)
  set(batch ${VARNELL_UNITY_BATCH})
  # ARGV1 is read only when given: otherwise it would be the caller's.
  if(ARGC GREATER 1 AND ARGV1)
    set(batch ${ARGV1})
  endif()
  if(VARNELL_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  endif()
endfunction()
