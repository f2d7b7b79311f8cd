cmake_minimum_required(VERSION 3.25)
# The suite discovery of varnell_discover_tests() on the listing of a stand-in
# executable: which suites become tests, their filters and their properties.
# Run with -DWORK=<folder>.
file(REMOVE_RECURSE ${WORK})
set(listing [=[Running main() from gtest_main.cc
Plain.
  First
  Second
Typed/0.  # TypeParam = int
  Holds
Looks/Param.
  Each/0  # GetParam() = (1, 2)
  Each/1  # GetParam() = (3, 4)
OnlyDisabled.
  DISABLED_Waits
DISABLED_Whole.
  Runs
Looks/DISABLED_Param.
  Each/0  # GetParam() = 1
Mixed.
  DISABLED_Later
  Now
]=])
file(WRITE ${WORK}/listing.txt "${listing}")
file(WRITE ${WORK}/fake_tests "#!/bin/sh\ncat '${WORK}/listing.txt'\n")
file(CHMOD ${WORK}/fake_tests PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=${WORK}/fake_tests -D CTEST_FILE=${WORK}/suites.cmake
                        -D WORKING_DIR=${WORK} -D PREFIX=lib "-D PROPERTIES=LABELS|lib|COST|3" -D TIMEOUT=10
                        -P ${CMAKE_CURRENT_LIST_DIR}/../VarnellDiscoverSuites.cmake
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the discovery failed: ${err}")
endif()
file(READ ${WORK}/suites.cmake written)

# Each enabled suite once, with a filter for its cases and the given properties.
foreach(suite Plain Typed/0 Looks/Param Mixed)
  foreach(expected
      "add_test([==[lib/${suite}]==] [==[${WORK}/fake_tests]==] [==[--gtest_filter=${suite}.*]==])"
      "set_tests_properties([==[lib/${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORK}]==] SKIP_RETURN_CODE 77 [==[LABELS]==] [==[lib]==] [==[COST]==] [==[3]==])")
    string(FIND "${written}" "${expected}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "missing: ${expected}\nin:\n${written}")
    endif()
  endforeach()
endforeach()
# Suites with no enabled case, and gtest_main's banner, give no test.
foreach(absent OnlyDisabled DISABLED_Whole Looks/DISABLED_Param Running)
  string(FIND "${written}" "[lib/${absent}]" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "a test for ${absent}:\n${written}")
  endif()
endforeach()
string(REGEX MATCHALL "add_test\\(" tests "${written}")
list(LENGTH tests count)
if(NOT count EQUAL 4)
  message(SEND_ERROR "${count} tests instead of 4:\n${written}")
endif()

# An executable that cannot list its tests stops the build with its output.
file(WRITE ${WORK}/broken_tests "#!/bin/sh\necho 'cannot start'\nexit 3\n")
file(CHMOD ${WORK}/broken_tests PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=${WORK}/broken_tests -D CTEST_FILE=${WORK}/broken.cmake
                        -D WORKING_DIR=${WORK} -D PREFIX=lib -D PROPERTIES=LABELS|lib -D TIMEOUT=10
                        -P ${CMAKE_CURRENT_LIST_DIR}/../VarnellDiscoverSuites.cmake
                RESULT_VARIABLE rc ERROR_VARIABLE err)
string(FIND "${err}" "cannot start" at)
if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS ${WORK}/broken.cmake)
  message(SEND_ERROR "a failed listing was not reported (${rc}): ${err}")
endif()
