/*
 * Checks the JSON form of values and cell references in both directions. Writing goes from a value
 * through JsonWriter into a string, which is compared byte for byte; reading goes from text
 * through parse_json_text to a json tree and then through value_deserialize to a Result. The
 * writer has one fixed layout, while the reader accepts several equivalent shapes and refuses the
 * rest with a message that the tests match. Round trips join the two halves, and non-finite
 * numbers are the exception that is written but cannot be read back.
 */
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include <gtest/gtest.h>

#include "core/json_writer.h"
#include "core/value_json.h"
#include "value_builders.h"

namespace {

using core::CellError;
using core::Value;
using nlohmann::json;

using testvalues::err;
using testvalues::num;
using testvalues::txt;

std::string write_value(const Value& v) {
  std::string out;
  core::JsonWriter w(out);
  core::value_serialize(w, v);
  return out;
}

// A syntax error and a wrong shape come back through the same Result, so the tables below can mix
// failures of both stages.
core::Result<Value> read_text(const std::string& text) {
  auto parsed = core::parse_json_text(text);
  if (!parsed) return parsed.failure();
  return core::value_deserialize(*parsed);
}

// The tag "t" comes before "v", indentation is two spaces, and an empty value has no "v" at all.
// Array elements are full tagged values themselves, not bare JSON numbers.
TEST(ValueJsonWrite, PrettyLayout) {
  EXPECT_EQ(write_value(num(1.5)), "{\n  \"t\": \"Number\",\n  \"v\": 1.5\n}");
  EXPECT_EQ(write_value(Value()), "{\n  \"t\": \"Empty\"\n}");
  EXPECT_EQ(write_value(err(CellError::Div0)), "{\n  \"t\": \"Error\",\n  \"v\": \"Div0\"\n}");
  EXPECT_EQ(write_value(Value::boolean(false)), "{\n  \"t\": \"Bool\",\n  \"v\": false\n}");
  Value row = Value::array(core::array_row({num(2), Value()}));
  EXPECT_EQ(write_value(row),
            "{\n"
            "  \"t\": \"Array\",\n"
            "  \"v\": {\n"
            "    \"rows\": 1,\n"
            "    \"cols\": 2,\n"
            "    \"data\": [\n"
            "      {\n"
            "        \"t\": \"Number\",\n"
            "        \"v\": 2.0\n"
            "      },\n"
            "      {\n"
            "        \"t\": \"Empty\"\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "}");
  // The compact example of the format reads back as the same value.
  auto compact =
      read_text(R"({"t":"Array","v":{"rows":1,"cols":2,"data":[{"t":"Number","v":2.0},{"t":"Empty"}]}})");
  ASSERT_TRUE(compact.ok()) << compact.error();
  EXPECT_EQ(*compact, row);
}

// Numbers are written with the shortest digits that read back exactly, and whole ones keep ".0".
// Doubles stay positional from 1e-5 up to below 1e16: 1e15 gives "1000000000000000.0", but 1e16
// gives "1e+16" and 1e-6 gives "1e-6". JSON has no infinity or NaN, so these become null.
TEST(ValueJsonWrite, NumbersAndStrings) {
  struct Case {
    double x;
    const char* text;
  } numbers[] = {{2, "2.0"},
                 {1, "1.0"},
                 {100, "100.0"},
                 {0.0, "0.0"},
                 {-0.0, "-0.0"},
                 {0.1, "0.1"},
                 {12.5, "12.5"},
                 {-12.5, "-12.5"},
                 {0.5, "0.5"},
                 {0.001234, "0.001234"},
                 {1e15, "1000000000000000.0"},
                 {1.5e15, "1500000000000000.0"},
                 {123456789012345.6, "123456789012345.6"},
                 {1e16, "1e+16"},
                 {1.5e16, "1.5e+16"},
                 {1e21, "1e+21"},
                 {1e-5, "0.00001"},
                 {1.25e-5, "0.0000125"},
                 {1e-6, "1e-6"},
                 {1.5e-7, "1.5e-7"},
                 {-2.5e-10, "-2.5e-10"},
                 {5e-324, "5e-324"},
                 {1.7976931348623157e308, "1.7976931348623157e+308"},
                 {123456.75, "123456.75"},
                 {3.141592653589793, "3.141592653589793"},
                 {std::numeric_limits<double>::infinity(), "null"},
                 {-std::numeric_limits<double>::infinity(), "null"},
                 {std::numeric_limits<double>::quiet_NaN(), "null"}};
  for (const auto& c : numbers) {
    std::string out;
    core::JsonWriter(out).f64(c.x);
    EXPECT_EQ(out, c.text) << c.text;
    if (std::isfinite(c.x)) {
      // Reading back proves that no digit was lost. It cannot prove the sign of zero, since -0.0
      // == 0.0; the text comparison above does that.
      EXPECT_EQ(std::strtod(out.c_str(), nullptr), c.x) << out;
    }
  }
  // 32-bit floats from their own digits, with their own positional range.
  struct FloatCase {
    // Widening to double first would expose digits that the float never had: 8.43f would come out
    // as about 8.4300003 instead of 8.43. The positional range here runs from 1e-6 up to below
    // 1e13.
    float x;
    const char* text;
  } floats[] = {{8.43f, "8.43"},
                {11.0f, "11.0"},
                {0.7f, "0.7"},
                {10.1f, "10.1"},
                {-0.0f, "-0.0"},
                {1e12f, "1000000000000.0"},
                {1e13f, "1e+13"},
                {1e-6f, "0.000001"},
                {1e-7f, "1e-7"},
                {3.4028235e38f, "3.4028235e+38"},
                {1e-45f, "1e-45"},
                {std::numeric_limits<float>::infinity(), "null"},
                {std::numeric_limits<float>::quiet_NaN(), "null"}};
  for (const auto& c : floats) {
    std::string out;
    core::JsonWriter(out).f32(c.x);
    EXPECT_EQ(out, c.text) << c.text;
    if (std::isfinite(c.x)) {
      EXPECT_EQ(std::strtof(out.c_str(), nullptr), c.x) << out;
    }
  }
  // INT64_MIN is the edge case: its magnitude does not fit in int64_t, so negating it before
  // taking the digits would overflow.
  struct IntCase {
    int64_t n;
    const char* text;
  } ints[] = {{0, "0"}, {-45, "-45"}, {255, "255"}, {-32768, "-32768"}, {INT64_MIN, "-9223372036854775808"}};
  for (const auto& c : ints) {
    std::string out;
    core::JsonWriter(out).i64(c.n);
    EXPECT_EQ(out, c.text);
  }
  std::string max_u64;
  core::JsonWriter(max_u64).u64(UINT64_MAX);
  EXPECT_EQ(max_u64, "18446744073709551615");
  // The inputs are std::string because one of them holds a NUL byte; its length of 4 is given, as
  // a C string would end there. Some literals are split after \xFF because a following 'b' would
  // be read as another hex digit. The encoded surrogate gives three replacement characters, one
  // for each byte.
  struct StringCase {
    std::string in, out;
  } strings[] = {
      {"plain", "\"plain\""},
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\x01\x1f\0x", 4), "\"\\u0001\\u001f\\u0000x\""},
      {"é中𝄞", "\"é中𝄞\""},
      {"a\xFF"
       "b\xC3",
       "\"a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\""},                                           // invalid bytes become U+FFFD
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // encoded surrogate
  };
  for (const auto& c : strings) {
    std::string out;
    core::append_json_string(out, c.in);
    EXPECT_EQ(out, c.out);
    // The escaped text must also be valid JSON to the parser, not just equal to the expected
    // bytes.
    EXPECT_TRUE(core::parse_json_text(out).ok()) << out;
  }
}

TEST(JsonWriter, ByteExactStringsKeepBytesAndWriteFewShortEscapes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
      {"\n\r\t\b\f\x1b", "\"\\n\\r\\t\\u0008\\u000c\\u001b\""},
      {"a\xFF"
       "b\xC3\x7f",
       "\"a\xFF"
       "b\xC3\x7f\""},
      {"é中𝄞", "\"é中𝄞\""},
  };
  for (const auto& c : cases) {
    // The string starts with content to prove that the function appends and does not overwrite.
    std::string out = "x";
    core::append_json_string(out, c.in, core::JsonStringForm::ByteExact);
    EXPECT_EQ(out, "x" + c.out);
  }
}

// A value may be an object with its keys in either order or a two-element array of tag and
// content. Unknown keys are skipped however deep they go, an error may be a name or an object
// mapping that name to null, and an array body may be listed as rows, cols, data. The largest
// unsigned 64-bit integer is accepted and rounds to 2^64 as a double.
TEST(ValueJsonRead, AcceptedForms) {
  struct Case {
    const char* text;
    Value expected;
  } cases[] = {
      {R"({"v":2,"t":"Number"})", num(2)},
      {R"({"t":"Number","v":2,"note":{"deep":[1,{"x":null}]}})", num(2)},
      {R"({"t":"Number","v":-1.5e300})", num(-1.5e300)},
      {R"({"t":"Number","v":18446744073709551615})", num(18446744073709551615.0)},
      {R"({"t":"Empty"})", Value()},
      {R"({"t":"Empty","v":null})", Value()},
      {R"(["Empty"])", Value()},
      {R"({"t":"Text","v":"a\"b\u00e9"})", txt("a\"bé")},
      {R"(["Text","abc"])", txt("abc")},
      {R"({"t":"Bool","v":true})", Value::boolean(true)},
      {R"({"t":"Error","v":"NA"})", err(CellError::NA)},
      {R"({"t":"Error","v":{"NA":null}})", err(CellError::NA)},
      {R"({"v":"Circ","t":"Error"})", err(CellError::Circ)},
      {R"({"t":"Array","v":[1,2,[{"t":"Number","v":1},["Text","x"]]]})",
       Value::array(core::array_row({num(1), txt("x")}))},
      {R"({"t":"Array","v":{"data":[["Bool",true]],"extra":0,"cols":1,"rows":1}})",
       Value::array(core::array_from_value(Value::boolean(true)))},
  };
  for (const auto& c : cases) {
    auto v = read_text(c.text);
    // The value is dereferenced below, so a failed read has to end the test here.
    ASSERT_TRUE(v.ok()) << c.text << ": " << v.error();
    EXPECT_EQ(*v, c.expected) << c.text;
  }
}

// The shape is checked before the elements are read: five bare numbers for a 2 by 3 array give "do
// not match", although a bare number is not a valid element either. The product must be guarded
// against overflow, because 4294967296 times itself is 2^64, which wraps to 0 and would then agree
// with the empty data. Zero rows or columns are refused even when the data is empty too. Counts
// must be JSON integers, so 1.0 fails.
TEST(ValueJsonRead, RefusedForms) {
  struct Case {
    const char* text;
    const char* message_part;
  } cases[] = {
      {R"({"t":"Number"})", "missing field \"v\""},
      {R"({"v":1})", "missing field \"t\""},
      {R"({"t":"number","v":1})", "unknown value variant \"number\""},
      {R"({"t":1,"v":1})", "invalid type"},
      {R"({"t":"Number","v":"1"})", "invalid type: string"},
      {R"({"t":"Number","v":null})", "invalid type: null"},
      {R"({"t":"Number","v":true})", "invalid type: boolean"},
      {R"({"t":"Text","v":1})", "invalid type"},
      {R"({"t":"Bool","v":1})", "invalid type"},
      {R"({"t":"Empty","v":0})", "invalid type"},
      {R"({"t":"Error","v":"N/A"})", "unknown error variant \"N/A\""},
      {R"({"t":"Error","v":"na"})", "unknown error variant"},
      {R"({"t":"Error","v":{"NA":1}})", "invalid type"},
      {R"({"t":"Error","v":{"NA":null,"Ref":null}})", "exactly one member"},
      {R"({"t":"Error","v":5})", "invalid type"},
      {R"(["Text"])", "missing field \"v\""},
      {R"(["Text","a","b"])", "invalid length"},
      {R"([])", "invalid length"},
      {R"("Number")", "invalid type"},
      // Shapes that disagree with their data are refused, never built.
      {R"({"t":"Array","v":{"rows":2,"cols":3,"data":[1,2,3,4,5]}})", "do not match"},
      {R"({"t":"Array","v":{"rows":0,"cols":1,"data":[]}})", "do not match"},
      {R"({"t":"Array","v":{"rows":1,"cols":0,"data":[]}})", "do not match"},
      {R"({"t":"Array","v":{"rows":4294967296,"cols":4294967296,"data":[]}})", "do not match"},
      {R"({"t":"Array","v":{"rows":1,"cols":1,"data":[{"t":"Empty"},{"t":"Empty"}]}})", "do not match"},
      {R"({"t":"Array","v":{"rows":-1,"cols":1,"data":[]}})", "unsigned integer"},
      {R"({"t":"Array","v":{"rows":1.0,"cols":1,"data":[{"t":"Empty"}]}})", "unsigned integer"},
      {R"({"t":"Array","v":{"rows":1,"cols":1}})", "missing field \"data\""},
      {R"({"t":"Array","v":{"rows":1,"cols":1,"data":{}}})", "invalid type"},
      {R"({"t":"Array","v":[1,1]})", "invalid length"},
      {R"({"t":"Array","v":{"rows":1,"cols":1,"data":[{"t":"Nope"}]}})", "unknown value variant"},
      {R"({"t":"Number","v":1)", "parse error"},
  };
  for (const auto& c : cases) {
    auto v = read_text(c.text);
    ASSERT_FALSE(v.ok()) << c.text;
    // Only a part of the message is matched, so its wording can grow around that part.
    EXPECT_NE(v.error().find(c.message_part), std::string::npos) << c.text << " gave: " << v.error();
  }
}

TEST(ValueJsonRead, DeepArrayNestingIsRefused) {
  // Built in memory, past the depth that text may have: the value reader
  // refuses arrays nested past its own limit.
  nlohmann::json value = {{"t", "Empty"}};
  // Each turn wraps the value in a 1 by 1 array, using the positional body of rows, cols and data.
  // The counts are written 1u because nlohmann then stores them as unsigned, the way its parser
  // stores a plain 1. One turn adds three JSON levels, so the finished tree is 600 levels deep.
  for (int i = 0; i < 200; ++i)
    value = nlohmann::json{{"t", "Array"},
                           {"v", nlohmann::json::array({1u, 1u, nlohmann::json::array({value})})}};
  auto v = core::value_deserialize(value);
  ASSERT_FALSE(v.ok());
  EXPECT_NE(v.error().find("nested too deeply"), std::string::npos) << v.error();
}

TEST(ValueJsonRead, TextNestedPastTheDepthLimitIsRefused) {
  // 127 levels read; the 128th is refused where it opens (its line and
  // column), before any value is built from the text.
  struct Case {
    std::string text;
    const char* error;  // null: read
  };
  // The opening object in the third case is level 1, so the 127th bracket on the second line is
  // level 128, hence column 127. In the last case the brackets inside the string must not count:
  // one array and 126 braces make 127 levels, so the text fails for another reason than depth.
  const Case cases[] = {
      {std::string(127, '[') + std::string(127, ']'), nullptr},
      {std::string(128, '[') + std::string(128, ']'), "recursion limit exceeded at line 1 column 128"},
      {"{\"a\":\n" + std::string(200'000, '['), "recursion limit exceeded at line 2 column 127"},
      {"[\"[[[[\"," + std::string(126, '{'), "EOF"},
  };
  for (const Case& c : cases) {
    auto parsed = core::parse_json_text(c.text);
    if (!c.error) {
      EXPECT_TRUE(parsed.ok()) << parsed.error();
      continue;
    }
    ASSERT_FALSE(parsed.ok()) << c.text.substr(0, 40);
    // "EOF" is a marker, not the expected message: such a case must fail, but not with the depth
    // error.
    if (std::string_view(c.error) == "EOF")
      EXPECT_EQ(parsed.error().find("recursion"), std::string::npos) << parsed.error();
    else
      EXPECT_EQ(parsed.error(), c.error);
  }
}

// Each value is written, read and compared with the original, with samples at the edges of the
// double range and text holding quotes, control characters and a NUL.
TEST(ValueJsonRoundTrip, EveryKindSurvives) {
  core::SharedText shared("shared text");
  std::vector<Value> values = {
      Value(),
      num(0),
      num(-0.0),
      num(0.1 + 0.2),
      num(1e308),
      num(5e-324),
      num(-123456789.125),
      txt(""),
      txt("line\nbreak \"quoted\" \\ tab\t é 中 𝄞"),
      Value::text(std::string_view("nul\0in", 6)),
      Value::boolean(true),
      Value::boolean(false),
  };
  // The cast needs the enumerators to run from 0 without gaps up to kCellErrorCount.
  for (int e = 0; e < core::kCellErrorCount; ++e) values.push_back(err(static_cast<CellError>(e)));
  std::vector<Value> grid = {Value::text(shared),   num(1),  Value::text(shared),
                             err(CellError::Spill), Value(), Value::boolean(true)};
  Value inner = Value::array(core::array_new(2, 3, grid).value());
  values.push_back(inner);
  // An array inside an array makes the reader and the writer recurse.
  values.push_back(Value::array(core::array_column({inner, Value::text(shared)})));

  for (const Value& v : values) {
    std::string text = write_value(v);
    auto back = read_text(text);
    ASSERT_TRUE(back.ok()) << text << ": " << back.error();
    EXPECT_EQ(*back, v) << text;
    // Equality treats 0.0 and -0.0 as the same, so the sign bit is compared separately.
    if (v.is_number()) {
      EXPECT_EQ(std::signbit(back->as_number()), std::signbit(v.as_number())) << text;
    }
  }
  // The elements are also looked at directly, so the check does not rest on Value equality alone.
  // Data is stored row by row: at(1, 0) of a 2 by 3 array is element 1 * 3 + 0 = 3, the Spill
  // error. The array reference points into back, which must stay alive as long as it is used.
  Value back = read_text(write_value(inner)).value();
  const core::Array& a = back.as_array();
  EXPECT_EQ(a.rows, 2u);
  EXPECT_EQ(a.cols, 3u);
  EXPECT_EQ(a.at(1, 0), err(CellError::Spill));
  EXPECT_EQ(a.at(0, 2).as_text(), "shared text");
}

// Infinity is written as null without any error, and the loss shows only on reading, where a
// Number refuses null.
TEST(ValueJsonRoundTrip, NonFiniteNumbersDoNotSurvive) {
  std::string text = write_value(num(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(text, "{\n  \"t\": \"Number\",\n  \"v\": null\n}");
  EXPECT_FALSE(read_text(text).ok());
}

// These are the names used in JSON, such as "Div0", and not the text shown in a cell, "#DIV/0!".
// They have to match in case as well.
TEST(ValueJsonNames, ExactAndCaseSensitive) {
  for (int e = 0; e < core::kCellErrorCount; ++e) {
    auto error = static_cast<CellError>(e);
    EXPECT_EQ(core::cell_error_from_name(core::cell_error_name(error)).value(), error);
  }
  EXPECT_FALSE(core::cell_error_from_name("div0").ok());
  EXPECT_FALSE(core::cell_error_from_name("#DIV/0!").ok());
  EXPECT_EQ(core::value_variant_from_name("Array").value(), core::ValueKind::Array);
  EXPECT_FALSE(core::value_variant_from_name("array").ok());
}

TEST(ReferenceJson, RoundTripAndLimits) {
  core::RangeRef range{{2, 1}, {core::kLastRow, core::kLastCol}};
  std::string out;
  core::JsonWriter w(out);
  core::range_ref_serialize(w, range);
  // The writer is still alive here, so the text must be complete as soon as range_ref_serialize
  // returns.
  EXPECT_EQ(out,
            "{\n  \"start\": {\n    \"row\": 2,\n    \"col\": 1\n  },\n"
            "  \"end\": {\n    \"row\": 1048575,\n    \"col\": 16383\n  }\n}");
  EXPECT_EQ(core::range_ref_deserialize(json::parse(out)).value(), range);

  // Corners given the wrong way round are normalised.
  auto swapped =
      core::range_ref_deserialize(json::parse(R"({"end":{"row":0,"col":0},"start":{"col":3,"row":4}})"));
  ASSERT_TRUE(swapped.ok());
  // The extra parentheses keep the macro from splitting its argument at the commas between the
  // braces.
  EXPECT_EQ(*swapped, (core::RangeRef{{0, 0}, {4, 3}}));

  // Rows and columns count from 0, so 1048575 and 16383 are the last ones and the next number up
  // is refused. These texts are all valid JSON; the refusal comes from cell_ref_deserialize, which
  // here takes no positional [row, col] form.
  for (const char* bad : {R"({"row":1048576,"col":0})", R"({"row":0,"col":16384})", R"({"row":-1,"col":0})",
                          R"({"row":0})", R"({"row":0.5,"col":0})", R"([0,0])"})
    EXPECT_FALSE(core::cell_ref_deserialize(json::parse(bad)).ok()) << bad;
  EXPECT_FALSE(core::range_ref_deserialize(json::parse(R"({"start":{"row":0,"col":0}})")).ok());
}

}  // namespace
