/*
 * Fixes the text of the workbook writer: its layout, its key order, and its answer to values JSON
 * cannot hold. The texts are parsed again with nlohmann::json, whose ordered variant keeps keys as
 * written, so comparing keys_of with a name table checks order as well as presence. Two tests also
 * give the text to Python as a second parser, and the last one checks the size limit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "docjson/workbook_text.h"
#include "model/cell_store.h"
#include "record_fixtures.h"

namespace {

using docjson_test::keys_of;
using docjson_test::names_of;
using ojson = nlohmann::ordered_json;

std::string document(const model::Workbook& wb) {
  core::Result<std::string> text = docjson::workbook_document(wb);
  EXPECT_TRUE(text.ok()) << text.error();
  return text.ok() ? *text : std::string();
}

// Whether Python's json module reads the text; skipped where there is no python3.
// The file name is per process and test: ctest runs these checks side by side.
bool python_reads(const std::string& text, bool& ran) {
  // With ran false, the returned false is no verdict on the text, so callers must look at ran
  // first.
  ran = std::system("python3 -c 'import json' > /dev/null 2>&1") == 0;
  if (!ran) return false;
  // current_test_info is null outside a running test, so this helper may only be called from
  // within one.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("docjson_" + std::to_string(::getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(path, std::ios::binary) << text;
  // json.load raises on bad input, which gives a non-zero exit status. The encoding is named so
  // that the result does not depend on the locale.
  const std::string command =
      "python3 -c 'import json,sys; json.load(open(sys.argv[1], encoding=\"utf-8\"))' '" + path.string() +
      "' > /dev/null 2>&1";
  const bool ok = std::system(command.c_str()) == 0;
  std::filesystem::remove(path);
  return ok;
}

}  // namespace

TEST(WorkbookText, NewWorkbookLayout) {
  const std::string text = document(model::new_workbook_model());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.front(), '{');
  EXPECT_EQ(text.substr(text.size() - 2), "\n}");
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(text.rfind("{\n  \"sheets\": [\n    {\n      \"name\": \"Sheet1\",\n", 0), 0u)
      << text.substr(0, 80);
  const ojson doc = ojson::parse(text);
  std::vector<std::string> expected = names_of(docjson::kWorkbookFields);
  // These two keys are left out when unset, unlike vba_project, which is written as null.
  std::erase(expected, "structure_password");
  std::erase(expected, "csv_delimiter");
  EXPECT_EQ(keys_of(doc), expected);
  for (const char* empty : {"names", "custom_lists", "cell_styles"})
    EXPECT_EQ(doc[empty], ojson::array()) << empty;
  EXPECT_TRUE(doc["vba_project"].is_null());
  EXPECT_EQ(keys_of(doc["styles"]), names_of(docjson::kStyleTableFields));
  EXPECT_EQ(doc["styles"]["styles"].size(), 1u);
  EXPECT_EQ(keys_of(doc["theme"]), names_of(docjson::kThemeFields));
  EXPECT_EQ(doc["theme"]["name"], "Quorlin");
  // The colour is one plain number: 14 * 65536 + 40 * 256 + 65 = 927809.
  EXPECT_EQ(doc["theme"]["colors"][3], 927809);  // 0E2841
  EXPECT_EQ(doc["date_system"], "D1900");
  EXPECT_EQ(keys_of(doc["calc"]), names_of(docjson::kCalcSettingsFields));
  EXPECT_EQ(doc["calc"]["mode"], "Automatic");
  EXPECT_EQ(doc["calc"]["max_iterations"], 100);
  // Looked up in the raw text, since parsing would hide how the number was spelled.
  EXPECT_NE(text.find("\"max_change\": 0.001,"), std::string::npos);
  EXPECT_EQ(keys_of(doc["props"]), names_of(docjson::kDocPropsFields));
  EXPECT_EQ(doc["active_sheet"], 0);
  EXPECT_EQ(doc["protected_structure"], false);
}

TEST(WorkbookText, EveryFamilyParsesAndSavesTheSameTwice) {
  model::Workbook wb = docjson_test::rich_workbook();
  const std::string text = document(wb);
  EXPECT_EQ(document(wb), text);
  // A copy of the workbook (shared sheets, copied on write) writes the same bytes.
  model::Workbook copy = wb;
  EXPECT_EQ(document(copy), text);

  const ojson doc = ojson::parse(text);
  std::vector<std::string> expected = names_of(docjson::kWorkbookFields);
  // The fixture sets a csv_delimiter, so the password is the one key still missing.
  std::erase(expected, "structure_password");
  EXPECT_EQ(keys_of(doc), expected);
  EXPECT_EQ(doc["csv_delimiter"], 59);
  EXPECT_EQ(doc["names"][0]["scope"], nullptr);
  EXPECT_EQ(doc["names"][1]["scope"], 1);
  EXPECT_EQ(keys_of(doc["names"][1]), names_of(docjson::kDefinedNameFields));
  EXPECT_EQ(doc["custom_lists"], ojson::parse(R"([["Low", "High"]])"));
  // The size is asserted first because operator[] on a const json array does not check its index.
  ASSERT_EQ(doc["cell_styles"].size(), 1u);
  EXPECT_EQ(doc["cell_styles"][0][0], "Good");
  EXPECT_EQ(keys_of(doc["cell_styles"][0][1]), names_of(docjson::kStyleFields));
  EXPECT_EQ(doc["styles"]["styles"].size(), 2u);
  const ojson& sheet = doc["sheets"][0];
  EXPECT_EQ(keys_of(sheet), names_of(docjson::kSheetFields));
  EXPECT_EQ(sheet["cells"]["len"], 6);
  EXPECT_EQ(sheet["cells"]["bands"]["0"]["rows"]["4"]["2"]["value"]["v"], "tab\there \"q\"");
  EXPECT_EQ(sheet["cells"]["bands"]["0"]["rows"]["5"]["0"]["value"],
            ojson::parse(R"({"t": "Error", "v": "Div0"})"));
  // Row 64 lies in band 1, yet its key is the full row number and not its place within the band.
  EXPECT_EQ(sheet["cells"]["bands"]["1"]["rows"]["64"]["0"]["value"],
            ojson::parse(R"({"t": "Bool", "v": true})"));
  EXPECT_EQ(sheet["hyperlinks"].size(), 2u);
  // This is fewer than kSheetFields has names: the first sheet writes them all, the second leaves
  // some out.
  EXPECT_EQ(keys_of(doc["sheets"][1]).size(), 33u);

  bool ran = false;
  const bool read = python_reads(text, ran);
  if (ran) {
    EXPECT_TRUE(read);
  }

  // Keys in declaration order: the structure password sits after
  // "protected_structure" when present.
  wb.structure_password = model::PasswordHash{model::PasswordHash::Legacy{1}};
  EXPECT_EQ(keys_of(ojson::parse(document(wb))), names_of(docjson::kWorkbookFields));
}

TEST(WorkbookText, BadBytesAndNonFiniteNumbersStillParse) {
  model::Workbook wb = model::new_workbook_model();
  model::Sheet& sheet = model::make_sheet_mut(wb.sheets[0]);
  sheet.name = "bad\xFFname";
  // 0xC3 opens a two-byte sequence that b cannot finish, so that byte alone is replaced and b
  // stays. The literal is split because b is a hex digit and would otherwise join the escape.
  model::cell_store_set(sheet.cells, 0, 0,
                        model::Cell{core::Value::text("a\xC3"
                                                      "b\x01"),
                                    nullptr, 0});
  model::cell_store_set(
      sheet.cells, 0, 1,
      model::Cell{core::Value::number(std::numeric_limits<double>::infinity()), nullptr, 0});
  sheet.default_col_width = std::numeric_limits<float>::quiet_NaN();
  wb.calc.max_change = std::numeric_limits<double>::quiet_NaN();
  // Written as Base64: the bytes 76 62 61 in hex are 24 bits, which split into 29, 38, 9 and 33,
  // the codes of d, m, J and h. Three bytes need no padding.
  wb.vba_project = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{'v', 'b', 'a'});
  const std::string text = document(wb);
  // Bytes that are not UTF-8 become U+FFFD, so the reader never refuses the text.
  const nlohmann::json doc = nlohmann::json::parse(text);
  EXPECT_EQ(doc["sheets"][0]["name"], "bad\xEF\xBF\xBDname");
  EXPECT_EQ(doc["sheets"][0]["cells"]["bands"]["0"]["rows"]["0"]["0"]["value"]["v"],
            "a\xEF\xBF\xBD"
            "b\x01");
  // Parsing turns the escape back into the raw byte, so the escape itself can be seen only in the
  // text.
  EXPECT_NE(text.find("b\\u0001"), std::string::npos);
  EXPECT_TRUE(doc["sheets"][0]["cells"]["bands"]["0"]["rows"]["0"]["1"]["value"]["v"].is_null());
  EXPECT_TRUE(doc["sheets"][0]["default_col_width"].is_null());
  // When read back, calc_settings_deserialize takes this null as 0.001, so the original NaN does
  // not return.
  EXPECT_TRUE(doc["calc"]["max_change"].is_null());
  EXPECT_EQ(doc["vba_project"], "dmJh");
  bool ran = false;
  const bool read = python_reads(text, ran);
  if (ran) {
    EXPECT_TRUE(read);
  }
}

TEST(WorkbookText, RefusesADocumentPastTheLimit) {
  model::Workbook wb = docjson_test::rich_workbook();
  const size_t full = document(wb).size();
  // The second argument is the largest size allowed, limit included: one byte less than the full
  // text is refused, the exact size passes.
  core::Result<std::string> small = docjson::workbook_document(wb, full - 1);
  ASSERT_FALSE(small.ok());
  EXPECT_NE(small.error().find("Save it as .xlsx"), std::string::npos);
  EXPECT_TRUE(docjson::workbook_document(wb, full).ok());
}
