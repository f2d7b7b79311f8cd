cmake_minimum_required(VERSION 3.25)
# One run of the include check for include_check_test.cmake: libs/import of
# the tree at PROJECT_SOURCE_DIR with DEPS, INCLUDES_ONLY and the FILES given.
include(${CMAKE_CURRENT_LIST_DIR}/../VarnellIncludeCheck.cmake)
varnell_check_includes(import "import;${DEPS}" "${ONLY}" "${FILES}")
