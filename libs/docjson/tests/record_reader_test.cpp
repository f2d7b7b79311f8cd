/*
 * Runs the record, number, list, map and enumeration readers over short JSON texts and compares
 * the outcome as one string. read_all gives "ok" when the reader succeeds and nothing but white
 * space is left, and otherwise the message with its line and column, so a comparison checks the
 * reason and the position together. Probe and the four shape variants are a small record and
 * enumeration that cover the absence rules and variant kinds used here.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "docjson/names.h"
#include "docjson/record_reader.h"
#include "read_test_support.h"

namespace {

using docjson::FieldRule;
using docjson::TextReader;

// A record of three fields, one of each absence rule.
struct Probe {
  uint8_t a = 0;
  std::optional<std::string> b;
  // Stays 7 when the field is left out, which tells a kept default from a value that was read as
  // zero.
  double c = 7;
};

// Position is the field index: this list, kProbeRules and the switch in read_probe have to keep
// the same order, as does the array form of the record.
constexpr std::array<std::string_view, 3> kProbeFields = {"a", "b", "c"};
constexpr std::array<FieldRule, 3> kProbeRules = {FieldRule::Required, FieldRule::Optional,
                                                  FieldRule::Defaulted};
const docjson::RecordShape kProbe{kProbeFields, "struct Probe", kProbeRules};

// read_record finds the field and hands over its index; the callback has to consume that value and
// returns false once a reader has failed.
bool read_probe(TextReader& r, Probe& out) {
  return docjson::read_record(r, kProbe, [&](TextReader& r, size_t field) {
    switch (field) {
      case 0:
        return docjson::read_u8(r, out.a);
      case 1:
        // null empties `b`, while the plain readers used for the other two fields reject it.
        return docjson::read_optional(r, out.b, docjson::read_text);
      default:
        return docjson::read_f64(r, out.c);
    }
  });
}

// Reads a whole document with `read`; "ok" or the error with its position.
using docjson::testing::read_all;

// Starts from a fresh Probe for each text, so defaults cannot leak from one case into the next.
// `out` is filled even after a failure, with whatever had been read by then.
std::string probe_text(std::string_view text, Probe* out = nullptr) {
  Probe probe;
  const std::string result = read_all(text, [&](TextReader& r) { return read_probe(r, probe); });
  if (out) *out = probe;
  return result;
}

TEST(RecordReader, BothFormsReadTheSameRecord) {
  // The four texts are the object form, the same with its keys shuffled and an unknown nested
  // member to skip, the array form, and the array form with blanks and a line break.
  for (std::string text :
       {R"({"a": 3, "b": "x", "c": 1.5})", R"({"c": 1.5, "zz": [[{"q": 1}]], "b": "x", "a": 3})",
        R"([3, "x", 1.5])", " [ 3 ,\n\"x\" , 1.5 ] "}) {
    Probe p;
    ASSERT_EQ(probe_text(text, &p), "ok") << text;
    EXPECT_EQ(p.a, 3);
    EXPECT_EQ(p.b, "x");
    EXPECT_EQ(p.c, 1.5);
  }
  Probe p;
  ASSERT_EQ(probe_text(R"({"a": 1})", &p), "ok");
  EXPECT_FALSE(p.b);
  EXPECT_EQ(p.c, 7);
  // In the array form the trailing defaulted element may be left off, but the optional one needs
  // its null to hold the place.
  ASSERT_EQ(probe_text(R"([1, null])", &p), "ok");
  EXPECT_FALSE(p.b);
  EXPECT_EQ(p.c, 7);
}

TEST(RecordReader, RecordErrorsCarryTheirPositions) {
  // Columns count from 1 and name the last character consumed or the one that did not fit. In
  // `{"b": null}` the missing field is noticed at the closing brace, column 11. A duplicate is
  // noticed after blanks behind the key are passed: with its quote at column 12 and two blanks
  // after it, the report says 14. A scalar of the wrong type is reported at its last character, a
  // wrong list or object at the character before its bracket.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"{}", "missing field `a` at line 1 column 2"},
      {R"({"b": null})", "missing field `a` at line 1 column 11"},
      {R"({"a": 1, "a": 2})", "duplicate field `a` at line 1 column 12"},
      {R"({"a": 1, "a"  : 2})", "duplicate field `a` at line 1 column 14"},
      {R"({"a": null, "a": 2})", "invalid type: null, expected u8 at line 1 column 10"},
      {R"({"b": null, "b": "x", "a": 1})", "duplicate field `b` at line 1 column 15"},
      {"[]", "invalid length 0, expected struct Probe with 3 elements at line 1 column 2"},
      // An optional field may be left off only in the object form.
      {"[1]", "invalid length 1, expected struct Probe with 3 elements at line 1 column 3"},
      {R"([1, null, 2, 3])", "trailing characters at line 1 column 14"},
      {R"([1, null, 2 3])", "trailing characters at line 1 column 13"},
      {R"([1, null, 2,])", "trailing comma at line 1 column 13"},
      {R"([1, null, 2)", "EOF while parsing a list at line 1 column 11"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[1 null]", "expected `,` or `]` at line 1 column 4"},
      {R"({"a": 1,})", "trailing comma at line 1 column 9"},
      {R"({"a": 1 "b": null})", "expected `,` or `}` at line 1 column 9"},
      {R"({"a" 1})", "expected `:` at line 1 column 6"},
      {R"({"a")", "EOF while parsing an object at line 1 column 4"},
      {R"({"a": 1,)", "EOF while parsing a value at line 1 column 8"},
      {"{1: 2}", "key must be a string at line 1 column 2"},
      {"5", "invalid type: integer `5`, expected struct Probe at line 1 column 1"},
      {"\"s\"", "invalid type: string \"s\", expected struct Probe at line 1 column 3"},
      {"  null", "invalid type: null, expected struct Probe at line 1 column 6"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"?", "expected value at line 1 column 1"},
      {R"({"a": 1, "b": 5})", "invalid type: integer `5`, expected a string at line 1 column 15"},
      {R"({"a": 1, "b": [1]})", "invalid type: sequence, expected a string at line 1 column 14"},
      {R"({"a": 1, "c": {"x": 1}})", "invalid type: map, expected f64 at line 1 column 14"},
      {R"({"a": 1, "c": null})", "invalid type: null, expected f64 at line 1 column 18"},
      {R"({"a": 1, "c": true})", "invalid type: boolean `true`, expected f64 at line 1 column 18"},
      {"{\"a\": \"x\\ty\\\"\\\\\"}",
       "invalid type: string \"x\\ty\\\"\\\\\", expected u8 at line 1 column 16"},
      {R"({"a": 1} 2)", "trailing characters at line 1 column 10"},
  };
  for (const auto& c : cases) EXPECT_EQ(probe_text(c.text), c.error) << c.text;
}

TEST(RecordReader, IntegersMustFitTheirKind) {
  // Adds the value to the result when it is not zero. `v` starts at zero, so a number stored by a
  // failed read would show up behind the error text.
  auto u8_text = [](std::string_view number) {
    uint8_t v = 0;
    const std::string text = std::string(number);
    const std::string result = read_all(text, [&](TextReader& r) { return docjson::read_u8(r, v); });
    return result + (v ? " " + std::to_string(v) : "");
  };
  EXPECT_EQ(u8_text("255"), "ok 255");
  EXPECT_EQ(u8_text("0"), "ok");
  EXPECT_EQ(u8_text("256"), "invalid value: integer `256`, expected u8 at line 1 column 3");
  EXPECT_EQ(u8_text("-1"), "invalid value: integer `-1`, expected u8 at line 1 column 2");
  // A fraction or an exponent makes the number floating point, even when its value is whole; it is
  // a type error, not a range error.
  EXPECT_EQ(u8_text("1.0"), "invalid type: floating point `1.0`, expected u8 at line 1 column 3");
  // The message prints the value in its own form, 1000.0, while the column comes from the text:
  // `1e3` has three characters.
  EXPECT_EQ(u8_text("1e3"), "invalid type: floating point `1000.0`, expected u8 at line 1 column 3");
  EXPECT_EQ(u8_text("-0.0"), "invalid type: floating point `-0.0`, expected u8 at line 1 column 4");
  EXPECT_EQ(u8_text("1e20"), "invalid type: floating point `1e20`, expected u8 at line 1 column 4");
  EXPECT_EQ(u8_text("0.000001"), "invalid type: floating point `1e-6`, expected u8 at line 1 column 8");
  EXPECT_EQ(u8_text("12345.678"), "invalid type: floating point `12345.678`, expected u8 at line 1 column 9");

  const struct {
    std::string text;
    std::function<bool(TextReader&)> read;
    std::string error;
  } cases[] = {
      {"65535",
       [](TextReader& r) {
         // Needs no initial value, because `&&` looks at `v` only after the read has succeeded.
         uint16_t v;
         return docjson::read_u16(r, v) && v == 65535;
       },
       "ok"},
      {"65536",
       [](TextReader& r) {
         uint16_t v;
         return docjson::read_u16(r, v);
       },
       "invalid value: integer `65536`, expected u16 at line 1 column 5"},
      {"4294967296",
       [](TextReader& r) {
         uint32_t v;
         return docjson::read_u32(r, v);
       },
       "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
      {"18446744073709551615",
       [](TextReader& r) {
         // Has to be read as an integer: through a double, 2^64 - 1 would round up to 2^64.
         uint64_t v;
         return docjson::read_u64(r, v) && v == UINT64_MAX;
       },
       "ok"},
      {"-1",
       [](TextReader& r) {
         uint64_t v;
         return docjson::read_usize(r, v);
       },
       "invalid value: integer `-1`, expected usize at line 1 column 2"},
      {"-32768",
       [](TextReader& r) {
         // The magnitude 32768 fits with a minus sign and not without one, as the next case shows.
         int16_t v;
         return docjson::read_i16(r, v) && v == -32768;
       },
       "ok"},
      {"32768",
       [](TextReader& r) {
         int16_t v;
         return docjson::read_i16(r, v);
       },
       "invalid value: integer `32768`, expected i16 at line 1 column 5"},
      {"-32769",
       [](TextReader& r) {
         int16_t v;
         return docjson::read_i16(r, v);
       },
       "invalid value: integer `-32769`, expected i16 at line 1 column 6"},
      {"0.1",
       [](TextReader& r) {
         float v;
         return docjson::read_f32(r, v) && v == 0.1f;
       },
       "ok"},
      // Rounded once to 32 bits, not through the nearest 64-bit value.
      {"1.00000005960464477539062500001",
       [](TextReader& r) {
         // The text is just above 1 + 2^-24, the midpoint between 1 and the next float. As a
         // double it would land on the midpoint and then round to even, giving 1.0; rounding once
         // gives the upper neighbour.
         float v;
         return docjson::read_f32(r, v) && v == std::nextafter(1.0f, 2.0f);
       },
       "ok"},
      {"7",
       [](TextReader& r) {
         // An integer literal is accepted for a double, although the integer readers refuse `1.0`.
         double v;
         return docjson::read_f64(r, v) && v == 7;
       },
       "ok"},
      {"null",
       [](TextReader& r) {
         // null yields the last argument, here 0.25; read_f64 itself rejects null.
         double v;
         return docjson::read_f64_or(r, v, 0.25) && v == 0.25;
       },
       "ok"},
      {"null",
       [](TextReader& r) {
         float v;
         return docjson::read_f32_or(r, v, 11) && v == 11;
       },
       "ok"},
      {"\"1\"",
       [](TextReader& r) {
         bool v;
         return docjson::read_bool(r, v);
       },
       "invalid type: string \"1\", expected a boolean at line 1 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(c.text, c.read), c.error) << c.text;
}

TEST(RecordReader, ListsMapsAndFixedArrays) {
  std::vector<uint32_t> list;
  auto read_list = [&](TextReader& r) {
    // The lambda runs for several texts, so the results of the previous one are cleared first.
    list.clear();
    return docjson::read_list(r, [&](TextReader& r) {
      uint32_t v;
      if (!docjson::read_u32(r, v)) return false;
      list.push_back(v);
      return true;
    });
  };
  EXPECT_EQ(read_all(" [ 1 , 2,3 ] ", read_list), "ok");
  EXPECT_EQ(list, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(read_all("[]", read_list), "ok");
  // Column 0: the opening brace is not consumed before the mismatch is found, so the position is
  // still ahead of the first character.
  EXPECT_EQ(read_all("{}", read_list), "invalid type: map, expected a sequence at line 1 column 0");
  EXPECT_EQ(read_all("[1,]", read_list), "trailing comma at line 1 column 4");

  std::array<uint32_t, 2> pair{};
  // The callback gets the element index, and read_fixed itself enforces the count, so `pair[k]`
  // stays in bounds: the third element in `[4, 5, 6]` is refused before a callback for it.
  auto read_pair = [&](TextReader& r) {
    return docjson::read_fixed(r, 2, "a tuple of size 2",
                               [&](TextReader& r, size_t k) { return docjson::read_u32(r, pair[k]); });
  };
  EXPECT_EQ(read_all("[4, 5]", read_pair), "ok");
  EXPECT_EQ(pair, (std::array<uint32_t, 2>{4, 5}));
  EXPECT_EQ(read_all("[4]", read_pair), "invalid length 1, expected a tuple of size 2 at line 1 column 3");
  EXPECT_EQ(read_all("[4, 5, 6]", read_pair), "trailing characters at line 1 column 8");
  EXPECT_EQ(read_all("[4, 5,]", read_pair), "trailing comma at line 1 column 7");
  EXPECT_EQ(read_all("7", read_pair),
            "invalid type: integer `7`, expected a tuple of size 2 at line 1 column 1");

  std::vector<std::string> keys;
  auto read_map = [&](TextReader& r) {
    keys.clear();
    return docjson::read_map(r, [&](TextReader& r, const std::string& key) {
      keys.push_back(key);
      // The callback has to move past the value; the reader expects a comma or the closing brace
      // next.
      return r.skip_value();
    });
  };
  EXPECT_EQ(read_all(R"({"x": 1, "y": [2]})", read_map), "ok");
  EXPECT_EQ(keys, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(read_all("[]", read_map), "invalid type: sequence, expected a map at line 1 column 0");
}

TEST(RecordReader, NestingBudgetCountsEveryOpenBracket) {
  // Lists within lists: 127 open at once read, 128 do not.
  std::function<bool(TextReader&)> nested = [&](TextReader& r) {
    // `nested` calls itself through the captured std::function, once for each inner list; an empty
    // list ends the recursion.
    return docjson::read_list(r, [&](TextReader& r) { return nested(r); });
  };
  EXPECT_EQ(read_all(std::string(127, '[') + std::string(127, ']'), nested), "ok");
  // The 128th bracket is refused as it opens, hence column 128.
  EXPECT_EQ(read_all(std::string(128, '[') + std::string(128, ']'), nested),
            "recursion limit exceeded at line 1 column 128");
  // A skipped value is not counted.
  const std::string deep = "{\"a\": 1, \"zz\": " + std::string(1000, '[') + std::string(1000, ']') + "}";
  EXPECT_EQ(probe_text(deep), "ok");
}

// An enumeration with a variant of each kind.
constexpr std::array<std::string_view, 4> kShapeNames = {"Auto", "Rgb", "Theme", "Box"};
// Parallel to kShapeNames: Auto has no content, Rgb holds a bare value, Theme an array and Box a
// record.
constexpr std::array<docjson::VariantKind, 4> kShapeKinds = {
    docjson::VariantKind::Unit, docjson::VariantKind::Newtype, docjson::VariantKind::Tuple,
    docjson::VariantKind::Struct};

std::string variant_text(std::string_view text, size_t* index = nullptr, uint32_t* content = nullptr) {
  // Outside the valid indexes 0 to 3, so a read that succeeded without setting it would fail the
  // index check.
  size_t found = 99;
  uint32_t value = 0;
  const std::string result = read_all(text, [&](TextReader& r) {
    // This `index` hides the pointer of the same name. There is no branch for 0, since a unit
    // variant has no content for the callback to read.
    return docjson::read_variant(r, kShapeNames, kShapeKinds, found, [&](TextReader& r, size_t index) {
      if (index == 1) return docjson::read_u32(r, value);
      if (index == 2)
        return docjson::read_fixed(r, 1, "tuple variant Shape::Theme",
                                   [&](TextReader& r, size_t) { return docjson::read_u32(r, value); });
      Probe p;
      // The comma expression stores the field and yields true, so the result remains a bool.
      return read_probe(r, p) && (value = p.a, true);
    });
  });
  if (index) *index = found;
  if (content) *content = value;
  return result;
}

TEST(RecordReader, VariantsInBothForms) {
  const struct {
    std::string text;
    size_t index;
    uint32_t content;
  } good[] = {
      {R"("Auto")", 0, 0},
      {R"({"Auto": null})", 0, 0},
      {R"( { "Auto" : null } )", 0, 0},
      {R"("\u0041uto")", 0, 0},
      {R"({"Rgb": 16711680})", 1, 16711680},
      {R"({"Theme": [4]})", 2, 4},
      {R"({"Box": {"a": 9}})", 3, 9},
      {R"({"Box": [9, null]})", 3, 9},
  };
  for (const auto& c : good) {
    // Left unset because variant_text writes both through their pointers, whatever the outcome.
    size_t index;
    uint32_t content;
    EXPECT_EQ(variant_text(c.text, &index, &content), "ok") << c.text;
    EXPECT_EQ(index, c.index) << c.text;
    EXPECT_EQ(content, c.content) << c.text;
  }
  // An object has to hold exactly one name: `{}` fails at its closing brace and a second member at
  // the comma after the first, column 14. A bare string is right for a unit variant alone.
  const struct {
    std::string text;
    std::string error;
  } bad[] = {
      {R"({"Auto": 0})", "invalid type: integer `0`, expected unit at line 1 column 10"},
      {R"({"Auto": nul})", "expected ident at line 1 column 13"},
      {R"("Rgb")", "invalid type: unit variant, expected newtype variant at line 1 column 5"},
      {R"("Theme")", "invalid type: unit variant, expected tuple variant at line 1 column 7"},
      {R"("Box")", "invalid type: unit variant, expected struct variant at line 1 column 5"},
      {R"("auto")",
       "unknown variant `auto`, expected one of `Auto`, `Rgb`, `Theme`, `Box` at line 1 column 6"},
      {R"({"auto": null})",
       "unknown variant `auto`, expected one of `Auto`, `Rgb`, `Theme`, `Box` at line 1 column 7"},
      {"{}", "expected value at line 1 column 2"},
      {R"({"Auto": null, "Rgb": 1})", "expected value at line 1 column 14"},
      {R"(["Auto"])", "expected value at line 1 column 1"},
      {"0", "expected value at line 1 column 1"},
      {"true", "expected value at line 1 column 1"},
      {"null", "expected value at line 1 column 1"},
      {"{5: null}", "key must be a string at line 1 column 2"},
      {R"({"Auto" null})", "expected `:` at line 1 column 9"},
      {R"({"Auto")", "EOF while parsing an object at line 1 column 7"},
      {R"({"Auto": null)", "EOF while parsing an object at line 1 column 13"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"Rgb": -1})", "invalid value: integer `-1`, expected u32 at line 1 column 10"},
      {R"({"Box": [9]})", "invalid length 1, expected struct Probe with 3 elements at line 1 column 11"},
      {R"({"Theme": {"index": 4}})",
       "invalid type: map, expected tuple variant Shape::Theme at line 1 column 10"},
  };
  for (const auto& c : bad) EXPECT_EQ(variant_text(c.text), c.error) << c.text;

  // Names that carry nothing read through the shorter entry.
  size_t index;
  EXPECT_EQ(read_all(R"("D1904")",
                     [&](TextReader& r) {
                       return docjson::read_unit_variant(r, docjson::kDateSystemNames, index);
                     }),
            "ok");
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(read_all(R"("D2000")",
                     [&](TextReader& r) {
                       return docjson::read_unit_variant(r, docjson::kDateSystemNames, index);
                     }),
            "unknown variant `D2000`, expected `D1900` or `D1904` at line 1 column 7");
  // The name reader reports the type it found, where read_variant above says "expected value" for
  // a number.
  EXPECT_EQ(read_all("5",
                     [&](TextReader& r) {
                       return docjson::read_variant_name(r, docjson::kDateSystemNames, index);
                     }),
            "invalid type: integer `5`, expected variant identifier at line 1 column 1");
}

}  // namespace
