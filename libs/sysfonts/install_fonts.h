#pragma once

// Builds the painter's font setup from the fonts installed on the computer:
// the fourteen fixed interface and cell families, the script fallbacks and
// the families of the fonts the workbook names.

#include <optional>
#include <string>
#include <vector>

#include "painter/font_setup.h"
#include "sysfonts/font_candidates.h"

namespace sysfonts {

// The first candidate that reads (regular file, at most 64 MiB) and gives a
// usable face.
std::shared_ptr<const painter::FontSource> load_first_font(const std::vector<FontCandidate>& candidates,
                                                           const FontEnvironment& env);

painter::FontSetup install_fonts(bool japanese, const std::vector<std::string>& workbook_fonts,
                                 const FontEnvironment& env = FontEnvironment::from_process());

}  // namespace sysfonts
