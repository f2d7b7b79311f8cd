#pragma once

// The list of every key the translation tables hold, kept once in
// tests/data: a line is a group name, a tab and the key with "\n" escaped.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace ui::testing {

// group name -> keys, in the order the file lists them.
inline std::map<std::string, std::vector<std::string>> translation_key_groups() {
  std::ifstream in(std::filesystem::path(VARNELL_SOURCE_DIR) / "libs/ui/tests/data/translation_keys.tsv");
  std::map<std::string, std::vector<std::string>> groups;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::string key;
    for (size_t i = tab + 1; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
        key += '\n';
        ++i;
      } else {
        key += line[i];
      }
    }
    groups[line.substr(0, tab)].push_back(key);
  }
  return groups;
}

}  // namespace ui::testing
