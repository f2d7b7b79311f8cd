/*
 * Turns parsed chart, drawing and feature-bag elements into the short lists their readers need.
 * Checkbox detection follows index links from one bag to the next and checks the type at each
 * stop. Chart series look up their dimension elements by name and type, then convert the formula
 * inside to the model's form. The remaining functions quote literal points and flatten alternate
 * content. Broken links and missing elements give false, an empty optional or no entry.
 */
#include "xlsx/element_steps.h"

#include "package/xml/xml_element.h"
#include "xlsx/formula_text.h"

namespace xlsx {
namespace {

// Among a bag's children, the first "bagId" whose key is `key`: its text as
// an index, when it is one.
std::optional<uint32_t> bag_index_for_key(const XmlElement& bag, std::string_view key) {
  for (const XmlElement& c : bag.children) {
    if (c.name == "bagId" && attr(c, "k") == key) return parse_xml_u32(c.text);
  }
  return std::nullopt;
}

const XmlElement* bag_of_type(std::span<const XmlElement* const> bags, std::optional<uint32_t> index,
                              std::string_view type) {
  // The index comes from file text, so it is checked against the bag count before use, and a null
  // slot counts as no bag. A bag without a "type" attribute matches no type.
  if (!index || *index >= bags.size() || !bags[*index]) return nullptr;
  const XmlElement* bag = bags[*index];
  return attr(*bag, "type") == type ? bag : nullptr;
}

// The path has a fixed length, complement to controls to checkbox, so bags that point at each
// other cannot cause a loop.
bool is_checkbox_complement(const XmlElement& bag_id, std::span<const XmlElement* const> bags) {
  const XmlElement* complement = bag_of_type(bags, parse_xml_u32(bag_id.text), "XFComplement");
  if (!complement) return false;
  const XmlElement* controls = bag_of_type(bags, bag_index_for_key(*complement, "XFControls"), "XFControls");
  if (!controls) return false;
  return bag_of_type(bags, bag_index_for_key(*controls, "CellControl"), "Checkbox") != nullptr;
}

bool is_axis_type(std::optional<std::string_view> type, std::initializer_list<std::string_view> accepted) {
  if (!type) return false;
  for (std::string_view a : accepted) {
    if (*type == a) return true;
  }
  return false;
}

const XmlElement* first_dimension(const XmlElement& data, std::string_view name,
                                  std::initializer_list<std::string_view> types) {
  for (const XmlElement& c : data.children) {
    // Document order decides when several dimensions match; the order of the accepted types has no
    // influence.
    if (c.name == name && is_axis_type(attr(c, "type"), types)) return &c;
  }
  return nullptr;
}

std::optional<std::string> dimension_formula(const XmlElement* dimension) {
  if (!dimension) return std::nullopt;
  const XmlElement* f = child(*dimension, "f");
  if (!f) return std::nullopt;
  // Trimming comes first so that an "=" behind leading white space is still found and removed.
  std::string_view text = trim_unicode_space(f->text);
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return formula_from_ooxml(text);
}

}  // namespace

std::vector<std::string> literal_point_texts(std::span<const XmlElement> children, std::string_view name,
                                             std::string_view cache_kind) {
  std::vector<std::string> texts;
  const bool numbers = cache_kind == "numLit";
  for (const XmlElement& point : children) {
    if (point.name != name) continue;
    const XmlElement* v = child(point, "v");
    if (!v) continue;
    if (numbers) {
      texts.emplace_back(trim_unicode_space(v->text));
      continue;
    }
    // Every cache kind other than "numLit" is quoted, so the text 5" becomes "5""" and an empty
    // text becomes a pair of quotes.
    std::string quoted = "\"";
    for (char c : v->text) {
      if (c == '"') quoted.push_back('"');
      quoted.push_back(c);
    }
    quoted.push_back('"');
    texts.push_back(std::move(quoted));
  }
  return texts;
}

std::vector<bool> checkbox_complement_flags(std::span<const XmlElement> children, std::string_view name,
                                            size_t max_count, std::span<const XmlElement* const> bags) {
  std::vector<bool> flags;
  for (const XmlElement& bag_id : children) {
    if (flags.size() >= max_count) break;
    if (bag_id.name != name) continue;
    // An entry that leads nowhere adds false instead of being skipped, because the position in the
    // result is the position of the entry.
    flags.push_back(is_checkbox_complement(bag_id, bags));
  }
  return flags;
}

std::vector<ChartexDataSeries> chartex_data_series(std::span<const XmlElement> children,
                                                   std::string_view name) {
  std::vector<ChartexDataSeries> series;
  for (const XmlElement& data : children) {
    if (data.name != name) continue;
    ChartexDataSeries s;
    s.id = std::string(attr(data, "id").value_or(""));
    const XmlElement* categories = first_dimension(data, "strDim", {"x", "cat"});
    // Text categories win; numeric ones are read only when no text dimension of an accepted type
    // exists.
    if (!categories) categories = first_dimension(data, "numDim", {"x", "cat"});
    s.categories = dimension_formula(categories);
    s.values = dimension_formula(first_dimension(data, "numDim", {"y", "size", "val"}));
    // A series is added even when it has neither reference, and its missing "id" becomes an empty
    // string.
    series.push_back(std::move(s));
  }
  return series;
}

std::vector<const XmlElement*> expand_alternate_content(std::span<const XmlElement> children) {
  std::vector<const XmlElement*> out;
  for (const XmlElement& c : children) {
    if (c.name != "AlternateContent") {
      out.push_back(&c);
      continue;
    }
    const XmlElement* choice = child(c, "Choice");
    // The choice is taken only when a "graphicFrame" is its direct child. With neither such a
    // choice nor a fallback, the element adds nothing.
    const XmlElement* source = choice && child(*choice, "graphicFrame") ? choice : child(c, "Fallback");
    if (!source) continue;
    // Only one level is opened: an "AlternateContent" inside the chosen content is passed on as it
    // is. The pointers lead into the caller's elements, which must outlive the result.
    for (const XmlElement& inner : source->children) out.push_back(&inner);
  }
  return out;
}

}  // namespace xlsx
