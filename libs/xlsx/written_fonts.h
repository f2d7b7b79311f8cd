#pragma once

// The fonts list of the styles part as a save writes it: the font of every
// cell format, then of every named style, each value once in the order the
// styles writer meets them, then the fonts other parts name by position
// (a sheet's phonetic settings). Parts written before the styles part ask
// it for a font's position.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/style.h"

namespace model {
struct Workbook;
}

namespace xlsx {

struct FontHash {
  size_t operator()(const model::Font& font) const;
};

class WrittenFonts {
 public:
  explicit WrittenFonts(const model::Workbook& workbook);
  // The position of the font, appended when no equal font is listed.
  uint32_t id(const model::Font& font);
  const std::vector<model::Font>& values() const { return values_; }

 private:
  std::vector<model::Font> values_;
  std::unordered_map<model::Font, uint32_t, FontHash> index_;
};

}  // namespace xlsx
