/*
 * These tests push cell stores, single cells and pictures through the text reader and check both
 * the values that come out and the exact wording of each failure. The store tests build a store,
 * write it, read the text into a second store and compare the two, then write again to compare the
 * text. The remaining tests feed handwritten text, because the reader accepts shapes such as
 * repeated keys and misfiled rows. Helpers return "ok" or the error message with its line and
 * column, so one string comparison covers either outcome.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/json_writer.h"
#include "docjson/cell_reader.h"
#include "docjson/cell_text.h"
#include "model/cell_store_diff.h"
#include "model/formula_tree.h"
#include "read_test_support.h"

namespace {

using docjson::TextReader;

using docjson::testing::read_all;

// Each call reads into a new store, so nothing from an earlier text is left in the result when
// several texts share one `out`. The copy to `out` happens whatever the result was, so callers
// assert "ok" before they look at it.
std::string store_text(std::string_view text, model::CellStore* out = nullptr) {
  model::CellStore store;
  const std::string result =
      read_all(text, [&](TextReader& r) { return docjson::cell_store_deserialize(r, store); });
  if (out) *out = store;
  return result;
}

// The serializer writes a named member and not a bare value, so it needs an open object around it.
// For `{"cells":{...}}` the first colon is the one after the key and the last brace closes the
// wrapper; what lies between them is the text `store_text` takes.
std::string write_store(const model::CellStore& store) {
  std::string text;
  core::JsonWriter w(text);
  w.begin_object();
  EXPECT_TRUE(docjson::cell_store_serialize(w, "cells", store).ok());
  w.end_object();
  // The store's own value, without the wrapping member.
  const size_t start = text.find(':') + 1;
  return text.substr(start, text.rfind('}') - start);
}

// A null `formula` leaves the cell without one, which differs from a cell whose formula text is
// empty. The formula is made with no array range and no tree, just its text.
model::Cell cell_of(core::Value value, uint32_t style = 0, const char* formula = nullptr) {
  model::Cell cell;
  cell.value = std::move(value);
  cell.style = style;
  if (formula) cell.formula = model::make_formula(model::Formula{formula, std::nullopt, nullptr});
  return cell;
}

TEST(CellReader, WrittenStoreReadsBackEqual) {
  model::CellStore store;
  core::Array array;
  array.rows = 2;
  array.cols = 2;
  array.data = {core::Value::number(1), core::Value::text("x"), core::Value::boolean(false),
                core::Value::error(core::CellError::NA)};
  // Coordinates are row then column, counted from zero, so this range is D71:E72. Its two rows and
  // two columns match the array value, and the cell that carries it is stored at the range's first
  // corner, row 70 and column 3.
  auto array_formula =
      model::make_formula(model::Formula{"TRANSPOSE(A1:B2)", core::RangeRef{{70, 3}, {71, 4}}, nullptr});
  model::Cell spill = cell_of(core::Value::array(array), 2);
  spill.formula = array_formula;
  // The positions cover the edges of the sheet: column 16383 and row 1048575 are the last ones the
  // reader accepts. Rows far apart leave gaps, which must not turn into cells on the way back.
  ASSERT_TRUE(model::cell_store_set(store, 0, 0, cell_of(core::Value::number(2.5))));
  ASSERT_TRUE(model::cell_store_set(store, 0, 5, cell_of(core::Value::text("caf\xC3\xA9 \"q\"\n\\"), 3)));
  ASSERT_TRUE(model::cell_store_set(store, 1, 0, cell_of(core::Value::boolean(true))));
  ASSERT_TRUE(model::cell_store_set(store, 63, 16383, cell_of(core::Value::error(core::CellError::Div0))));
  // This cell has no value and no formula, only a style. It still has to survive the trip, as
  // dropping it would change the count compared below.
  ASSERT_TRUE(model::cell_store_set(store, 64, 1, cell_of(core::Value(), 7)));
  ASSERT_TRUE(model::cell_store_set(store, 70, 3, std::move(spill)));
  ASSERT_TRUE(model::cell_store_set(store, 200, 2, cell_of(core::Value::number(-0.0), 0, "A1+1")));
  // The formula text has an unclosed bracket. Text that cannot be parsed as a formula must still
  // come back as written, without failing the read.
  ASSERT_TRUE(
      model::cell_store_set(store, 1048575, 0, cell_of(core::Value::number(1e300), 1, "not a (formula")));
  const std::string text = write_store(store);

  model::CellStore back;
  ASSERT_EQ(store_text(text, &back), "ok") << text;
  // The difference check compares the cells, the count checks the store's own bookkeeping, and the
  // second write must give the same bytes as the first.
  EXPECT_TRUE(model::diff_cell_stores(store, back).empty());
  EXPECT_EQ(back.len(), store.len());
  EXPECT_EQ(write_store(back), text);
  const model::CellView formula = model::find_cell(back, 70, 3);
  ASSERT_TRUE(formula.formula());
  EXPECT_EQ(formula.formula()->text(), "TRANSPOSE(A1:B2)");
  EXPECT_EQ(formula.formula()->array(), (core::RangeRef{{70, 3}, {71, 4}}));
}

// A column filled with one formula reads back with one tree, its texts as
// written; a different formula below starts a tree of its own.
TEST(CellReader, AFilledColumnSharesOneTree) {
  model::CellStore store;
  for (uint32_t r = 0; r < 130; ++r) {  // across bands
    // Row 0 gets `A1*2+1`, row 119 gets `A120*2+1`, and row 120 starts the second formula with
    // `B121-1`. Each row's text differs, yet relative to its own cell the formula is the same
    // within each run.
    const std::string text = r < 120 ? "A" + std::to_string(r + 1) + "*2+1" : "B" + std::to_string(r + 1) + "-1";
    ASSERT_TRUE(model::cell_store_set(store, r, 1, cell_of(core::Value::number(r), 0, text.c_str())));
  }
  const std::string text = write_store(store);
  model::CellStore back;
  ASSERT_EQ(store_text(text, &back), "ok");
  EXPECT_EQ(write_store(back), text);
  EXPECT_TRUE(model::diff_cell_stores(store, back).empty());
  const model::Formula* first = model::find_cell(back, 0, 1).formula();
  const model::Formula* other = model::find_cell(back, 120, 1).formula();
  // Both trees must exist before they are compared, since two missing trees would count as the
  // same one in the loop below.
  ASSERT_TRUE(first && first->shape && other && other->shape);
  EXPECT_NE(other->shape, first->shape);
  for (uint32_t r = 0; r < 130; ++r) {
    const model::Formula* f = model::find_cell(back, r, 1).formula();
    EXPECT_EQ(f->shape, r < 120 ? first->shape : other->shape) << r;
    // The offset counts from the row where the tree starts, not from the top of the sheet: row 119
    // is 119 below the first tree, while row 125 is 5 below the second.
    EXPECT_EQ(f->shape_rows, int32_t(r < 120 ? r : r - 120)) << r;
  }
  // Filling or pasting a formula read back moves its references.
  EXPECT_EQ(model::formula_moved_by(*first, 200, 1).text(), "B201*2+1");
}

TEST(CellReader, BandMapsKeyedByNumbers) {
  model::CellStore store;
  // Both members are required even for an empty store; the two missing-field checks near the end
  // of this test pin that.
  ASSERT_EQ(store_text(R"J({"bands": {}, "len": 0})J", &store), "ok");
  EXPECT_EQ(store.len(), 0u);
  // The cell here is an object with named members and no `formula`, which is optional in that
  // form. Later texts use the array form, whose order is value, formula, style.
  ASSERT_EQ(
      store_text(
          R"J({"bands": {"1": {"rows": {"64": {"0": {"value": {"t": "Empty"}, "style": 3}}}}}, "len": 1})J",
          &store),
      "ok");
  EXPECT_EQ(model::find_cell(store, 64, 0).style(), 3u);
  // A row key given twice: the later row replaces the earlier whole.
  ASSERT_EQ(
      store_text(R"J({"bands": {"0": {"rows": {"3": {"1": {"value": {"t": "Bool", "v": true}, "style": 0}},
                                                   "3": {"2": {"value": {"t": "Bool", "v": false}, "style": 0}}}}},
                         "len": 2})J",
                 &store),
      "ok");
  // The text claims a `len` of 2, but the count comes from the cells kept. Cell (3, 1) went away
  // with the replaced row, so 1 remains; the cases below give 9 and 0 and are likewise ignored.
  EXPECT_EQ(store.len(), 1u);
  EXPECT_TRUE(model::find_cell(store, 3, 2).value().as_bool() == false);
  EXPECT_FALSE(model::cell_has_content(store, 3, 1));
  // A band given twice: the later band replaces the earlier whole.
  ASSERT_EQ(store_text(R"J({"bands": {"0": {"rows": {"1": {"1": [{"t": "Number", "v": 1}, null, 0]}}},
                                     "0": {"rows": {"2": {"1": [{"t": "Number", "v": 2}, null, 0]}}}}, "len": 9})J",
                       &store),
            "ok");
  EXPECT_EQ(store.len(), 1u);
  EXPECT_EQ(model::find_cell(store, 2, 1).value().as_number(), 2);
  // Rows filed under the wrong band go where their number says; keys in any order.
  ASSERT_EQ(store_text(R"J({"bands": {"0": {"rows": {"130": {"4": [{"t": "Number", "v": 1}, null, 0]},
                                                   "5": {"9": [{"t": "Number", "v": 2}, null, 0],
                                                         "3": [{"t": "Number", "v": 3}, null, 0]}}}}, "len": 0})J",
                       &store),
            "ok");
  // Row 130 sits under band "0" and is still found at row 130, so the band key does not shift or
  // limit the rows inside it. Column 9 comes before column 3 in the text, and both can be looked
  // up.
  EXPECT_EQ(store.len(), 3u);
  EXPECT_EQ(model::find_cell(store, 130, 4).value().as_number(), 1);
  EXPECT_EQ(model::find_cell(store, 5, 3).value().as_number(), 3);
  EXPECT_EQ(model::find_cell(store, 5, 9).value().as_number(), 2);

  const std::string cell = R"J([{"t": "Number", "v": 1}, null, 0])J";
  const struct {
    std::string key;
    std::string error;
  } keys[] = {
      {"x", "invalid value: expected key to be a number in quotes at line 1 column 33"},
      {" 5", "invalid value: expected key to be a number in quotes at line 1 column 33"},
      {"+5", "invalid value: expected key to be a number in quotes at line 1 column 33"},
      {"5 ", "expected `\"` at line 1 column 35"},
      {"5x", "expected `\"` at line 1 column 35"},
      {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 35"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 43"},
      {"1.5", "invalid type: floating point `1.5`, expected u32 at line 1 column 36"},
      {"16384",
       "cell outside the sheet: row 0, column 16384 (rows 0 to 1048575, columns 0 to 16383) at line 1 "
       "column 40"},
  };
  // The key's opening quote is at column 33 and its first character at column 34. A key that does
  // not start like a number fails at the quote, one with a tail such as `5x` fails at column 35,
  // and one outside u32 fails at its last digit. 16384 is a valid u32, so it gets past the number
  // check and fails at column 40, the colon after the key, where the sheet limits apply.
  for (const auto& k : keys) {
    const std::string text =
        R"J({"bands": {"0": {"rows": {"0": {")J" + k.key + "\": " + cell + "}}}}, \"len\": 1}";
    EXPECT_EQ(store_text(text), k.error) << text;
  }
  // Column 42 is the colon after the inner key "0", not the row key. The row limit is therefore
  // reported once a cell's column is known as well, which lets the message name both.
  EXPECT_EQ(
      store_text(
          R"J({"bands": {"0": {"rows": {"1048576": {"0": [{"t": "Bool", "v": true}, null, 0]}}}}, "len": 1})J"),
      "cell outside the sheet: row 1048576, column 0 (rows 0 to 1048575, columns 0 to 16383) at line 1 "
      "column 42");
  // A missing member can only be known once the object ends, so the position is that of the
  // closing brace, column 13 here.
  EXPECT_EQ(store_text(R"J({"bands": {}})J"), "missing field `len` at line 1 column 13");
  EXPECT_EQ(store_text(R"J({"len": 0})J"), "missing field `bands` at line 1 column 10");
  EXPECT_EQ(store_text(R"J({"bands": [], "len": 0})J"),
            "invalid type: sequence, expected a map at line 1 column 10");
}

// Works as `store_text` does, for one cell: a new cell per call, copied out whatever the result.
std::string cell_text(std::string_view text, model::Cell* out = nullptr) {
  model::Cell cell;
  const std::string result =
      read_all(text, [&](TextReader& r) { return docjson::cell_deserialize(r, cell); });
  if (out) *out = cell;
  return result;
}

TEST(CellReader, CellsAndValues) {
  model::Cell cell;
  ASSERT_EQ(cell_text(R"J({"value": {"t": "Empty"}, "style": 0})J", &cell), "ok");
  EXPECT_TRUE(model::cell_is_empty(cell));
  ASSERT_EQ(cell_text(R"J([{"t": "Bool", "v": true}, null, 7])J", &cell), "ok");
  EXPECT_EQ(cell.style, 7u);
  EXPECT_FALSE(cell.formula);
  // `v` comes before `t`, so the content has to be kept until the tag says how to read it. The
  // unknown member `extra` is skipped, and a formula without `array` has no range.
  ASSERT_EQ(cell_text(R"J({"value": {"v": "abc", "extra": [1], "t": "Text"},
                          "formula": {"text": "SUM(A1:A3)"}, "style": 1})J",
                      &cell),
            "ok");
  ASSERT_TRUE(cell.formula);
  EXPECT_EQ(cell.formula->text(), "SUM(A1:A3)");
  EXPECT_FALSE(cell.formula->array());
  // Mixed spellings are accepted at each level: a value as a tag and content pair, an error as a
  // one-member object holding null, and a cell reference as a pair or an object.
  ASSERT_EQ(
      cell_text(
          R"J([{"v": {"rows": 1, "cols": 2, "data": [["Number", 1], {"t": "Error", "v": {"Div0": null}}]},
                          "t": "Array"}, {"text": "X", "array": {"start": [5, 5], "end": {"row": 0, "col": 0}}}, 0])J",
          &cell),
      "ok");
  ASSERT_EQ(cell.value.kind(), core::ValueKind::Array);
  EXPECT_EQ(cell.value.as_array().cols, 2u);
  EXPECT_EQ(cell.value.as_array().data[1].as_error(), core::CellError::Div0);
  // The text gives the corners as (5, 5) and (0, 0); the reader orders them so that the start is
  // the upper left one.
  EXPECT_EQ(cell.formula->array(), (core::RangeRef{{0, 0}, {5, 5}}));
  // A number the writer could not write reads as the error it was.
  ASSERT_EQ(cell_text(R"J([{"t": "Number", "v": null}, null, 0])J", &cell), "ok");
  EXPECT_EQ(cell.value.as_error(), core::CellError::Num);

  // Positions point at the part at fault: with `v` before `t`, the wrong type is reported at
  // column 10, the end of "1", although the tag that rules it out comes later. In the case with
  // 4294967296 rows and columns the product is 2 to the power of 64, which wraps to 0 in 64 bits
  // and would match the empty data, so the size check must not rely on a plain multiplication.
  const struct {
    std::string text;
    std::string error;
  } bad[] = {
      {R"J({"value": {"t": "Number", "v": 1}})J", "missing field `style` at line 1 column 34"},
      {R"J({"style": 0})J", "missing field `value` at line 1 column 12"},
      {R"J([{"t": "Bool", "v": true}, 7])J",
       "invalid type: integer `7`, expected struct Formula at line 1 column 28"},
      {R"J([5, null, 0])J",
       "invalid type: integer `5`, expected adjacently tagged enum Value at line 1 column 2"},
      {R"J([null, null, 0])J",
       "invalid type: null, expected adjacently tagged enum Value at line 1 column 5"},
      {R"J([["Number"], null, 0])J",
       "invalid length 1, expected adjacently tagged enum Value at line 1 column 11"},
      {R"J([[], null, 0])J", "invalid length 0, expected adjacently tagged enum Value at line 1 column 3"},
      {R"J([["Number", 1, 2], null, 0])J", "trailing characters at line 1 column 16"},
      {R"J([{"v": 1}, null, 0])J", "missing field `t` at line 1 column 9"},
      {R"J([{"t": "Text"}, null, 0])J", "missing field `v` at line 1 column 14"},
      {R"J([{"t": "Text", "t": "Text"}, null, 0])J", "duplicate field `t` at line 1 column 18"},
      {R"J([{"t": "Empty", "v": 1}, null, 0])J",
       "invalid type: integer `1`, expected unit variant Value::Empty at "
       "line 1 column 22"},
      {R"J([{"t": "Number", "v": "1"}, null, 0])J",
       "invalid type: string \"1\", expected f64 at line 1 column 25"},
      {R"J([{"v": "1", "t": "Number"}, null, 0])J",
       "invalid type: string \"1\", expected f64 at line 1 column 10"},
      {R"J([{"t": "Err"}, null, 0])J",
       "unknown variant `Err`, expected one of `Empty`, `Number`, `Text`, `Bool`, `Error`, `Array` at line 1 "
       "column 12"},
      {R"J([{"t": "Error", "v": "DIV0"}, null, 0])J",
       "unknown variant `DIV0`, expected one of `Null`, `Div0`, `Value`, `Ref`, `Name`, `Num`, `NA`, "
       "`GettingData`, "
       "`Spill`, `Calc`, `Circ` at line 1 column 27"},
      {R"J([{"t": "Bool", "v": true}, {"array": null}, 0])J", "missing field `text` at line 1 column 42"},
      {R"J([{"t": "Array", "v": {"rows": 2, "cols": 2, "data": [["Bool", true]]}}, null, 0])J",
       "an array of 2 rows and 2 columns cannot hold 1 values at line 1 column 69"},
      {R"J([{"t": "Array", "v": {"rows": 4294967296, "cols": 4294967296, "data": []}}, null, 0])J",
       "an array of 4294967296 rows and 4294967296 columns cannot hold 0 values at line 1 column 73"},
      {R"J([{"t": "Array", "v": {"rows": -1, "cols": 1, "data": []}}, null, 0])J",
       "invalid value: integer `-1`, expected usize at line 1 column 32"},
      {R"J([{"t": "Bool", "v": true}, {"text": "A", "array": {"start": [0, 0], "end": [0, 16384]}}, 0])J",
       "cell outside the sheet: row 0, column 16384 (rows 0 to 1048575, columns 0 to 16383) at line 1 column "
       "85"},
  };
  for (const auto& c : bad) EXPECT_EQ(cell_text(c.text), c.error) << c.text;
}

TEST(CellReader, PicturesDecodeBase64) {
  model::CellPicture picture;
  auto read = [&](std::string_view text) {
    return read_all(text, [&](TextReader& r) { return docjson::cell_picture_deserialize(r, picture); });
  };
  // Inside the raw literal `\n` is a JSON escape, so the decoder sees a real line break and skips
  // it. The first group of four characters gives three bytes and the padded one gives the last.
  ASSERT_EQ(read(R"J({"data": "iVBO\nRw==", "mime": "image/png", "alt": "logo"})J"), "ok");
  EXPECT_EQ(picture.data, (std::vector<uint8_t>{0x89, 0x50, 0x4E, 0x47}));
  EXPECT_EQ(picture.mime, "image/png");
  // Column 16 is the closing quote, not the comma inside the text: the string is read whole before
  // it is decoded.
  EXPECT_EQ(read(R"J({"data": "iV,BO", "mime": "", "alt": ""})J"), "invalid base64 at line 1 column 16");
  // The array form has no names to tell which member is absent, so the error reports the length,
  // at the closing bracket.
  EXPECT_EQ(read(R"J(["iVBO", "image/png"])J"),
            "invalid length 2, expected struct CellPicture with 3 elements at line 1 "
            "column 21");
}

}  // namespace
