/*
 * Damages serialized cell stores and styles, then checks that the readers report failure at an
 * offset within the text they were given. The store text comes from small_store_text. One test
 * cuts it at each length short of the whole, the other applies random edits and sends the result
 * through read_mutated or the style reader.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/json_writer.h"
#include "docjson/cell_reader.h"
#include "docjson/cell_text.h"
#include "docjson/style_reader.h"
#include "docjson/style_text.h"

namespace {

using docjson::TextReader;

// The cells cover an escaped quote, two-byte UTF-8, a line break, an error value and an array with
// a formula. Rows 0, 3 and 130 fall in two bands of 64 rows, since 130 / 64 is 2.
std::string small_store_text() {
  model::CellStore store;
  core::Array array;
  array.rows = 1;
  array.cols = 2;
  array.data = {core::Value::number(1), core::Value::text("a\"b")};
  model::Cell spill{
      core::Value::array(array),
      model::make_formula(model::Formula{"{1,\"a\"\"b\"}", core::RangeRef{{3, 0}, {3, 1}}, nullptr}), 4};
  model::cell_store_set(store, 0, 0, model::Cell{core::Value::number(0.1), nullptr, 0});
  model::cell_store_set(store, 0, 1, model::Cell{core::Value::text("caf\xC3\xA9\n"), nullptr, 2});
  model::cell_store_set(store, 3, 0, std::move(spill));
  model::cell_store_set(store, 130, 7, model::Cell{core::Value::error(core::CellError::Ref), nullptr, 1});
  std::string text;
  core::JsonWriter w(text);
  w.begin_object();
  EXPECT_TRUE(docjson::cell_store_serialize(w, "cells", store).ok());
  w.end_object();
  return text;
}

// Every outcome is a store or one error inside the text; nothing else.
void read_mutated(const std::string& text) {
  TextReader r(text);
  model::CellStore store;
  // An edit may destroy the opening brace or the quote of the key; that ends the check here, since
  // the store reader is entered only after a key and a colon.
  const bool ok = r.peek() == '{' && r.open_bracket() && r.peek() == '"';
  if (!ok) return;
  std::string key;
  if (!r.read_string(key) || !r.expect_colon()) return;
  if (docjson::cell_store_deserialize(r, store)) return;
  ASSERT_TRUE(r.failed());
  EXPECT_LE(r.error().offset, text.size());
  EXPECT_FALSE(docjson::read_error_text(text, r.error()).empty());
}

TEST(MutatedDocument, EveryTruncationFailsCleanly) {
  const std::string text = small_store_text();
  for (size_t n = 0; n < text.size(); ++n) {
    const std::string cut = text.substr(0, n);
    TextReader r(cut);
    model::CellStore store;
    std::string key;
    const bool read = r.peek() == '{' && r.open_bracket() && r.peek() == '"' && r.read_string(key) &&
                      r.expect_colon() && docjson::cell_store_deserialize(r, store);
    // A cut that loses just the final line break and brace still holds the whole store, so `read`
    // may be true; the closing brace must then be absent.
    EXPECT_FALSE(read && r.peek() == '}') << n;
    if (r.failed()) {
      EXPECT_LE(r.error().offset, cut.size()) << n;
    }
  }
}

TEST(MutatedDocument, RandomEditsNeverCrash) {
  const std::string text = small_store_text();
  std::string style_text;
  core::JsonWriter w(style_text);
  model::Style style;
  style.font.color = model::Color::from_theme(2, -100);
  docjson::style_serialize(style, w);

  // A fixed seed gives the same edits on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  const std::string bytes = "{}[],:\"\\0123456789-.eEtrufalsn \x01\xFF\xC3";
  for (int round = 0; round < 20000; ++round) {
    std::string mutated = round % 2 ? text : style_text;
    // Between 1 and 3 edits; the empty check keeps `rng() % mutated.size()` from dividing by zero.
    for (size_t edits = 1 + rng() % 3; edits > 0 && !mutated.empty(); --edits) {
      const size_t at = rng() % mutated.size();
      const char c = bytes[rng() % bytes.size()];
      switch (rng() % 3) {
        case 0:
          mutated[at] = c;
          break;
        case 1:
          mutated.insert(mutated.begin() + long(at), c);
          break;
        default:
          mutated.erase(at, 1);
      }
    }
    if (round % 2) {
      read_mutated(mutated);
    } else {
      TextReader r(mutated);
      model::Style back;
      if (!docjson::style_deserialize(r, back)) {
        EXPECT_LE(r.error().offset, mutated.size());
      }
    }
  }
}

}  // namespace
