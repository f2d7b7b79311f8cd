# The fonts the tests draw with. A folder of the build stands for the
# system's root: it holds links to the font files and font configuration of
# the font packages scripts/setup installs, and nothing else the machine has.
# The test main makes it fontconfig's sysroot, which the program's font lists
# follow too, so that pictures the tests draw and compare do not change with
# the other fonts a desktop has (a CJK face, more Noto faces) or with its
# user's font configuration.
#   varnell_test_fonts(<folder>) sets VARNELL_TEST_FONT_ROOT to the folder
#   when it holds fonts, else to the empty string (the machine's own fonts).
function(varnell_test_fonts root)
  set(setup ${PROJECT_SOURCE_DIR}/scripts/setup)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${setup})
  file(READ ${setup} text)
  string(REGEX MATCHALL "fonts-[a-z0-9.+-]+" packages "${text}")
  list(REMOVE_DUPLICATES packages)
  set(VARNELL_TEST_FONT_ROOT "" PARENT_SCOPE)
  file(REMOVE_RECURSE ${root}/usr ${root}/etc)
  find_program(DPKG_QUERY dpkg-query)
  if(NOT DPKG_QUERY)
    return()
  endif()
  # Packages that are not installed are reported and left out.
  execute_process(COMMAND ${DPKG_QUERY} -L fontconfig-config ${packages}
                  OUTPUT_VARIABLE listing ERROR_QUIET)
  string(REPLACE "\n" ";" files "${listing}")
  set(fonts 0)
  foreach(file IN LISTS files)
    if(file MATCHES "\\.([tT][tT][fFcC]|[oO][tT][fFcC])$" AND EXISTS ${file})
      get_filename_component(folder ${root}${file} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${file} ${root}${file} SYMBOLIC)
      math(EXPR fonts "${fonts} + 1")
    elseif(file MATCHES "^/etc/fonts/conf\\.d/.*\\.conf$" AND NOT file MATCHES "/5[01]-(user|local)\\.conf$"
           AND EXISTS ${file})
      # The rules of fontconfig and of these fonts; not the user's or the
      # machine's own (50-user, 51-local), nor the hinting its owner chose.
      file(REAL_PATH ${file} target)
      file(MAKE_DIRECTORY ${root}/etc/fonts/conf.d)
      file(CREATE_LINK ${target} ${root}${file} SYMBOLIC)
    endif()
  endforeach()
  if(fonts EQUAL 0)
    return()
  endif()
  # Debian's default hinting, whatever the machine's owner chose.
  foreach(avail /usr/share/fontconfig/conf.avail /etc/fonts/conf.avail)
    if(EXISTS ${avail}/10-hinting-slight.conf)
      file(CREATE_LINK ${avail}/10-hinting-slight.conf ${root}/etc/fonts/conf.d/10-hinting-slight.conf SYMBOLIC)
      break()
    endif()
  endforeach()
  file(WRITE ${root}/etc/fonts/fonts.conf
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
    "<!-- Written by cmake/VarnellTestFonts.cmake: paths are under this sysroot. -->\n"
    "<fontconfig>\n"
    "  <dir>/usr/share/fonts</dir>\n"
    "  <cachedir>/var/cache/fontconfig</cachedir>\n"
    "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
    "</fontconfig>\n")
  set(VARNELL_TEST_FONT_ROOT ${root} PARENT_SCOPE)
endfunction()
