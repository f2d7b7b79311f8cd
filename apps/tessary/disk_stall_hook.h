#pragma once

namespace tessary {

// For the tests of a hung file system: with TESSARY_TEST_DISK_STALL naming a
// file, each save and each open of a file waits, before it looks at the
// disk, for as long as that file exists, and so does each look at a file in
// that file's folder (the disk that hangs), on whatever thread it runs.
// Without the variable nothing is installed.
void install_disk_stall_for_tests();

}  // namespace tessary
