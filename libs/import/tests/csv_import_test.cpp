/*
 * Runs byte strings and corpus files through import_csv() and checks the cells, styles, notices
 * and detected delimiter of the resulting workbook. must_import() does the import and grid() turns
 * the first sheet into text, so that a case is an input and the text it should give. Setting
 * recognise_values to 0 keeps fields as text, which separates the splitting and decoding tests
 * from those on numbers and dates. The corpus tests compare files with one another and with
 * Python's csv module, and are skipped where those are not there.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/unicode_text.h"
#include "import/csv/csv_import.h"
#include "import/csv/text_decoding.h"
#include "model/cell_store.h"
#include "model/sheet_cells.h"
#include "model/style_table.h"

namespace imports {
namespace {

namespace fs = std::filesystem;

// The grid as text: cells of a row joined by '|', rows by '\n'. Text is
// shown as is, numbers with a leading '#', booleans and errors with '?'.
std::string grid(const model::Workbook& wb) {
  const model::Sheet& sheet = *wb.sheets.at(0);
  const std::optional<core::RangeRef> used = model::used_range(sheet);
  if (!used) return "";
  std::string out;
  // Starts at row 0 and column 0, not at the start of the used range, so leading empty rows show
  // up as line breaks.
  for (uint32_t row = 0; row <= used->end.row; ++row) {
    if (row) out += '\n';
    for (uint32_t col = 0; col <= used->end.col; ++col) {
      if (col) out += '|';
      const core::Value v = model::cell_value(sheet, row, col);
      if (v.is_text()) {
        out += v.as_text();
      } else if (v.is_number()) {
        char buf[64];
        out += '#';
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // number, so 0.12 gives "#0.12". It adds no closing null; the returned pointer marks the
        // end.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, v.as_number()).ptr);
      } else if (v.is_bool()) {
        out += v.as_bool() ? "?TRUE" : "?FALSE";
      } else if (!v.is_empty()) {
        out += "?error";
      }
    }
  }
  return out;
}

package::ImportResult must_import(std::string_view bytes, CsvOptions options = {}) {
  auto result = import_csv(bytes, options);
  // An ASSERT needs a function returning void, so a failure is recorded here and an empty workbook
  // is returned to let the caller finish.
  EXPECT_TRUE(result) << (result ? "" : result.error().text);
  if (!result) return {model::new_workbook_model(), {}};
  return std::move(result).value();
}

TEST(CsvImport, SplittingAndQuoting) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string grid;
  };
  // An empty field leaves no cell behind, and the grid ends at the last used column. That is why
  // "b," at the end gives "b" without a bar, and why two quotes alone on a line give an empty row.
  // The delimiter is detected here too: the last case needs the semicolon.
  const Case cases[] = {
      {"empty input", "", ""},
      {"doubled quote inside quotes", "\"a\"\"b\",c", "a\"b|c"},
      {"a quote inside an unquoted field", "b\"c,d", "b\"c|d"},
      {"text after a closing quote joins the field", "\"ab\"c,d", "abc|d"},
      {"quoted CR LF is kept", "\"x\r\ny\",z", "x\r\ny|z"},
      {"CR LF, CR and LF each end one record", "x\r\ny\rz\n", "x\ny\nz"},
      {"CR CR ends two records", "x\r\ry", "x\n\ny"},
      {"a trailing line break adds no row", "a,b\n", "a|b"},
      {"a last line of a letter and a delimiter", "a\nb,", "a\nb"},
      {"a record of two quotes is an empty row", "\"\"\n\"\"\nx", "\n\nx"},
      {"an unterminated quote keeps what was read", "a,\"b,c\nd", "a|b,c\nd"},
      {"a quote at the start of a field after a closed section stays", "\"a\"\"\",b", "a\"|b"},
      {"an empty line leaves an empty row", "a\n\nb", "a\n\nb"},
      {"the delimiter inside quotes is text", "\"1,5\";x\n\"2,5\";y", "1,5|x\n2,5|y"},
  };
  CsvOptions text_only;
  text_only.recognise_values = 0;
  for (const Case& c : cases) {
    package::ImportResult r = must_import(c.bytes, text_only);
    EXPECT_EQ(grid(r.workbook), c.grid) << c.name;
    EXPECT_EQ(r.workbook.sheets.size(), 1u);
    EXPECT_EQ(r.workbook.sheets[0]->name, "Sheet1");
  }
}

TEST(CsvImport, DelimiterDetection) {
  struct Case {
    const char* name;
    std::string text;
    char delimiter;
  };
  // The expected results follow one rule: count each candidate outside quotes on every counted
  // line, take its smallest count, and let the greatest of these win. In "a,b;c;d\ne,f;g;h" the
  // comma has 1 and the semicolon 2. A candidate missing from one line has 0, and when nothing is
  // above 0 the comma is used.
  const Case cases[] = {
      {"empty text", "", ','},
      {"two semicolons on each line", "a;b;c\nd;e;f\n", ';'},
      {"a comma and a semicolon on each line: the tie keeps the comma", "a,b;c\nd,e;f", ','},
      {"no candidate on every line", "a,b\nc;d\n", ','},
      {"commas inside quotes do not count", "\"1,5\";2\n\"3,5\";4\n", ';'},
      {"tabs", "a\tb\nc\td", '\t'},
      {"a greater minimum wins over an earlier candidate", "a,b;c;d\ne,f;g;h", ';'},
      {"blank and CR-only lines do not count", "a;b\n\n\r\nc;d", ';'},
      {"a partly read last line counts", "a;b\nc", ','},
  };
  for (const Case& c : cases) EXPECT_EQ(char(detect_delimiter(c.text, '"')), c.delimiter) << c.name;

  // Only the first 20 counted lines are looked at: later lines without a
  // semicolon change nothing.
  std::string long_text;
  // If the 21st line counted, the semicolon's smallest count would drop to 0 and the comma would
  // be returned.
  for (int i = 0; i < 20; ++i) long_text += "a;b\n";
  long_text += "no delimiter here\n";
  EXPECT_EQ(detect_delimiter(long_text, '"'), ';');
  // Nor anything past the first 65,536 characters.
  std::string wide(70'000, 'x');
  // Over the whole text both would occur once and the tie would go to the comma. The semicolon
  // wins because the comma lies past the limit.
  wide[10] = ';';
  wide[69'000] = ',';
  EXPECT_EQ(detect_delimiter(wide, '"'), ';');

  package::ImportResult r = must_import("a;b\nc;d");
  // The workbook keeps the delimiter that was used, also when it came from detection or, for empty
  // input, from the fallback.
  EXPECT_EQ(r.workbook.csv_delimiter, uint8_t(';'));
  EXPECT_EQ(must_import("").workbook.csv_delimiter, uint8_t(','));
}

TEST(CsvImport, Encodings) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;  // of A1
  };
  // A hex escape takes in all hex digits that follow, so "\xFF" and "b" must be separate literals.
  // Inputs with zero bytes are given with their length, as a plain literal would end at the first
  // zero.
  const Case cases[] = {
      {"UTF-8 mark dropped", "\xEF\xBB\xBFhi", "hi"},
      {"UTF-8 mark with a bad byte",
       "\xEF\xBB\xBF"
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"UTF-16LE, odd final byte ignored", std::string("\xFF\xFEh\0i\0!", 7), "hi"},
      {"UTF-16BE", std::string("\xFE\xFF\0h\0i", 6), "hi"},
      {"UTF-16 surrogate pair and a lone surrogate", std::string("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8z\0", 10),
       "\xF0\x9F\x98\x80\xEF\xBF\xBDz"},
      {"UTF-32LE mark is not read as UTF-16", std::string("\xFF\xFE\0\0h\0\0\0\xE8\0\0\0", 12), "h\xC3\xA8"},
      {"UTF-32BE", std::string("\0\0\xFE\xFF\0\0\0h\0\0\0i", 12), "hi"},
      {"Windows-1252 fallback", "\x93\x41\x94",
       "\xE2\x80\x9C"
       "A"
       "\xE2\x80\x9D"},
      {"undefined Windows-1252 positions become C1 controls", "\x81x\xE9", "\xC2\x81x\xC3\xA9"},
  };
  CsvOptions text_only;
  text_only.recognise_values = 0;
  // A UTF-8 mark settles the encoding: a bad byte after it becomes U+FFFD. Without a mark, bytes
  // that are not valid UTF-8 are read as Windows-1252. The UTF-32LE mark begins with the UTF-16LE
  // one, so the longer mark has to be tried first.
  for (const Case& c : cases) EXPECT_EQ(grid(must_import(c.bytes, text_only).workbook), c.text) << c.name;
}

TEST(CsvImport, DelimiterAndQuoteOptions) {
  CsvOptions options;
  options.recognise_values = 0;
  options.delimiter = 0xA7;  // U+00A7, two bytes in UTF-8
  options.quote = '\'';
  // With the apostrophe as quote, the delimiter inside the quoted section is text and the doubled
  // apostrophe gives one. The double quote is then an ordinary character.
  EXPECT_EQ(grid(must_import("a\xC2\xA7'b\xC2\xA7''c'\xC2\xA7\"d", options).workbook), "a|b\xC2\xA7'c|\"d");

  options.delimiter = '\'';
  auto same = import_csv("a", options);
  ASSERT_FALSE(same);
  EXPECT_EQ(same.error(), package::XlsxError::invalid("the delimiter and quote character must differ"));

  CsvOptions comma_quote;  // detection falls back to the comma, which is the quote
  comma_quote.quote = ',';
  // No delimiter was set here, so the clash can be seen only once detection has chosen one.
  EXPECT_FALSE(import_csv("abc", comma_quote));
}

TEST(CsvImport, RecognisedValuesAndFormats) {
  const std::string bytes = "\"1,234.5\",TRUE,'007,=1+2,12%\n3/14/2024,3/15/2024,#N/A,text,\n";
  package::ImportResult typed = must_import(bytes);
  // The leading apostrophe marks text and is dropped, which keeps the zeros of 007. "=1+2" stays
  // text and makes no formula. The second row ends in a bar because the first row's percentage
  // stretches the used range to column 4.
  EXPECT_EQ(grid(typed.workbook), "#1234.5|?TRUE|007|=1+2|#0.12\n#45365|#45366|?error|text|");
  const model::Sheet& sheet = *typed.workbook.sheets[0];
  const model::StyleTable& styles = *typed.workbook.styles;
  // Both dates share one style; the grouped number and the percentage have their own.
  const uint32_t date_style = model::cell_style_index(sheet, 1, 0);
  // Style 0 is the default, so a date must bring a style of its own to be shown as one. TRUE needs
  // none and keeps 0.
  EXPECT_NE(date_style, 0u);
  EXPECT_EQ(model::cell_style_index(sheet, 1, 1), date_style);
  EXPECT_NE(model::cell_style_index(sheet, 0, 0), 0u);
  EXPECT_EQ(model::style_at(styles, model::cell_style_index(sheet, 0, 4)).num_fmt.view(), "0%");
  EXPECT_EQ(model::cell_style_index(sheet, 0, 1), 0u);
  EXPECT_FALSE(model::find_cell(sheet.cells, 0, 3).has_formula());

  CsvOptions text_only;
  text_only.recognise_values = 0;
  // With recognition off the apostrophe is no longer a marker and stays in the text.
  EXPECT_EQ(grid(must_import(bytes, text_only).workbook),
            "1,234.5|TRUE|'007|=1+2|12%\n3/14/2024|3/15/2024|#N/A|text|");

  CsvOptions d1904;
  d1904.date_system = 1;
  package::ImportResult r1904 = must_import("2024-03-14", d1904);
  // Day numbers in the 1904 system are 1462 lower: 45365 - 1462 = 43903, for the same day as in
  // the first part.
  EXPECT_EQ(grid(r1904.workbook), "#43903");
  EXPECT_EQ(r1904.workbook.date_system, core::DateSystem::D1904);
}

TEST(CsvImport, SheetEdgesCutWithANotice) {
  std::string many_rows;
  many_rows.reserve(1'048'580 * 2);
  // One record more than the 1,048,576 rows of a sheet, at two bytes each. Rows count from 0, so
  // the last one kept is 1,048,575.
  for (uint32_t i = 0; i < 1'048'577; ++i) many_rows += "1\n";
  package::ImportResult tall = must_import(many_rows);
  const std::optional<core::RangeRef> used = model::used_range(*tall.workbook.sheets[0]);
  ASSERT_TRUE(used);
  EXPECT_EQ(used->end.row, 1'048'575u);
  ASSERT_EQ(tall.notices.size(), 1u);
  EXPECT_NE(tall.notices[0].find("1,048,576 rows"), std::string::npos);

  // Exactly as many rows as the sheet holds: nothing is cut.
  many_rows.resize(many_rows.size() - 2);
  // The two bytes taken off are one "1\n", which brings the records down to the limit.
  EXPECT_TRUE(must_import(many_rows).notices.empty());

  std::string wide;
  // Makes 16,385 fields once the last comma is removed, one more than the columns of a sheet. The
  // last column kept has the index 16,383.
  for (int i = 0; i < 16'385; ++i) wide += "x,";
  wide.pop_back();
  wide += "\nlast";
  package::ImportResult r = must_import(wide);
  const std::optional<core::RangeRef> wide_used = model::used_range(*r.workbook.sheets[0]);
  ASSERT_TRUE(wide_used);
  EXPECT_EQ(wide_used->end.col, 16'383u);
  EXPECT_EQ(wide_used->end.row, 1u);  // the import went on after the long record
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_NE(r.notices[0].find("16,384 fields"), std::string::npos);
}

TEST(CsvImport, AHugeQuotedFieldIsOneCell) {
  std::string bytes = "\"";
  bytes.append(8'000'000, 'a');
  bytes += "\nb\",c";
  package::ImportResult r = must_import(bytes);
  const core::Value a1 = model::cell_value(*r.workbook.sheets[0], 0, 0);
  ASSERT_TRUE(a1.is_text());
  // The 8,000,000 letters plus the line break and the "b" before the closing quote. The field
  // after it must still land in the next column.
  EXPECT_EQ(a1.as_text().size(), 8'000'002u);
  EXPECT_EQ(model::cell_value(*r.workbook.sheets[0], 0, 1).as_text(), "c");
}

TEST(DecodeWindows1252, EveryHighByte) {
  std::string all;
  for (int b = 0x80; b <= 0xFF; ++b) all.push_back(char(b));
  // Each of the 128 bytes must give exactly one character, though in UTF-8 some take two bytes and
  // others three. Characters are therefore counted by decoding, not by the length of the text.
  const std::string text = decode_windows_1252(all);
  size_t pos = 0, count = 0;
  char32_t first = 0, last = 0;
  while (pos < text.size()) {
    const char32_t c = core::utf8_next(text, pos);
    if (count == 0) first = c;
    last = c;
    ++count;
  }
  EXPECT_EQ(count, 128u);
  EXPECT_EQ(first, U'\u20AC');
  EXPECT_EQ(last, U'\u00FF');
}

std::string read_corpus(const fs::path& path) {
  // Binary mode keeps line ends and encoding marks as they are in the file. A file that cannot be
  // opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The same two lines of French words in every encoding the corpus has.
TEST(CsvImport, CorpusEncodingsAgree) {
  const fs::path dir = fs::path(VARNELL_CORPUS_DIR) / "phpspreadsheet" / "csv";
  if (!fs::exists(dir / "premiere.utf8.csv")) GTEST_SKIP() << "corpus not present";
  // The plain UTF-8 file is checked against a literal first, so the comparisons below rest on a
  // known result and not merely on the files agreeing.
  const std::string expected = grid(must_import(read_corpus(dir / "premiere.utf8.csv")).workbook);
  EXPECT_EQ(expected,
            "premi\xC3\xA8re|second|troisi\xC3\xA8me\nQuatri\xC3\xA8me|cinqui\xC3\xA8me|sixi\xC3\xA8me");
  for (const char* name : {"premiere.utf8bom.csv", "premiere.utf16lebom.csv", "premiere.utf16bebom.csv",
                           "premiere.utf32lebom.csv", "premiere.utf32bebom.csv", "premiere.win1252.csv"}) {
    EXPECT_EQ(grid(must_import(read_corpus(dir / name)).workbook), expected) << name;
  }
}

// Every CSV of the corpus opens; the ones written by the same program
// twice (line-end variants) agree.
TEST(CsvImport, CorpusFilesOpen) {
  const fs::path dir = fs::path(VARNELL_CORPUS_DIR) / "phpspreadsheet" / "csv";
  if (!fs::exists(dir)) GTEST_SKIP() << "corpus not present";
  for (const auto& entry : fs::directory_iterator(dir)) {
    // Calls the importer directly, so that a failure names the file.
    auto r = import_csv(read_corpus(entry.path()), {});
    EXPECT_TRUE(r) << entry.path();
  }
  const std::string unix_lines = grid(must_import(read_corpus(dir / "linend.unix.csv")).workbook);
  // Three files that could not be read would agree as well, all being empty; this check rules that
  // out.
  EXPECT_FALSE(unix_lines.empty());
  EXPECT_EQ(grid(must_import(read_corpus(dir / "linend.win.csv")).workbook), unix_lines);
  EXPECT_EQ(grid(must_import(read_corpus(dir / "linend.mac.csv")).workbook), unix_lines);
}

}  // namespace
}  // namespace imports

namespace imports {
namespace {

// Fields as Python's csv module splits the file (comma, double quote,
// doubled quotes), as JSON; none when Python is not there.
std::optional<nlohmann::json> python_split(const fs::path& file) {
  // newline='' hands line ends to the csv module unchanged, so breaks inside quotes survive, and
  // utf-8-sig drops a leading mark as the importer does.
  const std::string command =
      "python3 -c \"import csv,sys,json; print(json.dumps(list(csv.reader(open(sys.argv[1], "
      "newline='', encoding='utf-8-sig')))))\" '" +
      file.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  // A shell that finds no python3, or a script that raises an error, ends with a status other than
  // 0.
  if (pclose(pipe) != 0 || out.empty()) return std::nullopt;
  // With exceptions turned off, bad JSON gives a discarded value, which the caller has to test
  // for.
  return nlohmann::json::parse(out, nullptr, false);
}

TEST(CsvImport, SplitsLikePythonsCsvModule) {
  const fs::path dir = fs::path(VARNELL_CORPUS_DIR) / "phpspreadsheet" / "csv";
  if (!fs::exists(dir)) GTEST_SKIP() << "corpus not present";
  size_t compared = 0;
  for (const char* name :
       {"linend.win.csv", "line_break_in_enclosure.csv", "line_break_in_enclosure_with_escaped_quotes.csv",
        "enclosure.csv", "premiere.utf8.csv", "encoding.utf8.csv", "empty.csv", "escape.csv", "backslash.csv",
        "contains_html.csv", "issue.2232.csv"}) {
    const std::optional<nlohmann::json> rows = python_split(dir / name);
    if (!rows || rows->is_discarded()) continue;
    CsvOptions options;
    // Python's reader returns strings and splits at commas by default, so recognition and
    // detection are both switched off to match.
    options.recognise_values = 0;
    options.delimiter = ',';
    const package::ImportResult r = must_import(read_corpus(dir / name), options);
    const model::Sheet& sheet = *r.workbook.sheets[0];
    for (size_t row = 0; row < rows->size(); ++row) {
      // Python gives an empty list for a blank line. No field is compared there, but the row still
      // counts, which keeps both sides in step.
      const nlohmann::json& fields = (*rows)[row];
      for (size_t col = 0; col < fields.size(); ++col) {
        const core::Value v = model::cell_value(sheet, uint32_t(row), uint32_t(col));
        const std::string want = fields[col].get<std::string>();
        // Python has an empty string where the sheet has no text cell, so anything that is not
        // text is taken as empty.
        EXPECT_EQ(v.is_text() ? std::string(v.as_text()) : std::string(), want)
            << name << " row " << row + 1 << " field " << col + 1;
        ++compared;
      }
    }
  }
  // Reports a skip when no field was compared, so a run without Python does not look like a passed
  // check.
  if (compared == 0) GTEST_SKIP() << "python3 not available";
}

}  // namespace
}  // namespace imports
