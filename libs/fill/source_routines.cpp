/*
 * Matches texts against a list and shortens names for the detector in series.cpp, and in turn runs
 * that detector on single items. fill_series_per_source hands over strips of one, so no item's
 * plan depends on its neighbours.
 */
#include "fill/source_routines.h"

#include "core/ascii.h"
#include "model/style_table.h"

namespace fill {

std::vector<std::optional<size_t>> custom_list_positions(std::span<const std::string_view> texts,
                                                         std::span<const std::string> list) {
  std::vector<std::optional<size_t>> out;
  out.reserve(texts.size());
  for (std::string_view text : texts) {
    std::optional<size_t> found;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].size() == text.size() && core::ascii_iequals(list[i], text)) {
        found = i;
        // With duplicate entries the first position wins.
        break;
      }
    }
    // A miss is stored too, which keeps positions aligned with the texts; find_list relies on this
    // to reject a list.
    out.push_back(found);
  }
  return out;
}

std::vector<std::string> abbreviate_names(std::span<const std::string_view> names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (std::string_view name : names) {
    // A UTF-8 continuation byte (10xxxxxx) does not begin a character.
    const bool cut = name.size() > 3 && (static_cast<unsigned char>(name[3]) & 0xC0) != 0x80;
    // "Sunday" becomes "Sun"; "May" has no fourth byte and stays whole.
    out.emplace_back(cut ? name.substr(0, 3) : name);
  }
  return out;
}

std::string_view source_item_format_code(const FillSourceItem& item, const model::StyleTable& styles) {
  return model::style_at(styles, item.cell ? item.cell->style : 0).num_fmt.view();
}

std::vector<SeriesPlan> fill_series_per_source(std::span<const FillSourceItem> items,
                                               const CustomLists& custom_lists, core::DateSystem system,
                                               const model::StyleTable& styles) {
  std::vector<SeriesPlan> out;
  out.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // The one-item span still refers to the caller's items, so no cell is copied here.
    out.push_back(fill_series_values(items.subspan(i, 1), custom_lists, system,
                                     source_item_format_code(items[i], styles)));
  }
  return out;
}

}  // namespace fill
