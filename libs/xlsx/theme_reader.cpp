/*
 * Turns the parsed XML tree of a theme part into the model's theme, and picks the text to save for
 * it. read_theme starts from the default theme and overwrites a value only when the tree yields a
 * usable one, so a damaged part costs single values and not the whole theme. Colours go through
 * scheme_color and theme_hex, fonts through read_latin_font. On saving, theme_part_text compares
 * the current theme with the one read earlier to choose between the kept text and write_theme.
 */
#include "xlsx/theme_reader.h"

#include <array>
#include <cstdint>

#include "xlsx/theme_writer.h"

namespace xlsx {
namespace {

// Scheme element names by theme index.
constexpr std::array<std::string_view, model::kThemeColorCount> kSchemeSlots = {
    "lt1",     "dk1",     "lt2",     "dk2",     "accent1", "accent2",
    "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};

// An unsigned 32-bit hexadecimal number (optional leading '+'), trimmed; its low 24 bits.
std::optional<uint32_t> theme_hex(std::string_view text) {
  text = trim_unicode_space(text);
  // One sign is dropped after trimming; a lone "+" then counts as empty and gives no colour.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * 16 + uint64_t(digit);
    // Checked after each digit, so the next multiplication cannot overflow 64 bits. Leading zeros
    // are harmless, and "FF1F497D" passes and is cut to 0x1F497D on return.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return uint32_t(value) & 0xFFFFFFu;
}

// An srgbClr with a val attribute settles the answer, even when its text is unreadable. For
// sysClr, an unreadable lastClr still falls through to the two system names known here.
std::optional<uint32_t> scheme_color(const XmlElement& entry) {
  if (const XmlElement* srgb = child(entry, "srgbClr")) {
    if (auto val = attr(*srgb, "val")) return theme_hex(*val);
  }
  if (const XmlElement* sys = child(entry, "sysClr")) {
    if (auto last = attr(*sys, "lastClr")) {
      if (auto rgb = theme_hex(*last)) return rgb;
    }
    const std::string_view val = attr(*sys, "val").value_or("");
    if (val == "window") return 0xFFFFFFu;
    if (val == "windowText") return 0x000000u;
  }
  return std::nullopt;
}

void read_latin_font(const XmlElement* scheme, std::string_view which, std::string& font) {
  const XmlElement* latin = scheme ? child_path(*scheme, {which, "latin"}) : nullptr;
  if (!latin) return;
  const std::string_view face = attr(*latin, "typeface").value_or("");
  // An absent or empty typeface leaves the caller's font, here the default one, in place.
  if (!face.empty()) font = std::string(face);
}

}  // namespace

model::Theme read_theme(const XmlElement& root) {
  model::Theme theme = model::theme_default();
  if (auto name = attr(root, "name")) theme.name = std::string(*name);
  const XmlElement* elements = child(root, "themeElements");
  if (!elements) return theme;
  if (const XmlElement* scheme = child(*elements, "clrScheme")) {
    for (size_t i = 0; i < kSchemeSlots.size(); ++i) {
      const XmlElement* entry = child(*scheme, kSchemeSlots[i]);
      if (!entry) continue;
      // The slot index is shared: kSchemeSlots must keep the order of theme.colors.
      if (auto rgb = scheme_color(*entry)) theme.colors[i] = *rgb;
    }
  }
  const XmlElement* fonts = child(*elements, "fontScheme");
  read_latin_font(fonts, "majorFont", theme.major_font);
  read_latin_font(fonts, "minorFont", theme.minor_font);
  return theme;
}

std::string theme_part_text(const model::Theme& theme, const KeptTheme* kept) {
  if (kept && kept->theme == theme) return kept->xml;
  return write_theme(theme);
}

}  // namespace xlsx
