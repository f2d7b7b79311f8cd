// Text of structured (table) references: the shortest bracket form that
// reads back as the same items and columns.

#include "formula/char_class.h"
#include "formula/printer.h"

namespace formula {

namespace {

std::string_view item_text(StructItem item) {
  switch (item) {
    case StructItem::All:
      return "#All";
    case StructItem::Data:
      return "#Data";
    case StructItem::Headers:
      return "#Headers";
    case StructItem::Totals:
      return "#Totals";
    case StructItem::ThisRow:
      return "#This Row";
  }
  return "#All";
}

// A lone column in single brackets is read back trimmed, and one that starts
// with "@" would read back as the this-row shorthand; both need an inner
// pair of brackets.
bool lone_column_needs_inner_brackets(std::string_view name) {
  if (name.empty()) return true;  // '[]' alone names no column at all
  if (name.front() == '@') return true;
  return trim_unicode_space(name).size() != name.size();
}

// The "@" shorthand without inner brackets reads the column up to the
// closing bracket, trimmed, with no escapes.
bool fits_bare_this_row_form(std::string_view name) {
  return name.find_first_of(" #',:[]") == std::string_view::npos &&
         trim_unicode_space(name).size() == name.size();
}

void append_general_form(std::string& out, const StructRef& sref) {
  out += '[';
  bool first_part = true;
  for (StructItem item : sref.items) {
    if (!first_part) out += ',';
    first_part = false;
    out += '[';
    out += item_text(item);
    out += ']';
  }
  if (sref.first_col) {
    if (!first_part) out += ',';
    out += '[';
    append_escaped_table_column(out, *sref.first_col);
    out += ']';
    if (sref.last_col) {
      out += ":[";
      append_escaped_table_column(out, *sref.last_col);
      out += ']';
    }
  }
  out += ']';
}

}  // namespace

void append_escaped_table_column(std::string& out, std::string_view name) {
  for (char c : name) {
    if (c == '\'' || c == '[' || c == ']' || c == '#') out += '\'';
    out += c;
  }
}

void append_structured_ref(std::string& out, const StructRef& sref, bool allow_at) {
  out += sref.table;
  const bool this_row_shorthand = allow_at && sref.items.size() == 1 && sref.items[0] == StructItem::ThisRow;

  if (!sref.first_col) {
    if (sref.items.empty()) {
      out += "[]";
    } else if (this_row_shorthand) {
      out += "[@]";
    } else if (sref.items.size() == 1) {
      out += '[';
      out += item_text(sref.items[0]);
      out += ']';
    } else {
      append_general_form(out, sref);
    }
    return;
  }

  if (!sref.last_col) {
    const std::string& column = *sref.first_col;
    if (sref.items.empty()) {
      const bool inner = lone_column_needs_inner_brackets(column);
      out += inner ? "[[" : "[";
      append_escaped_table_column(out, column);
      out += inner ? "]]" : "]";
      return;
    }
    // '[@[]]' reads as the row alone, so an empty column takes the general form.
    if (this_row_shorthand && !column.empty()) {
      const bool bare = fits_bare_this_row_form(column);
      out += bare ? "[@" : "[@[";
      append_escaped_table_column(out, column);
      out += bare ? "]" : "]]";
      return;
    }
  }
  append_general_form(out, sref);
}

std::string print_structured_ref(const StructRef& sref, bool allow_at) {
  std::string out;
  append_structured_ref(out, sref, allow_at);
  return out;
}

}  // namespace formula
