#pragma once

// The first table of a clipboard's HTML flavour, read in one pass: cell
// texts with their entities decoded and white space collapsed, the numbers
// that spreadsheet HTML records beside the displayed text (x:num, sdval),
// and column spans laid out as empty filler cells so that the table lines up
// with the plain text by position.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paste {

struct HtmlCell {
  std::optional<double> number;  // finite only
  std::string text;
  uint32_t colspan = 1;
};

using HtmlRows = std::vector<std::vector<HtmlCell>>;

// A longer HTML flavour is ignored.
inline constexpr size_t kMaxClipboardHtmlBytes = 16'777'216;
inline constexpr uint32_t kMaxHtmlRowCells = 16'384;

// Reading stops at the end of the first table that has a row, at a table
// inside it, and at an unclosed comment, tag, style or script block; the
// cells read so far remain. Only the first `keep_rows` rows and `keep_cols`
// cells of a row are kept: what the pasted text can pair with.
HtmlRows parse_html_table(std::string_view html, size_t keep_rows, size_t keep_cols);

// Entity references of the clipboard subset replaced once (&lt; &gt; &amp;
// &quot; &apos; &nbsp; and numeric ones naming a Unicode scalar value); any
// other "&" stays as written.
std::string decode_html_entities(std::string_view text);

// Runs of white space other than the no-break space as one space, the ends
// trimmed.
std::string collapse_html_space(std::string_view text);

}  // namespace paste
