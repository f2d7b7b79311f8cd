#pragma once

// The VML drawing that holds one note shape per comment of a sheet.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/cell_ref.h"
#include "model/comments.h"

namespace xlsx {

inline constexpr std::string_view kVmlContentType =
    "application/vnd.openxmlformats-officedocument.vmlDrawing";
inline constexpr std::string_view kVmlNs = "urn:schemas-microsoft-com:vml";
inline constexpr std::string_view kVmlOfficeNs = "urn:schemas-microsoft-com:office:office";
inline constexpr std::string_view kVmlExcelNs = "urn:schemas-microsoft-com:office:excel";

// Shape ids come in blocks of 1,024 per drawing ("o:idmap"). Offset 0 of a
// block is not used and offset 1,024 is the next block's first id, so one
// block holds 1,023 notes.
inline constexpr uint32_t kVmlBlockSize = 1024;
inline constexpr uint32_t kNotesPerVmlBlock = 1023;

// Blocks a drawing of `notes` note shapes takes (at least one).
uint32_t vml_blocks_for(size_t notes);

// Note k (from 0) of the drawing is "_x0000_s{id}": block first_block + k /
// 1,023, offset k % 1,023 + 1.
uint64_t note_shape_id(uint32_t first_block, size_t k);

// The drawing for the comments in cell order; its "o:idmap" lists the blocks
// from `first_block` on that the notes take.
std::string notes_vml_xml(const std::map<core::CellRef, model::Comment>& comments, uint32_t first_block);

}  // namespace xlsx
