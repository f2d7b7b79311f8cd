# varnell_check_includes(NAME ALLOWED ONLY FILES): the include check of
# varnell_library(), on its own so that cmake/tests can run it in script mode.
#
# Fails the configuration when one of `files` includes a header of a project
# library (a folder of libs/) that is not in `allowed`, or a header of a
# library that `only` names headers of ("lib/path.h") other than those.
function(varnell_check_includes name allowed only files)
  file(GLOB lib_dirs LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/libs ${PROJECT_SOURCE_DIR}/libs/*)
  set(narrowed)
  foreach(header ${only})
    string(REGEX REPLACE "/.*" "" lib "${header}")
    if(NOT lib IN_LIST allowed)
      message(SEND_ERROR "libs/${name} lists ${header} in INCLUDES_ONLY but not ${lib} in its DEPS")
    endif()
    list(APPEND narrowed ${lib})
  endforeach()
  set(used)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" lib "${line}")
      list(APPEND used ${lib})
      if(lib IN_LIST lib_dirs AND NOT lib IN_LIST allowed)
        message(SEND_ERROR "${shown} includes a header of libs/${lib}, which libs/${name} does not "
                            "depend on: add ${lib} to its DEPS if it lies below, or move the code")
      elseif(lib IN_LIST narrowed)
        string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
        if(NOT header IN_LIST only)
          message(SEND_ERROR "${shown} includes ${header}, a header internal to libs/${lib}: libs/${name} "
                              "takes only the headers its INCLUDES_ONLY lists from it; move what both "
                              "need into a library below them")
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_ITEM allowed ${name})
  foreach(dep ${allowed})
    if(NOT dep IN_LIST used)
      message(SEND_ERROR "libs/${name} lists ${dep} in its DEPS but includes none of its headers")
    endif()
  endforeach()
endfunction()
