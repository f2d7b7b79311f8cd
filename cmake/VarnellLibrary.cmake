# varnell_library(NAME [DEPS lib...] [PUBLIC_LINK target...] [TEST_LINK target...])
#
# Builds libs/NAME as a static library from every .cpp beside its CMakeLists
# (sub-folders included, tests/ excluded), and libs/NAME/tests/*.cpp as one
# GoogleTest executable NAME_tests whose tests carry the CTest label NAME.
# TEST_LINK targets are linked into the tests only (oracles, fixtures).
# Sources are globbed so that adding a file needs no edit here.
function(varnell_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LINK;TEST_LINK" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  add_library(${name} STATIC ${sources})
  add_library(varnell::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/libs)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LINK})

  if(VARNELL_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(tests)
      add_executable(${name}_tests ${tests})
      target_link_libraries(${name}_tests PRIVATE ${name} GTest::gmock GTest::gtest GTest::gtest_main ${ARG_TEST_LINK})
      target_compile_definitions(${name}_tests PRIVATE
        VARNELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        VARNELL_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
      gtest_discover_tests(${name}_tests
        PROPERTIES LABELS ${name}
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()
