/*
 * Picks values out of already parsed elements, or out of raw text, in a single forward pass.
 * Entries that lack the wanted name, attribute or number are skipped instead of reported, so an
 * empty result can mean either no entries or no usable ones. The functions share no state; the two
 * pivot item readers run the same loop with different filters.
 */
#include "xlsx/element_collectors.h"

#include "core/ascii.h"

namespace xlsx {

namespace {

template <typename Keep>
std::vector<std::string> item_names(const std::vector<XmlElement>& items,
                                    const std::vector<std::string>& shared_items, Keep keep) {
  std::vector<std::string> out;
  for (const XmlElement& item : items) {
    if (item.name != "item" || !keep(item)) continue;
    auto x = attr_u32(item, "x");
    // An index must lie inside the shared items: with three of them, 2 is the last that yields a
    // text and 3 is dropped. An index that occurs twice yields its text twice.
    if (!x || *x >= shared_items.size()) continue;
    out.push_back(shared_items[*x]);
  }
  return out;
}

}  // namespace

std::optional<uint32_t> bag_id_for_key(const XmlElement& bag, std::string_view key) {
  for (const XmlElement& c : bag.children) {
    if (c.name != "bagId" || attr(c, "k") != key) continue;
    // The first entry with the key decides: when its text is no number the result is empty, and
    // later entries with the same key are not tried.
    return parse_xml_u32(c.text);
  }
  return std::nullopt;
}

std::vector<std::string> visible_item_names(const std::vector<XmlElement>& items,
                                            const std::vector<std::string>& shared_items) {
  // Comparing the optional with true lets an item without the attribute count as visible.
  return item_names(items, shared_items, [](const XmlElement& e) { return attr_bool(e, "h") != true; });
}

std::vector<std::string> collapsed_item_names(const std::vector<XmlElement>& items,
                                              const std::vector<std::string>& shared_items) {
  // Here a missing attribute does not match, so an item counts as collapsed only when "sd" is
  // written and false.
  return item_names(items, shared_items, [](const XmlElement& e) { return attr_bool(e, "sd") == false; });
}

std::vector<int64_t> pivot_field_indices(const std::vector<XmlElement>& fields) {
  std::vector<int64_t> out;
  for (const XmlElement& f : fields) {
    if (auto x = attr_i64(f, "x")) out.push_back(*x);
  }
  return out;
}

std::vector<std::string> axis_ids(const std::vector<XmlElement>& children) {
  std::vector<std::string> out;
  for (const XmlElement& c : children) {
    if (c.name != "axId") continue;
    if (auto val = attr(c, "val")) out.emplace_back(*val);
  }
  return out;
}

std::vector<std::string> paragraph_texts(const std::vector<XmlElement>& children,
                                         std::string_view paragraph_name) {
  std::vector<std::string> out;
  for (const XmlElement& p : children) {
    if (p.name != paragraph_name) continue;
    std::string text;
    for (const XmlElement& r : p.children) {
      if (r.name != "r") continue;
      if (const XmlElement* t = child(r, "t")) text += t->text;
    }
    // A paragraph without runs still adds an empty string, which keeps the result aligned with the
    // paragraphs.
    out.push_back(std::move(text));
  }
  return out;
}

const XmlElement* first_run_properties(const std::vector<XmlElement>& children,
                                       std::string_view paragraph_name) {
  for (const XmlElement& p : children) {
    if (p.name != paragraph_name) continue;
    for (const XmlElement& r : p.children) {
      if (r.name != "r") continue;
      // The pointer leads into the caller's elements and is valid as long as they are. A paragraph
      // whose runs have no properties passes the search on to the next.
      if (const XmlElement* props = child(r, "rPr")) return props;
    }
  }
  return nullptr;
}

std::vector<std::string> external_reference_ids(const std::vector<XmlElement>& children) {
  std::vector<std::string> out;
  for (const XmlElement& c : children) {
    if (c.name != "externalReference") continue;
    if (auto id = attr(c, "id")) out.emplace_back(*id);
  }
  return out;
}

bool custom_geometry_has_extras(const XmlElement& custom_geometry) {
  for (const XmlElement& c : custom_geometry.children) {
    if (c.name == "rect" || c.name == "pathLst") continue;
    if (!c.attributes.empty() || !c.children.empty()) return true;
  }
  return false;
}

std::vector<uint64_t> vml_shape_numbers(std::string_view text, std::string_view marker) {
  std::vector<uint64_t> out;
  // An empty marker is found at every position without moving the search forward, so the loop
  // below would not end.
  if (marker.empty()) return out;
  size_t at = text.find(marker);
  while (at != std::string_view::npos) {
    size_t pos = at + marker.size();
    uint64_t value = 0;
    bool any = false;
    bool overflow = false;
    while (pos < text.size() && core::is_ascii_digit(text[pos])) {
      const uint64_t digit = uint64_t(text[pos] - '0');
      // Tests before multiplying whether the next digit still fits: after 1844674407370955161 a 5
      // gives exactly UINT64_MAX, while a 6 overflows. The remaining digits are still read, and
      // the wrapped value is dropped after the loop.
      if (value > (UINT64_MAX - digit) / 10) overflow = true;
      value = value * 10 + digit;
      any = true;
      ++pos;
    }
    if (any && !overflow) out.push_back(value);
    at = text.find(marker, at + marker.size());
  }
  return out;
}

}  // namespace xlsx
