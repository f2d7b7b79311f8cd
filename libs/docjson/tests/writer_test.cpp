/*
 * Compares the output of the low-level JSON writers with exact strings, both in the indented form
 * of the document and in the compact form. Field writers need an open object, so in_object wraps
 * them in one and returns the finished text; serializers that open their own object get a bare
 * JsonWriter. The last test covers the lookups from a key or variant name to its index in a name
 * table.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "docjson/names.h"
#include "docjson/read_errors.h"
#include "docjson/sheet_text.h"
#include "docjson/writer.h"
#include "model/drawing.h"
#include "model/line_map.h"

namespace {

using docjson::JsonWriter;

// Runs `write` inside an object opened at depth 0 and returns the text.
template <typename Write>
std::string in_object(Write&& write) {
  // The writer appends to out, which is complete only after end_object has added the closing
  // brace.
  std::string out;
  JsonWriter w(out);
  w.begin_object();
  write(w);
  w.end_object();
  return out;
}

}  // namespace

TEST(DocWriter, FieldWritersOfEveryKind) {
  const float nan32 = std::numeric_limits<float>::quiet_NaN();
  // The integer cases use a limit of their width. UINT64_MAX would expose a detour through double,
  // which cannot hold it and would round it up by one. 8.43f must print with the digits of a
  // float; widened to double first, it would begin 8.4300003. NaN and an empty optional both
  // become null.
  struct Case {
    std::string text;
    const char* expected;
  } cases[] = {
      {in_object([](JsonWriter& w) { docjson::write_json_u8_field(w, "k", 255); }), "{\n  \"k\": 255\n}"},
      {in_object([](JsonWriter& w) { docjson::write_json_u16_field(w, "k", 65535); }),
       "{\n  \"k\": 65535\n}"},
      {in_object([](JsonWriter& w) { docjson::write_json_u32_field(w, "k", 4294967295u); }),
       "{\n  \"k\": 4294967295\n}"},
      {in_object([](JsonWriter& w) { docjson::write_json_u64_field(w, "k", UINT64_MAX); }),
       "{\n  \"k\": 18446744073709551615\n}"},
      {in_object([](JsonWriter& w) { docjson::write_json_i16_field(w, "k", -32768); }),
       "{\n  \"k\": -32768\n}"},
      {in_object([](JsonWriter& w) { docjson::write_json_f32_field(w, "k", 8.43f); }), "{\n  \"k\": 8.43\n}"},
      {in_object([&](JsonWriter& w) { docjson::write_json_f32_field(w, "k", nan32); }),
       "{\n  \"k\": null\n}"},
      {in_object([](JsonWriter& w) { docjson::write_optional_f32_field(w, "k", std::nullopt); }),
       "{\n  \"k\": null\n}"},
      {in_object([](JsonWriter& w) { docjson::write_optional_f64_field(w, "k", 1e16); }),
       "{\n  \"k\": 1e+16\n}"},
      {in_object([](JsonWriter& w) { docjson::write_optional_string_field(w, "k", std::nullopt); }),
       "{\n  \"k\": null\n}"},
      {in_object([](JsonWriter& w) { docjson::write_optional_u32_field(w, "k", 7u); }), "{\n  \"k\": 7\n}"},
      {in_object([](JsonWriter& w) { docjson::write_json_bool_field(w, "k", false); }),
       "{\n  \"k\": false\n}"},
      // Empty lists and maps stay on the line of their key.
      {in_object([](JsonWriter& w) {
         w.key("list");
         docjson::write_json_string_list(w, std::vector<std::string>{});
         w.key("map");
         w.begin_object();
         w.end_object();
       }),
       "{\n  \"list\": [],\n  \"map\": {}\n}"},
      {in_object([](JsonWriter& w) {
         // A pair has no member names, so it becomes an array of two inside the list, with each
         // level two spaces deeper.
         w.key("pairs");
         docjson::write_json_string_pair_list(w, std::vector<docjson::StringPair>{{"a", "b"}});
       }),
       "{\n  \"pairs\": [\n    [\n      \"a\",\n      \"b\"\n    ]\n  ]\n}"},
      {in_object([](JsonWriter& w) {
         // An optional that is set leaves no trace of its own: the pair is written as a bare
         // array.
         docjson::write_optional_u32_pair_field(w, "freeze", std::pair{3u, 2u});
       }),
       "{\n  \"freeze\": [\n    3,\n    2\n  ]\n}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(DocWriter, EnumerationForms) {
  // A unit variant is a bare name; one with data a one-member object over
  // three lines, several values an array under the name.
  EXPECT_EQ(in_object([](JsonWriter& w) {
              docjson::write_json_variant_field(w, "mode", docjson::kAnchorModeNames,
                                                model::AnchorMode::Absolute);
            }),
            "{\n  \"mode\": \"Absolute\"\n}");
  EXPECT_EQ(in_object([](JsonWriter& w) {
              // The spelling comes from the name table and not from the C++ identifier, so
              // PageBreakPreview is written with a small p.
              docjson::write_json_variant_field(w, "view", docjson::kSheetViewNames,
                                                model::SheetView::PageBreakPreview);
            }),
            "{\n  \"view\": \"pageBreakPreview\"\n}");
  std::string legacy;
  JsonWriter w(legacy);
  // This serializer opens its own object, so it starts at depth 0 without in_object. The hash is
  // written in decimal: 0xCC3D is 204 * 256 + 61 = 52285.
  docjson::password_hash_serialize(model::PasswordHash{model::PasswordHash::Legacy{0xCC3D}}, w);
  EXPECT_EQ(legacy, "{\n  \"Legacy\": 52285\n}");
  EXPECT_EQ(in_object([](JsonWriter& w) {
              // An empty optional keeps its key and writes null, so the member does not vanish
              // from the object.
              docjson::write_optional_variant_field(w, "align", docjson::kTextAlignNames,
                                                    std::optional<model::TextAlign>());
            }),
            "{\n  \"align\": null\n}");
}

TEST(DocWriter, MapKeysInNumericOrder) {
  model::LineMap rows;
  // Row 10 is entered before row 2, and "10" also sorts before "2" as text, so neither insertion
  // order nor text order can pass the check below.
  rows.entry(10).hidden = true;
  rows.entry(2).size = 30.0f;
  std::string out;
  JsonWriter w(out);
  docjson::line_map_serialize(rows, w);
  const size_t two = out.find("\"2\": {"), ten = out.find("\"10\": {");
  ASSERT_NE(two, std::string::npos) << out;
  ASSERT_NE(ten, std::string::npos) << out;
  EXPECT_LT(two, ten);
  // hidden is false here because it was set on row 10 alone. The size keeps its .0 although it is
  // a whole number.
  EXPECT_EQ(out.rfind("{\n  \"2\": {\n    \"size\": 30.0,\n    \"hidden\": false,", 0), 0u) << out;
  // accept returns false on broken JSON, where parse would throw.
  EXPECT_TRUE(nlohmann::json::accept(out));
}

TEST(DocWriter, CompactFormHasNoWhiteSpace) {
  // The spaces in "a b" and "v w" are data and must survive, so the test compares the whole text
  // and does not just look for spaces. The last number is the largest unsigned 64-bit one and has
  // to stay an integer.
  const nlohmann::json values = nlohmann::json::parse(R"([1, -2, 2.5, 1e16, 1e-6, "a b", true, null,
      [1, {"k": "v w"}], 0.1, 18446744073709551615])");
  std::string out;
  docjson::CompactObject object(out);
  docjson::write_compact_json_string_field(object, "s", "say \"hi\"\n");
  docjson::write_compact_json_list_field(object, "values",
                                         std::vector<nlohmann::json>(values.begin(), values.end()));
  // close adds the final brace; before it, out is not yet complete JSON.
  object.close();
  EXPECT_EQ(
      out,
      "{\"s\":\"say \\\"hi\\\"\\n\",\"values\":[1,-2,2.5,1e+16,1e-6,\"a b\",true,null,[1,{\"k\":\"v w\"}],"
      "0.1,18446744073709551615]}");
  // The values must be unchanged even where the spelling is not: 1e16 went in and 1e+16 came out.
  EXPECT_EQ(nlohmann::json::parse(out)["values"], values);
  // A number JSON cannot hold is null, as in the document.
  std::string odd;
  docjson::write_compact_json_value(odd,
                                    nlohmann::json::array({std::numeric_limits<double>::infinity(), -0.0}));
  EXPECT_EQ(odd, "[null,-0.0]");
}

TEST(DocNames, FieldAndVariantLookups) {
  // The result is the position in the table, or the table's size when no name matches, an index
  // that no field can have.
  EXPECT_EQ(docjson::field_index(docjson::kSheetFields, "name"), 0u);
  EXPECT_EQ(docjson::field_index(docjson::kSheetFields, "view"), 34u);
  // Keys are exact: another case or spelling is "other".
  EXPECT_EQ(docjson::field_index(docjson::kSheetFields, "Name"), docjson::kSheetFields.size());
  // The beginning of a name is not a match either.
  EXPECT_EQ(docjson::field_index(docjson::kSheetFields, "nam"), docjson::kSheetFields.size());
  auto hidden = docjson::variant_index(docjson::kVisibilityNames, "Hidden");
  ASSERT_TRUE(hidden.ok());
  EXPECT_EQ(*hidden, 1u);
  // Unlike field_index, variant_index reports an unknown name as an error, and the message lists
  // the accepted names in table order.
  auto wrong = docjson::variant_index(docjson::kVisibilityNames, "hidden");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "unknown variant `hidden`, expected one of `Visible`, `Hidden`, `VeryHidden`");
  EXPECT_FALSE(docjson::variant_index(docjson::kSheetViewNames, "PageLayout").ok());
  // Every table's names are distinct, or a key could never reach its field.
  const docjson::NameTable tables[] = {docjson::kWorkbookFields,      docjson::kSheetFields,
                                       docjson::kPrintSettingsFields, docjson::kSheetProtectionFields,
                                       docjson::kTableFields,         docjson::kChartFields,
                                       docjson::kPivotTableFields,    docjson::kCfRuleNames,
                                       docjson::kChartKindNames,      docjson::kPatternTypeNames};
  for (docjson::NameTable table : tables) {
    // If a name stood at both 2 and 5, the lookup would give one index for both, and one of the
    // two checks would fail. Variant tables can be checked with field_index too, since both kinds
    // are a NameTable.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(docjson::field_index(table, table[i]), i) << table[i];
  }
}
