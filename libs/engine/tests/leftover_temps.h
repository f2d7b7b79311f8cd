#pragma once

// The temporary files a save left in a folder: every name ending ".qvtmp".

#include <filesystem>
#include <string>
#include <vector>

namespace engine_test {

inline std::vector<std::string> leftover_temporaries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".qvtmp")) names.push_back(name);
  }
  return names;
}

}  // namespace engine_test
