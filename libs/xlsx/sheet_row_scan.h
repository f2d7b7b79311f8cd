#pragma once

// Reading a worksheet "row" element straight from the XML tokens into the
// fields the cell reader asks for, without building its tree: a part of a
// million cells spends most of its time there otherwise. Only the plain
// shape files write is taken (cells with "v", "f" and "is" children, the
// last of plain or rich text, attributes without references); anything else
// is declined and read as a tree, so that both ways read every row alike.

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "package/xml/xml_reader.h"
#include "xlsx/package_names.h"
#include "xlsx/sheet_data_reader.h"

namespace xlsx {

// Whether the text is white space alone, which the tree keeps as text no
// reader reads.
bool all_xml_space(std::string_view text);

class SheetRowScanner {
 public:
  // Reads the row whose start tag `start` was just taken from `tokens`, up
  // to its end tag (an empty tag is a row without cells). False when it declines; where the tokenizer then stands
  // is the caller's business.
  bool scan(XmlTokenizer& tokens, const XmlToken& start, XmlStreamBudget budget);

  const SheetRowFields& row() const { return row_; }
  std::span<const SheetCellFields> cells() const { return {cells_.data(), cell_count_}; }

 private:
  bool scan_cell(XmlTokenizer& tokens, const XmlToken& start);
  bool scan_child(XmlTokenizer& tokens, const XmlToken& start, SheetCellFields& cell);
  bool scan_text(XmlTokenizer& tokens, std::string_view& text, std::string& decoded);
  bool scan_inline_text(XmlTokenizer& tokens, const XmlToken& start, SheetCellFields& cell, size_t depth);
  bool scan_run(XmlTokenizer& tokens, const XmlToken& start, SheetCellFields& cell, size_t depth);
  bool add_text_piece(XmlTokenizer& tokens, const XmlToken& start);
  bool skip_element(XmlTokenizer& tokens, const XmlToken& start, size_t depth);
  // Slot 0, 1 or 2 of the cell read last.
  std::string& decoded(size_t slot) {
    while (decoded_.size() < 3 * cell_count_) decoded_.emplace_back();
    return decoded_[3 * (cell_count_ - 1) + slot];
  }

  SheetRowFields row_;
  // Kept from row to row with their storage; only the first cell_count_
  // belong to the row read last.
  std::vector<SheetCellFields> cells_;
  size_t cell_count_ = 0;
  // Decoded text of the cells whose text holds references or line ends, or
  // whose inline text comes in several runs, three per cell ("v", "f",
  // "is"); a deque, so that views into it survive its growth.
  std::deque<std::string> decoded_;
  size_t nodes_ = 0;
  size_t depth_ = 0;  // levels the element being scanned may still open
  // The inline text being gathered: its pieces so far and where they go.
  size_t pieces_ = 0;
  std::string_view first_piece_;
  std::string scratch_;  // a later piece that had to be decoded
};

}  // namespace xlsx
