#pragma once

// The installed face that draws a character no face of a font chain has,
// as fontconfig chooses it among every installed font: what lets text of
// any script draw (Devanagari, Bengali, Ethiopic...) whatever the fixed
// fallback lists name. The face found for one character of a script is
// tried first for the others, so that a run of one script keeps one design.
// Answers are kept for the process: fontconfig is asked once per script,
// and again only for a character that script's face lacks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "painter/font_setup.h"

namespace sysfonts {

struct FallbackFace {
  std::string path;  // to open as it is (under the font sysroot, if any)
  uint32_t face_index = 0;
  friend bool operator==(const FallbackFace&, const FallbackFace&) = default;
};

// Reads fontconfig's configuration and font list now, so that the first
// character to look up does not wait for it (the font scan's thread calls it).
void prepare_script_fallback();

// None for characters nothing draws: controls, spaces, unassigned and
// invisible characters, and those no installed face has.
std::optional<FallbackFace> fallback_face_for_char(char32_t c);

// The same face with its bytes (read once per process) and the key the
// painter knows it by; null when there is none or it cannot be read.
std::shared_ptr<const painter::FontSource> fallback_font_source(char32_t c, std::string& key);

}  // namespace sysfonts
