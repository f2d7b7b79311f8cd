/*
 * These tests pin the JSON values built in memory for cell references, print settings and data bar
 * extensions. Most comparisons use the dumped text or the list of keys, because key order and
 * number formatting are part of what is checked and comparing values alone would miss them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "docjson/cf_rule_json.h"
#include "docjson/print_json.h"
#include "docjson/ref_json.h"

TEST(MemoryJson, ReferencesPrintInByteOrder) {
  // The row is given first, yet "col" is printed first, since the JSON object keeps its keys
  // sorted.
  EXPECT_EQ(docjson::cell_ref_to_json_value({4, 2}).dump(), R"({"col":2,"row":4})");
  // A range of whole columns has no open end: it runs from row 0 to row 1048575, the last of the
  // sheet.
  EXPECT_EQ(docjson::range_ref_to_json_value(core::range_of_columns(0, 0)).dump(),
            R"({"end":{"col":0,"row":1048575},"start":{"col":0,"row":0}})");
}

TEST(MemoryJson, PrintSettingsWidenMarginsAndSortKeys) {
  model::PrintSettings print = model::print_settings_default();
  print.orientation = model::Orientation::Landscape;
  print.print_area = core::RangeRef{{0, 0}, {9, 3}};
  print.fit_to = std::pair<uint16_t, uint16_t>{1, 0};
  print.row_breaks = {20, 40};
  // JSON has no infinity, so the dump prints this margin as null.
  print.margins.footer = std::numeric_limits<float>::infinity();
  const nlohmann::json value = docjson::print_settings_to_json_value(print);
  std::vector<std::string> keys;
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  // The full list is compared, so a setting that is added, renamed or left out fails here. Unset
  // ones count too, as they are written as null.
  EXPECT_EQ(keys, (std::vector<std::string>{"center_h",
                                            "center_v",
                                            "col_breaks",
                                            "different_first",
                                            "different_odd_even",
                                            "even_footer",
                                            "even_header",
                                            "first_footer",
                                            "first_header",
                                            "fit_to",
                                            "footer",
                                            "gridlines",
                                            "header",
                                            "headings",
                                            "hf_align_with_margins",
                                            "hf_scale_with_doc",
                                            "margins",
                                            "orientation",
                                            "paper",
                                            "print_area",
                                            "row_breaks",
                                            "scale",
                                            "title_cols",
                                            "title_rows"}));
  // A plain cast of the float 0.7 to double would print as 0.699999988079071, so "0.7" shows that
  // the conversion keeps the short decimal. The margins form a list with no names, which makes
  // their order part of the format; the footer comes last.
  EXPECT_EQ(value["margins"].dump(),
            "[0.7,0.7,0.75,0.75,0.3,null]");
  EXPECT_EQ(value["orientation"], "Landscape");
  EXPECT_EQ(value["fit_to"], nlohmann::json::parse("[1, 0]"));
  EXPECT_EQ(value["print_area"]["end"]["row"], 9);
  EXPECT_TRUE(value["title_rows"].is_null());
  EXPECT_EQ(value["row_breaks"], nlohmann::json::parse("[20, 40]"));
  EXPECT_EQ(docjson::orientation_to_json_value(model::Orientation::Portrait), "Portrait");
}

TEST(MemoryJson, DataBarExtension) {
  const model::DataBarExt ext{{{"minLength", "0"}, {"maxLength", "100"}},
                              {{"fillColor", {{"rgb", "FF638EC6"}}}}};
  // Attributes are lists of pairs so that their order survives: as an object, "maxLength" would
  // sort before "minLength". Each colour pairs its name with such a list.
  EXPECT_EQ(
      docjson::data_bar_ext_to_json_value(ext).dump(),
      R"({"attrs":[["minLength","0"],["maxLength","100"]],"colors":[["fillColor",[["rgb","FF638EC6"]]]]})");
}
