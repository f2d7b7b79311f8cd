#pragma once

// Reading the rows of a large worksheet part on several threads: the text
// ahead of the tokenizer is cut into bands at row start tags, each band's
// rows are scanned and their cells prepared on a thread of its own, and the
// prepared rows are then read into the sheet in order, as one thread
// reading them one by one would. A band reads only rows the row scanner
// takes, separated by white space; at anything else it stops, and the
// ordinary reader goes on from there. A cut that falls inside markup (a
// comment that holds "<row") leaves the band before it unfinished at its
// end, so such a band stops there too, and no later band is used.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "package/xml/xml_reader.h"
#include "xlsx/sheet_data_reader.h"
#include "xlsx/sheet_row_scan.h"

namespace core {
class ThreadCrew;
}
namespace model {
struct Sheet;
}

namespace xlsx {

struct ImportContext;

// The rows of one band, prepared.
struct SheetRowBand {
  struct Row {
    SheetRowFields fields;  // views into the band's text
    size_t first_cell = 0;
    size_t cell_count = 0;
  };
  std::vector<Row> rows;
  std::vector<PreparedCell> cells;
  std::vector<SheetCellFields> fields;  // of the cells that are not plain nor built
  std::deque<std::string> owned;        // texts of those that were decoded
  size_t read = 0;                      // bytes taken, up to the end of the band's last row read
  // The formulas read with the band's own tree sharing, when every cell
  // that is not plain has a formula that reads apart (see BuiltFormula).
  std::vector<BuiltFormula> built;
  model::ColumnTreeSharing trees{ooxml_tree_reads_back};
  // Memory for the records of the built formulas, taken on the band's thread.
  model::formula_record::Reserve records;

  void clear();
};

// Scans the rows at the start of `text` into `band`, until the text ends
// or something other than a row the scanner takes comes. The formulas are
// built as they come when every row names its row and every formula reads
// apart (see BuiltFormula); otherwise their fields are kept.
void scan_row_band(const ImportContext& ctx, std::string_view text, XmlStreamBudget budget,
                   SheetRowScanner& scanner, SheetRowBand& band);

// Where `text` may be cut into about `count` bands: offsets of row start
// tags, ascending, the first 0; a band runs from one offset to the next,
// and the last offset ends the last band. With `to_end`, the last band ends
// at the end of the text instead.
std::vector<size_t> row_band_cuts(std::string_view text, size_t count, bool to_end);

class SheetRowBands {
 public:
  // A band is small enough that a window of them holds little, and large
  // enough that starting its task costs nothing beside reading it.
  static constexpr size_t kBandBytes = size_t(128) << 10;
  // Threads past this many give little: the rows are stored on one.
  static constexpr unsigned kMaxThreads = 8;

  // Reads ahead on `threads` threads (at least two, else never), in bands
  // of about `band_bytes`.
  SheetRowBands(ImportContext& ctx, model::Sheet& sheet, SheetDataState& state, unsigned threads,
                size_t band_bytes = kBandBytes);
  ~SheetRowBands();

  // With the tokenizer just past a row's end tag: reads the rows that
  // follow, a window of bands at a time, into the sheet, and moves the
  // tokenizer past them. Reads nothing once a window has stopped short
  // early (the part is then not of the shape bands read) or held mostly
  // formulas, which are read on one thread whatever the bands do.
  void read_ahead(XmlTokenizer& tokens, XmlStreamBudget budget);

 private:
  ImportContext& ctx_;
  model::Sheet& sheet_;
  SheetDataState& state_;
  unsigned threads_;
  size_t band_bytes_;
  bool stopped_ = false;
  std::vector<SheetRowBand> bands_;
  std::vector<SheetRowScanner> scanners_;   // one per worker
  std::unique_ptr<core::ThreadCrew> crew_;  // the threads besides the reading one, kept window to window
};

}  // namespace xlsx
