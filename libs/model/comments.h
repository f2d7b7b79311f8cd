#pragma once

// Comments (notes and threaded comments) and hyperlinks. A sheet keeps both
// in ordered maps keyed by cell. Whether a cell lies in an editable range is
// answered by edit_range_contains in protection.h.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text_space.h"
#include "model/protection.h"

namespace model {

struct Comment {
  std::string author;
  std::string text;
  std::vector<std::pair<std::string, std::string>> replies;  // of a threaded comment, in order
  bool threaded = false;                                     // a threaded comment rather than a plain note
  bool resolved = false;
  bool visible = false;  // always shown, not only on hover
  std::vector<std::string> dates;
  friend bool operator==(const Comment&, const Comment&) = default;
};

struct Hyperlink {
  std::string target;  // an address, or a location in the workbook
  std::optional<std::string> tooltip;
  bool external = false;  // the target lies outside the workbook
  friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
};

// A target that is empty or only "#" (white space around ignored) names no
// address and no place: files keep no such link, so none is made.
inline bool hyperlink_leads_nowhere(std::string_view target) {
  return core::trim_white_space(target).find_first_not_of('#') == std::string_view::npos;
}

}  // namespace model
