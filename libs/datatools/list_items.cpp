#include "datatools/list_items.h"

#include "core/text_space.h"

namespace datatools {

std::vector<std::string> split_list_source(std::string_view source) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t comma = source.find(',', start);
    const std::string_view piece =
        core::trim_white_space(source.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!piece.empty()) items.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

}  // namespace datatools
