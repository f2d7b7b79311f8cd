#pragma once

// A folder of its own for one test process, under the test framework's
// temporary folder.

#include <filesystem>
#include <string_view>

namespace testsupport {

// TempDir()/<name>_<process id>, emptied and created: the tests of one
// executable run in parallel processes, each with its own folder. The
// caller removes it when done.
std::filesystem::path fresh_scratch_dir(std::string_view name);

}  // namespace testsupport
