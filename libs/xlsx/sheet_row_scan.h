#pragma once

// Reading a worksheet "row" element straight from the XML tokens into the
// fields the cell reader asks for, without building its tree: a part of a
// million cells spends most of its time there otherwise. Only the plain
// shape files write is taken (cells with "v" and "f" children, attributes
// without references); anything else is declined and read as a tree, so
// that both ways read every row alike.

#include <deque>
#include <span>
#include <string>
#include <vector>

#include "xlsx/sheet_data_reader.h"
#include "xlsx/xml/xml_reader.h"

namespace xlsx {

class SheetRowScanner {
 public:
  // Reads the row whose start tag `start` was just taken from `tokens`, up
  // to its end tag. False when it declines; where the tokenizer then stands
  // is the caller's business.
  bool scan(XmlTokenizer& tokens, const XmlToken& start, XmlStreamBudget budget);

  const SheetRowFields& row() const { return row_; }
  std::span<const SheetCellFields> cells() const { return {cells_.data(), cell_count_}; }

 private:
  bool scan_cell(XmlTokenizer& tokens, const XmlToken& start);
  bool scan_child(XmlTokenizer& tokens, const XmlToken& start, SheetCellFields& cell);
  bool scan_text(XmlTokenizer& tokens, std::string_view& text, std::string& decoded);

  SheetRowFields row_;
  // Kept from row to row with their storage; only the first cell_count_
  // belong to the row read last.
  std::vector<SheetCellFields> cells_;
  size_t cell_count_ = 0;
  // Decoded text of the cells whose text holds references or line ends, two
  // per cell; a deque, so that views into it survive its growth.
  std::deque<std::string> decoded_;
  size_t nodes_ = 0;
};

}  // namespace xlsx
