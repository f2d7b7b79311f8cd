/*
 * Builds the VML drawing for a sheet's notes. The block count and the shape ids rest on the same
 * 1,023-note blocks, so the "o:idmap" list covers the ids that the shapes then use. Shapes follow
 * the order of the comment map, and a note's position there fixes its id.
 */
#include "xlsx/notes_vml_writer.h"

#include <fmt/format.h>

namespace xlsx {

uint32_t vml_blocks_for(size_t notes) {
  if (notes == 0) return 1;
  // Rounds up: 1,023 notes take one block and 1,024 take two.
  return uint32_t((notes + kNotesPerVmlBlock - 1) / kNotesPerVmlBlock);
}

// With first block 1, note 1,022 gets id 2,047 and note 1,023 moves to block 2 with id 2,049,
// skipping the unused 2,048.
uint64_t note_shape_id(uint32_t first_block, size_t k) {
  const uint64_t block = uint64_t(first_block) + k / kNotesPerVmlBlock;
  return block * kVmlBlockSize + k % kNotesPerVmlBlock + 1;
}

std::string notes_vml_xml(const std::map<core::CellRef, model::Comment>& comments, uint32_t first_block) {
  std::string out;
  out.reserve(640 + comments.size() * 720);
  fmt::format_to(std::back_inserter(out),
                 "<xml xmlns:v=\"{}\" xmlns:o=\"{}\" xmlns:x=\"{}\"><o:shapelayout v:ext=\"edit\"><o:idmap "
                 "v:ext=\"edit\" data=\"{}",
                 kVmlNs, kVmlOfficeNs, kVmlExcelNs, first_block);
  // The first block is already in the list, even for a drawing without notes, so the loop adds
  // only the later ones.
  const uint32_t blocks = vml_blocks_for(comments.size());
  for (uint32_t b = 1; b < blocks; ++b)
    fmt::format_to(std::back_inserter(out), ",{}", uint64_t(first_block) + b);
  out +=
      "\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
      "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
      "o:connecttype=\"rect\"/></v:shapetype>";
  size_t k = 0;
  for (const auto& [cell, comment] : comments) {
    // Widened to 64 bits so that the anchor sums below cannot wrap. The anchor runs from one
    // column right of the cell to three, and from the cell's row to four below.
    const uint64_t r = cell.row;
    const uint64_t c = cell.col;
    fmt::format_to(
        std::back_inserter(out),
        "<v:shape id=\"_x0000_s{}\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:59.25pt;"
        "margin-top:1.5pt;width:108pt;height:59.25pt;z-index:{};visibility:{}\" fillcolor=\"#ffffe1\" "
        "o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/>"
        "<v:path o:connecttype=\"none\"/><v:textbox style=\"mso-direction-alt:auto\"><div "
        "style=\"text-align:left\"></div></v:textbox><x:ClientData ObjectType=\"Note\"><x:MoveWithCells/>"
        "<x:SizeWithCells/><x:Anchor>{}, 15, {}, 2, {}, 15, {}, 16</x:Anchor><x:AutoFill>False</x:AutoFill>"
        "<x:Row>{}</x:Row><x:Column>{}</x:Column>{}</x:ClientData></v:shape>",
        note_shape_id(first_block, k), k + 1, comment.visible ? "visible" : "hidden", c + 1, r, c + 3, r + 4,
        r, c, comment.visible ? "<x:Visible/>" : "");
    ++k;
  }
  out += "</xml>";
  return out;
}

}  // namespace xlsx
