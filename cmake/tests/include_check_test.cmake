cmake_minimum_required(VERSION 3.25)
# The configure-time include check on a tree of three small libraries: what
# it accepts, and the message each refusal gives. Run with -DWORK=<folder>.
set(root ${WORK}/tree)
file(REMOVE_RECURSE ${root})
file(WRITE ${root}/libs/package/zip.h "")
file(WRITE ${root}/libs/xlsx/import_names.h "")
file(WRITE ${root}/libs/xlsx/part_xml.h "")
file(WRITE ${root}/libs/import/shared.cpp "#include \"package/zip.h\"\n#include \"xlsx/import_names.h\"\n")
file(WRITE ${root}/libs/import/internal.cpp "#include \"xlsx/part_xml.h\"\n")
set(shared ${root}/libs/import/shared.cpp)
set(internal ${root}/libs/import/internal.cpp)

set(failures 0)
# expected: empty when the check must accept, else a text its error must hold.
function(check_case label deps only files expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DPROJECT_SOURCE_DIR=${root} "-DDEPS=${deps}" "-DONLY=${only}"
                          "-DFILES=${files}" -P ${CMAKE_CURRENT_LIST_DIR}/include_check_case.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${label}: refused, should pass: ${err}")
    endif()
  elseif(rc EQUAL 0)
    message(SEND_ERROR "${label}: passed, should be refused with \"${expected}\"")
  else()
    string(FIND "${err}" "${expected}" at)
    if(at EQUAL -1)
      message(SEND_ERROR "${label}: refused without \"${expected}\": ${err}")
    endif()
  endif()
endfunction()

check_case("listed headers of a narrowed dependency" "package;xlsx" "xlsx/import_names.h" "${shared}" "")
check_case("a header the narrowing leaves out" "package;xlsx" "xlsx/import_names.h" "${shared};${internal}"
           "libs/import/internal.cpp includes xlsx/part_xml.h, a header internal to libs/xlsx")
check_case("every header of a dependency not narrowed" "package;xlsx" "" "${shared};${internal}" "")
check_case("a library not in DEPS" "xlsx" "" "${shared}"
           "libs/import/shared.cpp includes a header of libs/package, which libs/import does not depend on")
check_case("a dependency never included" "package;xlsx" "" "${internal}"
           "libs/import lists package in its DEPS but includes none of its headers")
check_case("a narrowed header of a library not in DEPS" "package" "xlsx/import_names.h" "${shared}"
           "libs/import lists xlsx/import_names.h in INCLUDES_ONLY but not xlsx in its DEPS")
