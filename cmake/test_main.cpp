// The test executables' main: GoogleTest's, except that a run whose every
// test was skipped (a missing corpus file or outside tool) exits with 77,
// which CTest reports as skipped rather than passed. Every test, and every
// program a test starts, finds its fonts under the tests' own font root
// (cmake/VarnellTestFonts.cmake) when the build made one.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (*VARNELL_TEST_FONT_ROOT) setenv("FONTCONFIG_SYSROOT", VARNELL_TEST_FONT_ROOT, 1);
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
  if (status == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0) return 77;
  return status;
}
