/*
 * Turns the text between a structured reference's outer brackets into a StructRef. The first
 * character after trimming picks the form: nothing, the "@" shorthand, a list of bracketed parts,
 * or a lone word, which is tried as an item keyword before it is taken as a column. Columns are
 * gathered in a list and moved into the result at the end, once their number is known.
 */
#include "formula/struct_ref_parser.h"

#include <vector>

#include "core/ascii.h"
#include "formula/char_class.h"

namespace formula {

namespace {

core::Failure unexpected(std::string_view what) {
  return core::fail("unexpected `" + std::string(what) + "` in structured reference");
}

}  // namespace

std::optional<StructItem> structured_item_code(std::string_view text) {
  const std::string_view t = trim_unicode_space(text);
  static constexpr struct {
    std::string_view keyword;
    StructItem item;
  } kItems[] = {
      {"#all", StructItem::All},       {"#data", StructItem::Data},        {"#headers", StructItem::Headers},
      {"#totals", StructItem::Totals}, {"#this row", StructItem::ThisRow},
  };
  for (const auto& k : kItems)
    if (core::ascii_iequals(t, k.keyword)) return k.item;
  return std::nullopt;
}

core::Result<std::string> unescape_table_column(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "a'#b" gives "a#b"; an apostrophe with nothing after it adds nothing.
    if (c == '\'') {
      // Hides the next byte; the rest of a multi-byte character follows as
      // ordinary bytes, which is the same.
      if (i + 1 < text.size()) out += text[++i];
    } else if (c == '[' || c == ']') {
      return unexpected(text);
    } else {
      out += c;
    }
  }
  return out;
}

core::Result<StructRef> parse_structured_reference(std::string_view table, std::string_view bracket_text) {
  StructRef ref;
  ref.table = std::string(table);
  std::vector<std::string> columns;
  const std::string_view c = trim_unicode_space(bracket_text);

  auto add_column = [&](std::string_view written) -> core::Status {
    auto name = unescape_table_column(written);
    if (!name) return name.failure();
    columns.push_back(std::move(*name));
    return {};
  };

  if (c.empty()) {
    // 'Sales[]': the whole table, no items.
  } else if (c.front() == '@') {
    ref.items.push_back(StructItem::ThisRow);
    const std::string_view r = trim_unicode_space(c.substr(1));
    // "@" and "@[]" mean the row alone. Otherwise one pair of inner brackets is taken off, so
    // "@[Unit Price]" names the column Unit Price.
    if (!(r.empty() || r == "[]")) {
      std::string_view col = r;
      if (r.size() > 2 && r.front() == '[' && r.back() == ']') col = r.substr(1, r.size() - 2);
      if (auto st = add_column(col); !st) return st.failure();
    }
  } else if (c.front() == '[') {
    // At depth 0 characters collect in `separator`, deeper ones in `part`.
    // "[#Headers],[Qty]:[Price]" gives the parts #Headers, Qty and Price.
    size_t depth = 0;
    std::string part;
    std::string separator;
    std::vector<std::string> parts;
    for (size_t i = 0; i < c.size(); ++i) {
      const char ch = c[i];
      if (depth == 0) {
        if (ch == '[') {
          const std::string_view sep = trim_unicode_space(separator);
          if (!(sep.empty() || sep == "," || sep == ":")) return unexpected(sep);
          separator.clear();
          depth = 1;
        } else if (ch == ']') {
          return unexpected("]");
        } else {
          separator += ch;
        }
        continue;
      }
      if (ch == '\'') {
        // The apostrophe stays in the part for unescape_table_column to resolve later. Taking the
        // next character along with it keeps an escaped "]" from closing the part.
        part += ch;
        if (i + 1 < c.size()) part += c[++i];
      } else if (ch == '[') {
        ++depth;
        // Nested brackets are kept in the part, so "[[a]]" yields "[a]", which
        // unescape_table_column then refuses.
        if (depth >= 2) part += ch;
      } else if (ch == ']') {
        if (--depth == 0) {
          parts.push_back(std::move(part));
          // A moved-from string has unspecified contents, so it is emptied before the next part.
          part.clear();
        } else {
          part += ch;
        }
      } else {
        part += ch;
      }
    }
    if (depth > 0) return core::fail("unclosed `[` in structured reference");
    for (const std::string& p : parts) {
      if (auto item = structured_item_code(p)) {
        ref.items.push_back(*item);
      } else if (auto st = add_column(p); !st) {
        return st.failure();
      }
    }
    // Each opening bracket at depth 0 clears `separator`, so what remains here is the text after
    // the last part.
    const std::string_view tail = trim_unicode_space(separator);
    if (!tail.empty()) {
      // '[#This Row],Qty': a bare column after the this-row item.
      const std::string_view col =
          tail.front() == ',' ? trim_unicode_space(tail.substr(1)) : std::string_view();
      const bool allowed = !col.empty() && col.find_first_of("#',:[]") == std::string_view::npos &&
                           ref.items.size() == 1 && ref.items[0] == StructItem::ThisRow && columns.empty();
      if (!allowed) return unexpected(tail);
      columns.emplace_back(col);
    }
  } else if (auto item = structured_item_code(c)) {
    ref.items.push_back(*item);
  } else if (auto st = add_column(bracket_text); !st) {
    return st.failure();
  }

  if (columns.size() > 2) return core::fail("a structured reference names at most two columns");
  // With one column `last_col` stays empty, which tells a single column from a range.
  if (!columns.empty()) ref.first_col = std::move(columns[0]);
  if (columns.size() > 1) ref.last_col = std::move(columns[1]);
  return ref;
}

}  // namespace formula
