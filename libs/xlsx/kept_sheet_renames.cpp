/*
 * Applies sheet renames to kept XML without rebuilding it. One pass over the tokens collects
 * edits, each a position and length in the original text with its replacement, and a final copy
 * puts them in, so the text between them stays byte for byte. Formulas are rewritten as parsed
 * trees, while the sheet name of a pivot source is replaced as a plain attribute value.
 */
#include "xlsx/kept_sheet_renames.h"

#include <vector>

#include "core/ascii.h"
#include "formula/parser.h"
#include "formula/printer.h"
#include "formula/rewrite.h"
#include "package/xml/xml_reader.h"
#include "package/xml/xml_tokenizer.h"
#include "package/xml/xml_write.h"
#include "xlsx/formula_text.h"
#include "xlsx/kept_formula_rewrite.h"

namespace xlsx {

namespace {

struct RenameEdit {
  size_t at = 0;
  size_t length = 0;
  std::string text;  // escaped, ready to write
};

// The file text of a formula after the renames; none when it does not parse
// or names no renamed sheet.
std::optional<std::string> renamed_formula(std::string_view raw,
                                           std::span<const model::KeptSheetRename> renames) {
  return rewritten_kept_formula(raw, [&](formula::Expr tree) {
    for (const model::KeptSheetRename& r : renames)
      tree = formula::rename_sheet_references(std::move(tree), r.from, r.to);
    return tree;
  });
}

// The edit of a pivot cache source's sheet attribute, when it was renamed.
std::optional<RenameEdit> renamed_source_sheet(std::string_view xml, const XmlToken& token,
                                               std::span<const model::KeptSheetRename> renames) {
  XmlAttributeScanner attrs(token.content);
  XmlRawAttribute a;
  while (attrs.next(a)) {
    if (!a.ok) return std::nullopt;
    if (a.name != "sheet") continue;
    std::string value;
    if (!append_xml_text(value, a.value)) return std::nullopt;
    std::string renamed = renamed_sheet(value, renames);
    if (renamed == value) return std::nullopt;
    // The attribute's view points into `xml`, so subtracting the two pointers gives its offset in
    // the whole part.
    return RenameEdit{size_t(a.value.data() - xml.data()), a.value.size(), xml_escape_attr(renamed)};
  }
  return std::nullopt;
}

}  // namespace

std::string renamed_sheet(std::string_view name, std::span<const model::KeptSheetRename> renames) {
  std::string current(name);
  // Each rename works on the result of the one before: with A to B and then B to C, "a" becomes
  // "C".
  for (const model::KeptSheetRename& r : renames) {
    if (core::ascii_iequals(current, r.from)) current = r.to;
  }
  return current;
}

std::optional<std::string> rename_kept_part_sheets(std::string_view xml,
                                                   std::span<const model::KeptSheetRename> renames) {
  if (renames.empty()) return std::nullopt;
  std::vector<RenameEdit> edits;
  XmlTokenizer tokens(xml);
  bool in_formula = false;
  size_t depth = 0;
  for (;;) {
    const XmlToken t = tokens.next();
    if (t.kind == XmlTokenKind::Error) return std::nullopt;
    if (t.kind == XmlTokenKind::End) {
      if (depth != 0) return std::nullopt;
      break;
    }
    // The old depth is tested, so an end tag with nothing open is refused before the wrapped
    // counter is used again. A depth above 0 at the end of the text means an unclosed element.
    if (t.kind == XmlTokenKind::EndTag && depth-- == 0) return std::nullopt;
    if (t.kind == XmlTokenKind::StartTag) ++depth;
    if (t.kind == XmlTokenKind::StartTag || t.kind == XmlTokenKind::EmptyTag) {
      const std::string_view name = xml_local_name(t.name);
      // Text counts as a formula only while it directly follows an opening "f" tag. An empty tag
      // has no text to wait for, and another tag or token kind turns the flag off.
      in_formula = t.kind == XmlTokenKind::StartTag && name == "f";
      if (name == "worksheetSource") {
        if (std::optional<RenameEdit> e = renamed_source_sheet(xml, t, renames))
          edits.push_back(std::move(*e));
      }
      continue;
    }
    if (t.kind == XmlTokenKind::Text && in_formula) {
      if (std::optional<std::string> text = renamed_formula(t.content, renames))
        edits.push_back({size_t(t.content.data() - xml.data()), t.content.size(), std::move(*text)});
      continue;
    }
    in_formula = false;
  }
  if (edits.empty()) return std::nullopt;
  std::string out;
  out.reserve(xml.size() + edits.size() * 8);
  size_t copied = 0;
  // Edits were added in document order and do not overlap, so one forward copy is enough.
  for (const RenameEdit& e : edits) {
    out.append(xml.substr(copied, e.at - copied));
    out += e.text;
    copied = e.at + e.length;
  }
  out.append(xml.substr(copied));
  return out;
}

}  // namespace xlsx
