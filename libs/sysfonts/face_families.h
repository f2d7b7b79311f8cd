#pragma once

// The faces that measure and draw a workbook's font when the font itself is
// not installed: a free face with the same advance widths where there is one
// (Carlito for Calibri, Caladea for Cambria, Liberation for Arial, Arial
// Narrow, Times New Roman and Courier New), else the face of the font's
// class. The grid, print and PDF all choose through this one table, so that
// a number that fits its cell on the screen fits it on paper too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sysfonts {

enum class FontClass : uint8_t { Sans = 0, Serif = 1, Mono = 2 };

// By keywords of the name: "Courier", "Consolas", "Mono", ... are
// monospaced; "Times", "Cambria", "Georgia", "Serif" (but not "Sans Serif"),
// ... are serif; everything else is sans.
FontClass font_class(std::string_view name);

struct FaceFamily {
  std::string_view font;        // as workbooks name it
  std::string_view substitute;  // the free family with the same advance widths
  FontClass font_class;
  // File names of the regular, bold, italic and bold italic faces, best
  // first: the font's own, then the substitute's, then for the class
  // families a last resort of other metrics.
  std::array<std::span<const std::string_view>, 4> files;
};

// The families, the three class families first, in the order of FontClass
// (Arial, Times New Roman, Courier New): a font of no family of its own is
// drawn in its class's.
std::span<const FaceFamily> face_families();
inline constexpr size_t kFaceFamilyCount = 6;

// The index in face_families() of the family the font or its substitute
// names (compared without regard to case or surrounding spaces), else of
// its class's family.
size_t face_family_of(std::string_view font_name);

// The style index of the files arrays: 0 regular, 1 bold, 2 italic, 3 both.
constexpr size_t face_style(bool bold, bool italic) { return 2 * size_t(italic) + size_t(bold); }

}  // namespace sysfonts
