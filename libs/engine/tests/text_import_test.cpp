// Importing delimited text and JSON records into a new sheet, and copying a
// range to a new sheet by value.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/cmd/data/text_import.h"
#include "engine/engine.h"
#include "engine/execution.h"
#include "engine_test_support.h"
#include "model/sheet_cells.h"
#include "model/sheet_geometry.h"
#include "model/style_table.h"
#include "model/table.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::engine_with_blank;
using testing_support::error_text;
using testing_support::first_book;
using testing_support::run_ok;

size_t sheet_count(const Engine& engine) { return first_book(engine).sheets.size(); }

// The values of a sheet's rectangle as literal texts ("" for empty), row by row.
std::vector<std::vector<std::string>> values_of(const Engine& engine, size_t sheet, const char* range) {
  // The range must be a valid A1 reference, as the parse result is used directly.
  const core::RangeRef r = *core::parse_range_ref(range);
  std::vector<std::vector<std::string>> rows;
  // Both ends are included, so "A1" gives one row of one value and "A1:B4" gives four rows of two.
  for (uint32_t row = r.start.row; row <= r.end.row; ++row) {
    rows.emplace_back();
    for (uint32_t col = r.start.col; col <= r.end.col; ++col) {
      const core::Value v = model::cell_value(*first_book(engine).sheets[sheet], row, col);
      rows.back().push_back(v.is_empty() ? "" : core::value_literal_text(v));
    }
  }
  return rows;
}

using Grid = std::vector<std::vector<std::string>>;

TEST(TextImport, WithoutTextOrPathTheOpenDialogIsAskedFor) {
  {
    Engine engine = engine_with_blank();
    // A text of the wrong type is an error, not an absent text, so no dialog may be queued for it.
    testing_support::expect_type_refused(engine, "data.fromTextCsv", {{"text", 5}}, "text");
    EXPECT_TRUE(engine.ui_effects.empty());
  }
  // An empty object, an array in place of an object and a null path all count as giving no input.
  for (json params : {json::object(), json::array(), json{{"path", nullptr}}}) {
    Engine engine = engine_with_blank();
    EXPECT_EQ(run_ok(engine, "data.fromTextCsv", params), json()) << params;
    ASSERT_EQ(engine.ui_effects.size(), 1u) << params;
    EXPECT_EQ(engine.ui_effects[0].kind, UiEffect::Kind::OpenDialog);
    EXPECT_EQ(engine.ui_effects[0].dialog, "open");
    // Asking for the dialog is not yet an import, so the blank workbook still has its single
    // sheet.
    EXPECT_EQ(sheet_count(engine), 1u);
  }
}

TEST(TextImport, JsonRecordsBecomeAHeaderAndOneRowEach) {
  struct Case {
    const char* text;
    size_t rows, cols;
    const char* range;
    Grid values;
  } cases[] = {
      {R"([{"b":1,"a":2},{"c":3,"a":4}])", 3, 3, "A1:C3", {{"a", "b", "c"}, {"2", "1", ""}, {"4", "", "3"}}},
      {"[]", 1, 1, "A1", {{"Column1"}}},  // the table names the empty header
      {"[1, 2]", 3, 1, "A1:A3", {{"Column1"}, {""}, {""}}},
      {" \n\t[{\"x\": true}, 7, {\"y\": \"hi\"}]",
       4,
       2,
       "A1:B4",
       {{"x", "y"}, {"TRUE", ""}, {"", ""}, {"", "hi"}}},
      // A byte-order mark before the array does not hide it.
      {"\xEF\xBB\xBF[{\"k\": 1}]", 2, 1, "A1:A2", {{"k"}, {"1"}}},
      // A string that reads as a formula stays the text it was.
      {R"([{"f": "=1+1"}])", 2, 1, "A1:A2", {{"f"}, {"=1+1"}}},  // a formula would show 2
  };
  // Rows count the header, so two records give three. In the first case the names of record one
  // come out as a, b, and c from record two is added after them; a record lacking a name leaves
  // that cell empty. An element that is no object still takes a row, a blank one, which keeps
  // later records at their own position.
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    const json result = run_ok(engine, "data.getData", {{"text", c.text}});
    EXPECT_EQ(result["rows"], c.rows) << c.text;
    EXPECT_EQ(result["cols"], c.cols) << c.text;
    ASSERT_EQ(sheet_count(engine), 2u) << c.text;
    EXPECT_EQ(result["sheet"], first_book(engine).sheets[1]->name);
    EXPECT_EQ(values_of(engine, 1, c.range), c.values) << c.text;
  }
}

// The grid of a records array as the import defines it: the names, each
// record's new ones in byte order, then a row per record.
json records_grid(const json& records) {
  // nlohmann::json iterates an object's keys in sorted order, which gives the byte order within a
  // record. Names already listed keep their place: [{"b":1},{"a":2}] gives b, a and not a, b.
  std::vector<std::string> names;
  for (const json& record : records)
    if (record.is_object())
      for (auto it = record.begin(); it != record.end(); ++it)
        if (std::find(names.begin(), names.end(), it.key()) == names.end()) names.push_back(it.key());
  json grid = json::array({json(names)});
  for (const json& record : records) {
    // Each row is as long as the name list, with null for a name the record lacks. A record that
    // is no object becomes a row of nulls.
    json row = json::array();
    for (const std::string& name : names) {
      json value = record.is_object() && record.contains(name) ? record[name] : json();
      // A cell takes no object or array: the import stores a nested value as its JSON text.
      row.push_back(value.is_structured() ? json(value.dump()) : std::move(value));
    }
    grid.push_back(std::move(row));
  }
  return grid;
}

// The cells an import of records builds are those range.setValues writes for
// their grid, except that no string becomes a formula.
TEST(TextImport, JsonRecordsGiveTheCellsOfTheirGrid) {
  // The sets cover mixed and nested records, strings that cell entry may read as numbers, dates or
  // times, strings with line breaks, quotes or spaces, extreme numbers, repeated keys, and names
  // that first appear in later records. No string here starts with =, + or -, since formulas are
  // the one point where the two ways differ; JsonStringsNeverBecomeFormulas covers those.
  const std::string records[] = {
      R"([{"b": 1, "a": "x"}, {"c": true, "a": null}, 5, "s", [1, {"z": 2, "y": [3]}], {"b": "2024-01-05"}])",
      R"([{"n": "00123"}, {"n": "1,234.5"}, {"n": "12%"}, {"n": "$4"}, {"n": "3:30 pm"}, {"n": "1/2/2024 10:00"}])",
      R"([{"t": "two\nlines"}, {"t": "'quoted"}, {"t": ""}, {"t": "TRUE"}, {"t": "#N/A"}, {"t": " 7 "}])",
      R"([{"x": -0}, {"x": -0.0}, {"x": 1e300}, {"x": 18446744073709551615}, {"x": -9223372036854775808}])",
      R"([{"k": 1, "k": 2}, {"k": 3, "k": null}, {"nested": {"b": 1, "a": [true, null]}}, {"é": "ü"}])",
      R"([{"a": 1}, {"b": 2}, {"a": 3, "c": 4, "b": 5}])",
  };
  for (bool d1904 : {false, true}) {
    for (const std::string& text : records) {
      Engine imported = engine_with_blank();
      Engine written = engine_with_blank();
      for (Engine* engine : {&imported, &written}) {
        // The date system is set before either command runs, because a date such as 2024-01-05 is
        // stored as a day number counted from the system's own start.
        auto book = std::make_shared<model::Workbook>(*engine->documents[0].workbook);
        book->date_system = d1904 ? core::DateSystem::D1904 : core::DateSystem::D1900;
        engine->documents[0].workbook = std::move(book);
      }
      run_ok(imported, "data.getData", {{"text", text}});
      // The inserted sheet becomes the active one, so the write to A1 lands on sheet index 1,
      // where the import puts its own sheet.
      run_ok(written, "home.insertSheet", json::object());
      // For a repeated key json::parse keeps the last value, so {"k": 1, "k": 2} is expected to
      // import as 2.
      run_ok(written, "range.setValues", {{"range", "A1"}, {"values", records_grid(json::parse(text))}});
      const model::Workbook& a = first_book(imported);
      const model::Workbook& b = first_book(written);
      // The area is 41 rows by 21 columns, far larger than any of the grids, so a cell written
      // outside the block shows up as a difference.
      const core::RangeRef all{{0, 0}, {40, 20}};
      for (uint32_t row = all.start.row; row <= all.end.row; ++row) {
        for (uint32_t col = all.start.col; col <= all.end.col; ++col) {
          const std::string at = core::cell_ref_text({row, col}) + " of " + text;
          const core::Value va = model::cell_value(*a.sheets[1], row, col);
          const core::Value vb = model::cell_value(*b.sheets[1], row, col);
          EXPECT_EQ(va.kind(), vb.kind()) << at;
          // The texts are compared only when the kinds agree, so a wrong kind is reported once and
          // not twice.
          if (va.kind() == vb.kind()) {
            EXPECT_EQ(core::value_literal_text(va), core::value_literal_text(vb)) << at;
          }
          // Style indexes belong to each workbook's own table and need not match, so the styles
          // are looked up and their properties compared.
          const model::Style& sa = model::style_at(*a.styles, model::cell_style_index(*a.sheets[1], row, col));
          const model::Style& sb = model::style_at(*b.styles, model::cell_style_index(*b.sheets[1], row, col));
          EXPECT_EQ(sa.num_fmt.view(), sb.num_fmt.view()) << at;
          EXPECT_EQ(sa.align.wrap, sb.align.wrap) << at;
          // Height belongs to the row, so it is checked once per row. It matters for texts with
          // line breaks, which can make a row taller.
          if (col == 0) {
            EXPECT_EQ(model::row_height(*a.sheets[1], row), model::row_height(*b.sheets[1], row)) << at;
          }
        }
      }
    }
  }
}

// A string that cell entry would read as a formula stays the text it is.
TEST(TextImport, JsonStringsNeverBecomeFormulas) {
  Engine engine = engine_with_blank();
  run_ok(engine, "data.getData", {{"text", R"J([{"f": "=1+1"}, {"f": "+A1"}, {"f": "-SUM(1)"}, {"f": "-x y"}, {"f": "-5"}])J"}});
  // Row 1 holds the header f, so the five strings start at A2.
  EXPECT_EQ(values_of(engine, 1, "A2:A6"), (Grid{{"=1+1"}, {"+A1"}, {"-SUM(1)"}, {"-x y"}, {"-5"}}));
  const model::Sheet& sheet = *first_book(engine).sheets[1];
  // The text alone can't prove this, so the cells are asked directly. Rows 1 to 4, counted from
  // zero, hold the four strings that look like formulas; "-5" in row 5 also starts with a sign but
  // reads as a plain number.
  for (uint32_t row = 1; row <= 4; ++row) EXPECT_FALSE(model::cell(sheet, row, 0).has_formula()) << row;
  EXPECT_TRUE(model::cell_value(sheet, 5, 0).is_number());
}

TEST(TextImport, DelimitedTextChoosesItsDelimiter) {
  struct Case {
    json params;
    size_t cols;
    const char* range;
    Grid values;
  } cases[] = {
      {{{"text", "a;b\n1;2"}}, 1, "A1:A2", {{"a;b"}, {"1;2"}}},
      {{{"text", "a;b\n1;2"}, {"delimiter", ";"}}, 2, "A1:B2", {{"a", "b"}, {"1", "2"}}},
      {{{"text", "a;b\n1;2"}, {"delimiter", ";,"}}, 2, "A1:B2", {{"a", "b"}, {"1", "2"}}},
      {{{"text", "a\tb\n1,5\t2"}}, 2, "A1:B2", {{"a", "b"}, {"1,5", "2"}}},
      {{{"text", "x,y\r\n=1+1,TRUE\r\n"}}, 2, "A1:B2", {{"x", "y"}, {"=1+1", "TRUE"}}},  // not a formula
  };
  // A semicolon is not guessed: "a;b" stays in one column until the delimiter is given. With ";,"
  // the text splits at the semicolon. A tab in the text wins over a comma, so "1,5" stays whole in
  // the fourth case.
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    const json result = run_ok(engine, "data.fromTextCsv", c.params);
    EXPECT_EQ(result["cols"], c.cols) << c.params;
    EXPECT_EQ(values_of(engine, 1, c.range), c.values) << c.params;
  }
  Engine engine = engine_with_blank();
  std::string text = "h1,h2\n";
  // Nine lines follow the header, from "1,10" to "9,90", which makes the ten rows expected below.
  for (int i = 1; i <= 9; ++i) text += std::to_string(i) + "," + std::to_string(i * 10) + "\n";
  const json result = run_ok(engine, "data.fromTextCsv", {{"text", text}});
  EXPECT_EQ(result["rows"], 10);
  const model::Sheet& sheet = *first_book(engine).sheets[1];
  // The import also lays one table over the whole block, with its first line as the column names.
  ASSERT_EQ(sheet.tables.size(), 1u);
  EXPECT_EQ(core::range_ref_text(sheet.tables[0].range), "A1:B10");
  EXPECT_EQ(sheet.tables[0].columns[1].name, "h2");
}

// A JSON array of that many zeros.
std::string many_records(size_t n) {
  // The first zero is written before the loop, so n must be at least 1: 3 gives "[0,0,0]".
  std::string text = "[0";
  for (size_t i = 1; i < n; ++i) text += ",0";
  return text + "]";
}

TEST(TextImport, RefusalsChangeNothing) {
  struct Case {
    json params;
    std::string error;  // the start of the error text
  } cases[] = {
      {{{"text", ""}}, "The file is empty."},
      {{{"text", "a,b"}, {"delimiter", "\""}}, "the file is not a valid spreadsheet: "},
      {{{"text", "[1,"}}, "invalid parameters for `data.getData`: "},
      {{{"text", "[1] x"}}, "invalid parameters for `data.getData`: "},
      {{{"text", "a,b"}, {"delimiter", "\xC3\xA9"}},
       "invalid parameters for `data.getData`: the delimiter must be one ASCII character"},
      {{{"text", std::string(200, '[') + std::string(200, ']')}}, "invalid parameters for `data.getData`: "},
      {{{"text", "[{\"a\": " + std::string(130, '[') + std::string(130, ']') + "}]"}},
       "invalid parameters for `data.getData`: the records are nested too deeply"},
      {{{"text", "[{\"a\": 1e400}]"}}, "invalid parameters for `data.getData`: number out of range at line 1"},
      {{{"text", "[{\"a\": 1,}]"}}, "invalid parameters for `data.getData`: trailing comma at line 1 column 10"},
      {{{"text", "[{\"a\" 1}]"}}, "invalid parameters for `data.getData`: expected `:` at line 1 column"},
      {{{"text", "[{\"a\": [\"\xFF\"]}]"}}, "invalid parameters for `data.getData`: "},
      {{{"text", many_records(1'048'576)}}, "Nothing to import."},
  };
  // Text that starts with an array goes the way of records even under data.fromTextCsv, which is
  // why those errors name data.getData. Column 10 in the trailing comma case is the brace after
  // the comma in [{"a": 1,}]. The last case has 1,048,576 records, which with the header would
  // need 1,048,577 rows; it is refused whole, not cut short.
  for (const Case& c : cases) {
    Engine engine = engine_with_blank();
    const WorkbookPtr before = engine.documents[0].workbook;
    const std::string error = error_text(engine_execute(engine, "data.fromTextCsv", c.params));
    // Only the start is compared, because some cases list just the fixed part of a message that
    // goes on with details.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.params << " " << error;
    // Comparing the pointers is stricter than comparing contents: a refused import may not even
    // swap in an equal copy.
    EXPECT_EQ(engine.documents[0].workbook, before) << c.params;
    EXPECT_TRUE(engine.documents[0].undo.empty()) << c.params;
  }
  Engine engine = engine_with_blank();
  const std::string quote =
      error_text(engine_execute(engine, "data.fromTextCsv", {{"text", "a"}, {"delimiter", "\""}}));
  // The table above checks only how this message starts, so the reason that follows is checked
  // here.
  EXPECT_NE(quote.find("the delimiter and quote character must differ"), std::string::npos) << quote;
  // The faulty brace stands after the line break, so the position must count lines and not just
  // characters.
  const std::string json_error = error_text(engine_execute(engine, "data.getData", {{"text", "[1,\n  }"}}));
  EXPECT_NE(json_error.find(" at line 2 column "), std::string::npos) << json_error;
}

// Delimited cells land as the reader recognised them: dates keep their date
// format (in the workbook's own date system), texts of several lines wrap,
// and a block that starts below or right of A1 moves to A1.
TEST(TextImport, DelimitedCellsKeepWhatTheReaderRecognised) {
  for (const bool d1904 : {false, true}) {
    Engine engine = engine_with_blank();
    if (d1904) {
      auto book = std::make_shared<model::Workbook>(*engine.documents[0].workbook);
      book->date_system = core::DateSystem::D1904;
      engine.documents[0].workbook = std::move(book);
    }
    // The text opens with an empty line and each later line with an empty field, so the block
    // starts at B2 and has to move to A1. The quoted line break belongs to its field and starts no
    // new row.
    run_ok(engine, "data.fromTextCsv", {{"text", "\n,when,note,code\n,2024-01-05,\"two\nlines\",00123\n,-0,x,TRUE"}});
    const model::Workbook& book = first_book(engine);
    const model::Sheet& sheet = *book.sheets[1];
    EXPECT_EQ(values_of(engine, 1, "A1:C1"), (Grid{{"when", "note", "code"}})) << d1904;
    const core::Value when = model::cell_value(sheet, 1, 0);
    ASSERT_TRUE(when.is_number()) << d1904;
    // Both numbers mean 2024-01-05. The 1904 system starts 1462 days later, and 45296 - 1462 =
    // 43834.
    EXPECT_EQ(when.as_number(), d1904 ? 43834.0 : 45296.0);
    const model::Style& date_style = model::style_at(*book.styles, model::cell_style_index(sheet, 1, 0));
    EXPECT_NE(date_style.num_fmt.view(), "General");
    EXPECT_TRUE(model::style_at(*book.styles, model::cell_style_index(sheet, 1, 1)).align.wrap);
    // Unlike a quoted JSON record, the plain field 00123 is read as a number here and loses its
    // leading zeros.
    EXPECT_EQ(values_of(engine, 1, "C2:C3"), (Grid{{"123"}, {"TRUE"}}));
    const core::Value zero = model::cell_value(sheet, 2, 0);
    ASSERT_TRUE(zero.is_number());
    // Negative zero compares equal to zero, so only the sign bit can show that "-0" was stored
    // without its sign.
    EXPECT_FALSE(std::signbit(zero.as_number()));
    ASSERT_EQ(sheet.tables.size(), 1u);
    EXPECT_EQ(core::range_ref_text(sheet.tables[0].range), "A1:C3");
  }
}

TEST(TextImport, AnImportIsOneUndoStep) {
  Engine engine = engine_with_blank();
  run_ok(engine, "data.fromTextCsv", {{"text", "a,b\n1,2"}});
  EXPECT_EQ(sheet_count(engine), 2u);
  // The new sheet, its cells and its table must share one step, or a single undo would leave part
  // of the import behind.
  EXPECT_EQ(engine.documents[0].undo.size(), 1u);
  run_ok(engine, "edit.undo", json::object());
  EXPECT_EQ(sheet_count(engine), 1u);
}

// Gives each test a directory of its own for the files it imports, made before the test body and
// removed with all its contents afterwards, also when an assertion ends the test early.
class TextImportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep tests that run at the same time from sharing or
    // deleting each other's files.
    dir_ =
        fs::path(::testing::TempDir()) / ("text_import_" + std::to_string(::getpid()) + "_" + info->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // Binary mode keeps line ends as given. The stream is a temporary that closes at the end of
    // this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(TextImportFile, TheSheetIsNamedAfterTheFile) {
  Engine engine = engine_with_blank();
  // Only the last extension is dropped, so the dot inside the name has to survive.
  const std::string path = write("Sales 2024.final.csv", "a,b\n1,2\n");
  EXPECT_EQ(run_ok(engine, "data.fromTextCsv", {{"path", path}})["sheet"], "Sales 2024.final");
  // The name is taken now: the sheet gets a default name instead.
  const json again = run_ok(engine, "data.fromTextCsv", {{"path", path}});
  EXPECT_NE(again["sheet"], "Sales 2024.final");
  // The blank sheet and two imports: the second import adds its own sheet and does not replace the
  // first.
  EXPECT_EQ(sheet_count(engine), 3u);

  const std::string long_path = write(std::string(40, 'x') + ".csv", "1\n");
  // A name taken from a file is cut to 31 characters, the longest a sheet name may be.
  EXPECT_EQ(run_ok(engine, "data.fromTextCsv", {{"path", long_path}})["sheet"], std::string(31, 'x'));
  const json given = run_ok(engine, "data.fromTextCsv", {{"path", path}, {"sheet", "Mine"}});
  EXPECT_EQ(given["sheet"], "Mine");
  // A name passed as a parameter is treated otherwise: one that is too long is not cut to fit, yet
  // the import still succeeds.
  EXPECT_NE(run_ok(engine, "data.fromTextCsv", {{"text", "1"}, {"sheet", std::string(40, 'y')}})["sheet"],
            std::string(31, 'y'));

  EXPECT_FALSE(engine_execute(engine, "data.fromTextCsv", {{"path", (dir_ / "missing.csv").string()}}).ok());
  const std::string empty = write("empty.csv", "");
  // An empty file gives the same message as an empty text.
  EXPECT_EQ(error_text(engine_execute(engine, "data.fromTextCsv", {{"path", empty}})), "The file is empty.");
}

TEST(TextImport, SheetNamesFromPaths) {
  struct Case {
    const char* path;
    std::optional<std::string> name;
  } cases[] = {
      {"/tmp/Sales 2024.final.csv", "Sales 2024.final"},
      {"data.json", "data"},
      {"/tmp/.hidden", ".hidden"},
      {"/tmp/noext", "noext"},
      {"/tmp/..", std::nullopt},
      {"/", std::nullopt},
      {"/tmp/\xC3\xA9t\xC3\xA9.csv", "\xC3\xA9t\xC3\xA9"},
      {"/tmp/bad\xFF.csv", std::nullopt},
  };
  // A leading dot starts no extension, so .hidden stays whole. A path that ends in no file name,
  // or whose name is not valid UTF-8, gives no name at all.
  for (const Case& c : cases) EXPECT_EQ(import_sheet_name_from_path(c.path), c.name) << c.path;
}

TEST(FromTableRange, CopiesTheBlockByValue) {
  Engine engine = engine_with_blank();
  run_ok(engine, "sheet.rename", {{"sheet", 0}, {"name", "Sales"}});
  const std::pair<const char*, const char*> cells[] = {
      {"A1", "Code"}, {"B1", "Amount"}, {"A2", "'00123"}, {"B2", "1.23456789012345"},
      {"A3", "'=x"},  {"B3", "=B2*2"},
  };
  // The leading apostrophe enters the rest as text, which keeps the zeros of 00123 and stops =x
  // from being a formula.
  for (auto [cell, input] : cells) run_ok(engine, "cell.set", {{"cell", cell}, {"input", input}});
  // The format shows one decimal, so a copy made from the displayed text would lose digits. The
  // check on B2 below expects all of them.
  run_ok(engine, "home.numberFormat", {{"range", "B2"}, {"code", "0.0"}});
  run_ok(engine, "selection.set", {{"range", "B2"}});
  // Only B2 is selected and no range is given, so the block around it, A1:B3, is what gets copied.
  const json result = run_ok(engine, "data.fromTableRange", json::object());
  EXPECT_EQ(result, (json{{"sheet", "Sales (2)"}, {"rows", 3}, {"cols", 2}}));
  // B3 arrives as the result of its formula, 1.23456789012345 * 2 = 2.4691357802469.
  EXPECT_EQ(values_of(engine, 1, "A1:B3"),
            (Grid{{"Code", "Amount"}, {"00123", "1.23456789012345"}, {"=x", "2.4691357802469"}}));
  // values_of turns everything into text, so the kind of the value is checked on the cell itself.
  const core::Value* code = model::value_ref_at(*first_book(engine).sheets[1], 1, 0);
  ASSERT_TRUE(code && code->is_text());
  // A1:A2 names no sheet, so Sales is made active again to be the source instead of the copy.
  run_ok(engine, "sheet.activate", {{"sheet", 0}});
  const json again = run_ok(engine, "data.fromTableRange", {{"range", "A1:A2"}});
  EXPECT_NE(again["sheet"], "Sales (2)");
  EXPECT_EQ(again["rows"], 2);
  EXPECT_EQ(again["cols"], 1);
}

}  // namespace
}  // namespace engine
