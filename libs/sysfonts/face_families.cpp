/*
 * Finds the replacement family for a font name and holds the file names of its faces. The tables
 * are fixed at compile time, and styles turns tables of different widths into spans of one type
 * for kFamilies. face_family_of compares the name with each font and substitute first and only
 * then asks font_class, whose enum value serves directly as an index into kFamilies. The order of
 * the first three families is therefore part of the lookup.
 */
#include "sysfonts/face_families.h"

#include <initializer_list>
#include <string>

namespace sysfonts {
namespace {

using Files = std::span<const std::string_view>;

// The four rows follow face_style: regular, bold, italic, bold italic. The regular row has five
// names for six places, and listed cuts off the empty one.
constexpr std::string_view kArial[4][6] = {
    {"arial.ttf", "LiberationSans-Regular.ttf", "Arial_Regular.ttf", "Arimo-Regular.ttf", "DejaVuSans.ttf"},
    {"arialbd.ttf", "Arial Bold.ttf", "Arial_Bold.ttf", "LiberationSans-Bold.ttf", "Arimo-Bold.ttf",
     "DejaVuSans-Bold.ttf"},
    {"ariali.ttf", "Arial Italic.ttf", "Arial_Italic.ttf", "LiberationSans-Italic.ttf", "Arimo-Italic.ttf",
     "DejaVuSans-Oblique.ttf"},
    {"arialbi.ttf", "Arial Bold Italic.ttf", "Arial_Bold_Italic.ttf", "LiberationSans-BoldItalic.ttf",
     "Arimo-BoldItalic.ttf", "DejaVuSans-BoldOblique.ttf"}};
constexpr std::string_view kTimes[4][6] = {
    {"times.ttf", "Times New Roman.ttf", "Times_New_Roman.ttf", "LiberationSerif-Regular.ttf",
     "Tinos-Regular.ttf", "DejaVuSerif.ttf"},
    {"timesbd.ttf", "Times New Roman Bold.ttf", "Times_New_Roman_Bold.ttf", "LiberationSerif-Bold.ttf",
     "Tinos-Bold.ttf", "DejaVuSerif-Bold.ttf"},
    {"timesi.ttf", "Times New Roman Italic.ttf", "Times_New_Roman_Italic.ttf", "LiberationSerif-Italic.ttf",
     "Tinos-Italic.ttf", "DejaVuSerif-Italic.ttf"},
    {"timesbi.ttf", "Times New Roman Bold Italic.ttf", "Times_New_Roman_Bold_Italic.ttf",
     "LiberationSerif-BoldItalic.ttf", "Tinos-BoldItalic.ttf", "DejaVuSerif-BoldItalic.ttf"}};
constexpr std::string_view kCourier[4][6] = {
    {"cour.ttf", "Courier New.ttf", "Courier_New.ttf", "LiberationMono-Regular.ttf", "Cousine-Regular.ttf",
     "DejaVuSansMono.ttf"},
    {"courbd.ttf", "Courier New Bold.ttf", "Courier_New_Bold.ttf", "LiberationMono-Bold.ttf",
     "Cousine-Bold.ttf", "DejaVuSansMono-Bold.ttf"},
    {"couri.ttf", "Courier New Italic.ttf", "Courier_New_Italic.ttf", "LiberationMono-Italic.ttf",
     "Cousine-Italic.ttf", "DejaVuSansMono-Oblique.ttf"},
    {"courbi.ttf", "Courier New Bold Italic.ttf", "Courier_New_Bold_Italic.ttf",
     "LiberationMono-BoldItalic.ttf", "Cousine-BoldItalic.ttf", "DejaVuSansMono-BoldOblique.ttf"}};
constexpr std::string_view kCalibri[4][3] = {
    {"calibri.ttf", "Calibri.ttf", "Carlito-Regular.ttf"},
    {"calibrib.ttf", "Calibri Bold.ttf", "Carlito-Bold.ttf"},
    {"calibrii.ttf", "Calibri Italic.ttf", "Carlito-Italic.ttf"},
    {"calibriz.ttf", "Calibri Bold Italic.ttf", "Carlito-BoldItalic.ttf"}};
constexpr std::string_view kCambria[4][2] = {{"cambria.ttc", "Caladea-Regular.ttf"},
                                             {"cambriab.ttf", "Caladea-Bold.ttf"},
                                             {"cambriai.ttf", "Caladea-Italic.ttf"},
                                             {"cambriaz.ttf", "Caladea-BoldItalic.ttf"}};
constexpr std::string_view kArialNarrow[4][3] = {
    {"arialn.ttf", "Arial Narrow.ttf", "LiberationSansNarrow-Regular.ttf"},
    {"arialnb.ttf", "Arial Narrow Bold.ttf", "LiberationSansNarrow-Bold.ttf"},
    {"arialni.ttf", "Arial Narrow Italic.ttf", "LiberationSansNarrow-Italic.ttf"},
    {"arialnbi.ttf", "Arial Narrow Bold Italic.ttf", "LiberationSansNarrow-BoldItalic.ttf"}};

// The listed names of a row, without the empty places a shorter row leaves.
template <size_t N>
constexpr Files listed(const std::string_view (&row)[N]) {
  // Counting stops at the first empty place, so a gap in the middle of a row would hide the names
  // after it. The regular Arial row gives 5.
  size_t n = 0;
  while (n < N && !row[n].empty()) ++n;
  // The span points into the row itself, so the tables must have static storage, as the arrays
  // above do.
  return Files(row, n);
}

// Tables may have rows of 2, 3 or 6 places; the result has the same type for each, which lets them
// share one FaceFamily field.
template <size_t N>
constexpr std::array<Files, 4> styles(const std::string_view (&rows)[4][N]) {
  return {listed(rows[0]), listed(rows[1]), listed(rows[2]), listed(rows[3])};
}

// The first three rows must stay in the order of FontClass: Serif has the value 1 and so picks
// Times New Roman. A further family goes at the end, together with a larger kFaceFamilyCount.
const FaceFamily kFamilies[kFaceFamilyCount] = {
    {"Arial", "Liberation Sans", FontClass::Sans, styles(kArial)},
    {"Times New Roman", "Liberation Serif", FontClass::Serif, styles(kTimes)},
    {"Courier New", "Liberation Mono", FontClass::Mono, styles(kCourier)},
    {"Calibri", "Carlito", FontClass::Sans, styles(kCalibri)},
    {"Cambria", "Caladea", FontClass::Serif, styles(kCambria)},
    {"Arial Narrow", "Liberation Sans Narrow", FontClass::Sans, styles(kArialNarrow)},
};

// Changes A to Z only and does not depend on the locale; the bytes of UTF-8 letters beyond ASCII
// stay as they are.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return out;
}

bool contains_any(const std::string& s, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (s.find(w) != std::string::npos) return true;
  return false;
}

// Removes spaces but not tabs. The result is a view into the caller's text, so it must not outlive
// it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// The words are searched anywhere in the name, and the monospaced ones come first, so "DejaVu Sans
// Mono" is Mono. "Bookman" is Serif through "book", and "MS Sans Serif" matches "serif" but ends
// as Sans because it also holds "sans". New words must be in lower case, since the name is lowered
// before the search.
FontClass font_class(std::string_view name) {
  const std::string s = lower(name);
  if (contains_any(
          s, {"courier", "consolas", "mono", "menlo", "lucida console", "cousine", "code", "typewriter"}))
    return FontClass::Mono;
  if (contains_any(s, {"times", "cambria", "georgia", "garamond", "serif", "book", "palatino", "baskerville",
                       "tinos", "caladea"}))
    return s.find("sans") != std::string::npos ? FontClass::Sans : FontClass::Serif;
  return FontClass::Sans;
}

std::span<const FaceFamily> face_families() { return kFamilies; }

// " calibri " and "Carlito" both give 3. The exact comparison must come before the keywords:
// Cambria gives 4 there, while its class alone would give 1. Georgia matches no row, so its class
// Serif gives 1. The result is always a valid index.
size_t face_family_of(std::string_view font_name) {
  const std::string name = lower(trimmed(font_name));
  for (size_t i = 0; i < kFaceFamilyCount; ++i)
    if (name == lower(kFamilies[i].font) || name == lower(kFamilies[i].substitute)) return i;
  return size_t(font_class(font_name));
}

}  // namespace sysfonts
