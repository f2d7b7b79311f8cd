#include "disk_stall_hook.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "engine/file/save_stages.h"

namespace tessary {

void install_disk_stall_for_tests() {
  const char* marker = std::getenv("TESSARY_TEST_DISK_STALL");
  if (!marker || !*marker) return;
  // Never freed: a job left stuck here at the program's exit goes on reading
  // them after the observer itself is destroyed.
  static const std::string* const held_by = new std::string(marker);
  static const std::filesystem::path* const stalled_folder =
      new std::filesystem::path(std::filesystem::path(marker).parent_path());
  engine::set_save_stage_observer([](engine::SaveStage stage, std::string_view path) {
    const bool stalls =
        stage == engine::SaveStage::Started || stage == engine::SaveStage::Reading ||
        (stage == engine::SaveStage::Looking && std::filesystem::path(path).parent_path() == *stalled_folder);
    if (!stalls) return;
    std::error_code ec;
    while (std::filesystem::exists(*held_by, ec)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
}

}  // namespace tessary
