#pragma once

// Finding the font files that fill the font registry's slots: an index
// of the font files in the font folders by lower-cased file name, built once,
// searched for the file names of each slot's face family
// (sysfonts::face_families).

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/truetype.h"

namespace pdf {

class FontFileIndex {
 public:
  // A depth-first walk of the folders (six levels, 50,000 entries at most);
  // the first .ttf, .ttc, .otf or .otc file of each name
  // wins.
  static FontFileIndex scan(const std::vector<std::string>& folders);
  const std::string* find(const std::string& file_name) const;
  size_t size() const { return paths_.size(); }

 private:
  std::unordered_map<std::string, std::string> paths_;
};

// The desktop's font folders, then the user's own.
std::vector<std::string> pdf_font_dirs();
// The process-wide index of pdf_font_dirs(), scanned on first use.
std::shared_ptr<const FontFileIndex> process_font_index();

// The first candidate of the slot that reads, parses and can be subset.
std::shared_ptr<const TrueTypeFont> load_font_file(const FontFileIndex& index, int slot);
// The face of a font file when it reads, parses and can be subset; else null.
std::shared_ptr<const TrueTypeFont> load_font_candidate(const std::string& path, uint32_t face_index);

}  // namespace pdf
