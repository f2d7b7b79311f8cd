#pragma once

// Where the interface's fonts may be found: candidate files of the fixed
// families and of the script fallback families, for every desktop system at
// once, tried in order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sysfonts/system_fonts.h"

namespace sysfonts {

struct FontCandidate {
  std::string path;
  uint32_t face_index = 0;
  friend bool operator==(const FontCandidate&, const FontCandidate&) = default;
};

struct FallbackFamily {
  std::string key;
  std::vector<FontCandidate> candidates;
  // Symbols and emoji rather than the letters of a script.
  bool symbols = false;
};

// The environment the candidate lists read, and a root under which every
// candidate is looked up (fontconfig's sysroot, empty on a real system; a
// temporary folder in tests).
struct FontEnvironment {
  std::optional<std::string> windir;
  std::optional<std::string> home;
  std::string root;
  // The installed faces to match workbook fonts against; the scanned
  // process-wide list when not set.
  const std::vector<SystemFontFace>* system_list = nullptr;

  static FontEnvironment from_process();
  std::string windows_fonts() const;
};

std::vector<FallbackFamily> fallback_fonts(bool prefer_chinese, const FontEnvironment& env);
// The fourteen fixed families, in build order.
const std::vector<std::string>& fixed_family_names();
std::vector<FontCandidate> fixed_family_candidates(const std::string& family, const FontEnvironment& env);

}  // namespace sysfonts
