#pragma once

// The hinting the desktop's font configuration chooses for a face.

#include <string>

namespace sysfonts {

enum class HintStyle { None, Slight, Medium, Full };

struct Hinting {
  bool hinting = true;
  HintStyle style = HintStyle::Slight;
  bool autohint = false;
  bool antialias = true;
};

// Asks fontconfig for the family and style; its defaults when it has no
// configuration at all.
Hinting fontconfig_hinting(const std::string& family, const std::string& style);

}  // namespace sysfonts
