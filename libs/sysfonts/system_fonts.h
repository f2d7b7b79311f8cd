#pragma once

// The process-wide list of installed font faces, built once by a background
// "font-scan" thread, and the queries over it.

#include <string>
#include <vector>

namespace sysfonts {

struct SystemFontFace {
  std::string family;
  std::string path;
  uint32_t face_index = 0;
  float weight = 400;
  bool italic = false;
  bool condensed = false;
};

// The root under which fontconfig reads its configuration and fonts
// (FONTCONFIG_SYSROOT), empty for the machine's own; the fixed font paths
// are looked up under it too.
std::string font_sysroot();
// The folders the desktop's font configuration knows, then the user's own,
// under the sysroot.
std::vector<std::string> system_font_folders();

struct StyleTraits {
  float weight = 400;
  bool italic = false;
  bool condensed = false;
};
StyleTraits style_traits(const std::string& style);

// Walks the folders depth-first and reads every font face found.
std::vector<SystemFontFace> scan_font_folders(const std::vector<std::string>& folders);

// Queries over a given list (the process-wide ones below use the scanned list).
std::vector<std::string> installed_font_names(const std::vector<SystemFontFace>& list,
                                              const std::vector<std::string>& names);
std::vector<SystemFontFace> faces_of_family(const std::vector<SystemFontFace>& list, const std::string& name);
std::vector<std::string> font_name_choices(const std::vector<SystemFontFace>* list);

void ensure_font_scan();
bool system_fonts_ready();
std::vector<std::string> installed_font_names(const std::vector<std::string>& names);
std::vector<SystemFontFace> faces_of_family(const std::string& name);
std::vector<std::string> font_name_choices();
// Builds the list now from these folders unless it is built already (tests
// and tools that must not wait for the thread).
void build_font_list_now_for_testing(const std::vector<std::string>& folders);

}  // namespace sysfonts
