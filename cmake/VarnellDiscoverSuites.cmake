# Run after a test executable is linked (cmake -P): lists its GoogleTest
# cases and writes a CTest file with one test per test suite, named
# PREFIX/Suite, that runs the suite's cases in one process.
#   -D EXECUTABLE=path -D CTEST_FILE=path -D WORKING_DIR=path
#   -D PREFIX=name -D PROPERTIES="prop|value|..." -D TIMEOUT=seconds
# A process per case cost more than most cases do (10 to 40 ms to start and
# end an executable of this size, some five thousand times).
# A suite whose cases were all skipped exits with 77 (the test main), which
# CTest reports as skipped; a failing case still fails the suite.
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIR}"
                TIMEOUT ${TIMEOUT}
                OUTPUT_VARIABLE listing
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXECUTABLE} failed (${result}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^  ")
    # A suite counts once one of its cases is enabled; GoogleTest runs no
    # disabled case unless asked to.
    string(STRIP "${line}" case)
    if(suite AND NOT case MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
      set(suite "")
    endif()
  elseif(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

string(REPLACE "|" ";" properties "${PROPERTIES}")
set(script "")
foreach(suite IN LISTS suites)
  set(name "${PREFIX}/${suite}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==] SKIP_RETURN_CODE 77")
  foreach(item IN LISTS properties)
    string(APPEND script " [==[${item}]==]")
  endforeach()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
