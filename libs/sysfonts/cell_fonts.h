#pragma once

// Workbook font names (a name plus bold and italic) turned into the
// painter's font families: registered families of installed fonts, else the
// fixed cell families chosen by keywords in the name.

#include <string>
#include <vector>

#include "painter/font_setup.h"
#include "sysfonts/system_fonts.h"

namespace sysfonts {

// The interface's own families at a size, for text that sizes itself.
painter::FontKey ui_font(float size);
painter::FontKey ui_bold_font(float size);
// "fnt:" + name + ":" + (b|n) + (i|n).
std::string cell_family_id(const std::string& name, bool bold, bool italic);
// The family that draws a workbook font with `bound`, the setup the painter
// draws with now: the font's own when bound, else the fixed family its name's
// keywords choose, else the proportional one. Only a family the painter has
// may be named: a setup installed later, or another window's, does not count.
painter::FontFamily font_family_for(const painter::FontSetup& bound, const std::string& name, bool bold,
                                    bool italic);

// Registers up to four families of an installed font into the setup from
// these faces (normally faces_of_family of the scanned list); returns the
// family ids it registered.
std::vector<std::string> register_system_family(painter::FontSetup& setup, const std::string& name,
                                                const std::vector<SystemFontFace>& faces);
// The same with the faces that draw what the font lacks given: the font's
// own faces come first, then `tail` (the setup's proportional chain above).
std::vector<std::string> register_system_family(painter::FontSetup& setup, const std::string& name,
                                                const std::vector<SystemFontFace>& faces,
                                                const std::vector<std::string>& tail);
std::vector<std::string> register_system_family(painter::FontSetup& setup, const std::string& name);

}  // namespace sysfonts
