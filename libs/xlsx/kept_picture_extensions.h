#pragma once

// The extensions of a picture the model does not hold: the object's
// creation id on its properties and the resolution setting of its picture
// data. They are kept per picture, by the model id, and written back with
// the picture.

#include <cstdint>
#include <string>
#include <string_view>

namespace package {
struct XmlElement;
}
namespace model {
struct Sheet;
}

namespace xlsx {

// "<a:extLst>...</a:extLst>" of the extensions of `owner` (a "cNvPr" or a
// "blip" element) that are kept; empty when none. `unknown` counts the
// others.
std::string kept_picture_extension_list(const package::XmlElement& owner, uint32_t& unknown);

// The name under which the sheet keeps the list of picture `id`'s element `owner`.
std::string kept_picture_extension_piece(std::string_view owner, uint32_t id);

// The list the sheet keeps for picture `id`'s element `owner`; empty when none.
std::string_view kept_picture_extensions(const model::Sheet& sheet, std::string_view owner, uint32_t id);

}  // namespace xlsx
