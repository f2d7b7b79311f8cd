/*
 * Writes workbook models to JSON text, reads them back, and compares both the models and a second
 * writing of the result. One workbook is a shared fixture, others come from a seeded generator.
 * The refusal checks alter one fragment of a text the writer made and look at the reader's
 * message, so they depend on the writer's exact spacing and number spelling. The picture check
 * looks at pointer identity, which a comparison of texts cannot show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "docjson/workbook_reader.h"
#include "docjson/workbook_text.h"
#include "model/cell_store_diff.h"
#include "model/chart.h"
#include "record_fixtures.h"

namespace {

// The expectation is not fatal, because ASSERT needs a function that returns void. The empty text
// returned on failure is refused by the reader, so a caller that reads it back stops there.
std::string document_of(const model::Workbook& wb) {
  core::Result<std::string> text = docjson::workbook_document(wb);
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

TEST(WorkbookDocumentRead, WriteReadWriteGivesTheSameText) {
  const model::Workbook wb = docjson_test::rich_workbook();
  const std::string text = document_of(wb);
  core::Result<model::Workbook> back = docjson::workbook_from_json(text);
  ASSERT_TRUE(back.ok()) << back.error();
  ASSERT_EQ(back->sheets.size(), wb.sheets.size());
  for (size_t i = 0; i < wb.sheets.size(); ++i) {
    EXPECT_TRUE(model::diff_cell_stores(wb.sheets[i]->cells, back->sheets[i]->cells).empty()) << i;
    EXPECT_EQ(back->sheets[i]->name, wb.sheets[i]->name);
    EXPECT_EQ(back->sheets[i]->charts.size(), wb.sheets[i]->charts.size());
  }
  EXPECT_EQ(*back->names, *wb.names);
  EXPECT_EQ(back->styles->styles, wb.styles->styles);
  EXPECT_EQ(*back->theme, *wb.theme);
  EXPECT_EQ(back->calc, wb.calc);
  EXPECT_EQ(back->props, wb.props);
  // Covers whatever the writer emits beyond the members compared above; for charts, those checks
  // look at the count alone.
  EXPECT_EQ(document_of(*back), text);
}

// Six kinds are drawn at the top level but five inside an array, so elements never reach the
// default case and the recursion ends after one level.
core::Value random_value(std::mt19937& rng, bool allow_array) {
  static const char* const texts[] = {
      "", "plain", "quote \" and \\", "tab\tline\n", "caf\xC3\xA9 \xF0\x9F\x98\x80", "\x01ctl"};
  switch (rng() % (allow_array ? 6 : 5)) {
    case 0: {
      // Hard cases for decimal text: 0.1 + 0.2 needs 17 significant digits, 5e-324 is the smallest
      // double above zero, and the last literal is past 2^53, so it is held as 123456789012345680.
      static const double numbers[] = {0.0, -0.0, 1.0, -2.5, 0.1 + 0.2, 1e300, 5e-324, 123456789012345678.0};
      return core::Value::number(numbers[rng() % 8] * ((rng() & 1) ? 1 : -1));
    }
    case 1:
      return core::Value::text(texts[rng() % 6]);
    case 2:
      return core::Value::boolean(rng() & 1);
    case 3:
      return core::Value::error(static_cast<core::CellError>(rng() % 11));
    case 4:
      return core::Value();
    default: {
      core::Array array;
      array.rows = 1 + rng() % 3;
      array.cols = 1 + rng() % 3;
      for (uint64_t k = 0; k < array.rows * array.cols; ++k) array.data.push_back(random_value(rng, false));
      return core::Value::array(std::move(array));
    }
  }
}

TEST(WorkbookDocumentRead, RandomWorkbooksSurviveTheRoundTrip) {
  std::mt19937 rng(1218);
  for (int round = 0; round < 40; ++round) {
    model::Workbook wb = model::new_workbook_model();
    // Cells below take style 0 or 1, and the reader refuses an index past the table, so the second
    // style has to exist.
    model::Style bold;
    bold.font.bold = true;
    wb.styles.mut().styles.push_back(bold);
    wb.sheets.push_back(model::SheetSlot(model::sheet_new("Second")));
    for (model::SheetSlot& slot : wb.sheets) {
      model::Sheet& sheet = slot.mut();
      for (int k = 0; k < 60; ++k) {
        // About a third of the rows and a quarter of the columns spread over the whole range; the
        // rest crowd into 200 by 20, where cells share rows and may overwrite one another.
        const uint32_t row = rng() % 3 == 0 ? uint32_t(rng() % 1048576) : uint32_t(rng() % 200);
        const uint32_t col = rng() % 4 == 0 ? uint32_t(rng() % 16384) : uint32_t(rng() % 20);
        model::Cell cell{random_value(rng, true), nullptr, uint32_t(rng() % 2)};
        if (rng() % 4 == 0) {
          cell.formula = model::make_formula(model::Formula{"SUM(A1:B2)*\"x\"", std::nullopt, nullptr});
        }
        model::cell_store_set(sheet.cells, row, col, std::move(cell));
      }
      if (rng() & 1)
        sheet.rows.mut().set(uint32_t(rng() % 100), model::LineInfo{18.5f, false, 1, false, 1u, true});
      if (rng() & 1) sheet.merges.push_back(core::RangeRef{{1, 1}, {2, 3}});
      if (rng() & 1) sheet.freeze = std::pair<uint32_t, uint32_t>{1, 0};
    }
    // Two sheets exist, so 0 and 1 are both valid; a larger index would read back as 0 and fail
    // the comparison below.
    wb.active_sheet = rng() % 2;
    const std::string text = document_of(wb);
    core::Result<model::Workbook> back = docjson::workbook_from_json(text);
    ASSERT_TRUE(back.ok()) << back.error();
    for (size_t i = 0; i < wb.sheets.size(); ++i) {
      EXPECT_TRUE(model::diff_cell_stores(wb.sheets[i]->cells, back->sheets[i]->cells).empty()) << round;
      EXPECT_EQ(back->sheets[i]->cells.len(), wb.sheets[i]->cells.len());
    }
    EXPECT_EQ(back->active_sheet, wb.active_sheet);
    EXPECT_EQ(document_of(*back), text) << round;
  }
}

TEST(WorkbookDocumentRead, RefusesWhatTheModelCannotHold) {
  model::Workbook wb = model::new_workbook_model();
  model::cell_store_set(wb.sheets[0].mut().cells, 0, 0, model::Cell{core::Value::number(1), nullptr, 0});
  const std::string good = document_of(wb);
  ASSERT_TRUE(docjson::workbook_from_json(good).ok());

  // Replaces the first match in a fresh copy of good, so edits do not add up, and returns "ok" or
  // the reader's message. A fragment that is not found fails here, and the text is then read
  // unchanged.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    core::Result<model::Workbook> read = docjson::workbook_from_json(text);
    return read.ok() ? std::string("ok") : read.error();
  };
  // Columns show how far the reader got: 0 with no input, 1 at a byte order mark, which is not
  // skipped, and 2 at the closing brace, where a missing field is first known.
  EXPECT_EQ(docjson::workbook_from_json("").error(), "EOF while parsing a value at line 1 column 0");
  EXPECT_EQ(docjson::workbook_from_json("\xEF\xBB\xBF{}").error(), "expected value at line 1 column 1");
  EXPECT_EQ(docjson::workbook_from_json("{}").error(), "missing field `sheets` at line 1 column 2");
  EXPECT_EQ(docjson::workbook_from_json(good + "x").error().substr(0, 19), "trailing characters");
  EXPECT_EQ(docjson::workbook_from_json(good.substr(0, good.size() / 2)).error().substr(0, 9), "EOF while");
  // An active sheet past the last reads as the first.
  EXPECT_EQ(with("\"active_sheet\": 0", "\"active_sheet\": 9"), "ok");
  EXPECT_EQ(with("\"style\": 0", "\"style\": 5").substr(0, 41), "style 5 is past the style table's 1 style");
  EXPECT_EQ(with("\"names\": []",
                 R"("names": [{"name": "N", "scope": 3, "formula": "1", "comment": "", "hidden": false}])")
                .substr(0, 53),
            "the name `N` belongs to sheet 3, which does not exist");
}

TEST(WorkbookDocumentRead, EmptyCellsWithoutStyleAreNotKept) {
  model::Workbook wb = model::new_workbook_model();
  model::cell_store_set(wb.sheets[0].mut().cells, 4, 4, model::Cell{core::Value::number(1), nullptr, 0});
  std::string text = document_of(wb);
  // The fragment spans two lines, so it includes the indent: 20 spaces for ten levels, from the
  // root object down to the cell's value.
  const std::string number = "\"t\": \"Number\",\n                    \"v\": 1.0";
  const size_t at = text.find(number);
  ASSERT_NE(at, std::string::npos) << text;
  // The comma goes along with the v member. What remains has no value, no formula and style 0, so
  // there is nothing to store.
  text.replace(at, number.size(), "\"t\": \"Empty\"");
  core::Result<model::Workbook> back = docjson::workbook_from_json(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->sheets[0]->cells.len(), 0u);
}

// Two bytes of text ("" and its comma) become a 32-byte string: a document of
// nothing but empty texts would ask for ten times its size. The read counts
// what it allocates and stops at the element that passes its allowance.
TEST(WorkbookDocumentRead, DocumentBuiltToAmplifyMemoryIsRefused) {
  const std::string good = document_of(model::new_workbook_model());
  const std::string_view field = "\"custom_lists\": []";
  const size_t at = good.find(field);
  ASSERT_NE(at, std::string::npos);
  // An element takes 3 bytes of text, which earn 24 bytes of allowance, but costs 32. The fixed 64
  // MB covers the missing 8 for 67108864 / 8 = 8388608 elements, so 9 million are too many: 288
  // million bytes against about 283 million allowed.
  constexpr size_t kElements = 9'000'000;
  std::string list = "\"custom_lists\": [[";
  list.reserve(list.size() + kElements * 3 + 2);
  for (size_t k = 0; k < kElements; ++k) list += k ? ",\"\"" : "\"\"";
  list += "]]";
  std::string text = good;
  text.replace(at, field.size(), list);

  const core::Result<model::Workbook> read = docjson::workbook_from_json(text);
  ASSERT_FALSE(read.ok());
  // This holds because the "[[" that opens list is as long as the "[]" it replaces.
  const size_t first = at + field.size();  // the first element's quote
  const size_t line = size_t(std::count(text.begin(), text.begin() + first, '\n')) + 1;
  const size_t line_start = text.rfind('\n', first) + 1;
  const std::string prefix =
      "the document asks for more memory than its size allows at line " + std::to_string(line) + " column ";
  ASSERT_EQ(read.error().substr(0, prefix.size()), prefix) << read.error();
  const size_t column = std::stoul(read.error().substr(prefix.size()));
  // It stops before an element, once the strings alone pass the allowance of
  // eight times the text plus 64 MB (the rest of the document charges little).
  ASSERT_GE(column, first - line_start);
  // Element k, counted from 0, starts 3 * k characters after the first, as each later one adds a
  // comma and two quotes. The remainder is therefore 0 and the quotient is the number of elements
  // already read.
  EXPECT_EQ((column - (first - line_start)) % 3, 0u);
  const size_t read_elements = (column - (first - line_start)) / 3;
  const size_t allowance = text.size() * 8 + (size_t(64) << 20);
  EXPECT_LE(read_elements * sizeof(std::string), allowance);
  // The lower bound allows 1 MiB, or 32768 strings of 32 bytes, for other charges; a reader that
  // gives up much earlier fails here.
  EXPECT_GE(read_elements * sizeof(std::string), allowance - (size_t(1) << 20));
  EXPECT_LT(read_elements, kElements);
}

// A picture shown in several cells is written with each; read back, the
// equal pictures are one again (across sheets too), and different ones stay
// apart, so that a save stores each image once.
TEST(WorkbookDocumentRead, EqualCellPicturesAreSharedAgain) {
  model::Workbook wb = model::new_workbook_model();
  wb.sheets.push_back(model::SheetSlot(model::sheet_new("Second")));
  auto logo = std::make_shared<model::CellPicture>(model::CellPicture{{1, 2, 3, 4}, "image/png", "logo"});
  auto other_alt =
      std::make_shared<model::CellPicture>(model::CellPicture{{1, 2, 3, 4}, "image/png", "mark"});
  auto photo = std::make_shared<model::CellPicture>(model::CellPicture{{9, 9}, "image/jpeg", ""});
  model::make_sheet_mut(wb.sheets[0]).cell_pictures.mut() = {{{0, 0}, logo}, {{4, 1}, photo}, {{7, 2}, logo}};
  model::make_sheet_mut(wb.sheets[1]).cell_pictures.mut() = {{{1, 1}, logo}, {{2, 2}, other_alt}};
  core::Result<model::Workbook> back = docjson::workbook_from_json(document_of(wb));
  ASSERT_TRUE(back.ok()) << back.error();
  const model::CellPictureMap& first = *back->sheets[0]->cell_pictures;
  const model::CellPictureMap& second = *back->sheets[1]->cell_pictures;
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 2u);
  const model::CellPicturePtr& a1 = first.at({0, 0});
  EXPECT_EQ(a1->data, logo->data);
  EXPECT_EQ(a1->alt, "logo");
  // Comparing these pointers compares addresses, so equality means one shared object and not two
  // alike.
  EXPECT_EQ(first.at({7, 2}), a1);
  EXPECT_EQ(second.at({1, 1}), a1);
  EXPECT_NE(first.at({4, 1}), a1);
  EXPECT_NE(second.at({2, 2}), a1);
  EXPECT_EQ(second.at({2, 2})->alt, "mark");
}

}  // namespace
